#include "records/IssueInfo.h"
#include "records/SymbolIndex.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// An index over records of its own, apart from the process-wide one.
class SymbolIndexTest : public ::testing::Test
{
protected:
    IssueInfo* Add(const std::string& symbol)
    {
        m_records.push_back(std::make_unique<IssueInfo>(symbol));
        m_index.Add(m_records.back().get(), SymbolIndex::Hash(symbol));
        return m_records.back().get();
    }

    IssueInfo* Find(const std::string& symbol) const { return m_index.Find(symbol, SymbolIndex::Hash(symbol)); }

    SymbolIndex m_index;
    std::vector<std::unique_ptr<IssueInfo>> m_records;
};

// Every length a symbol can have, each read its own way, with symbols that differ from
// one another in a single byte at each place: a byte the reads skipped would let two of
// them find one record.
TEST_F(SymbolIndexTest, SymbolsDifferingInOneByteFindTheirOwnRecords)
{
    std::vector<std::pair<std::string, IssueInfo*>> added;
    for (size_t length = 1; length <= IssueInfo::kMaxSymbol; ++length) {
        const std::string base(length, 'M');
        added.emplace_back(base, Add(base));
        for (size_t at = 0; at < length; ++at) {
            std::string other = base;
            other[at] = 'N';
            added.emplace_back(other, Add(other));
        }
    }
    for (const auto& [symbol, record] : added) {
        ASSERT_EQ(Find(symbol), record) << symbol;
        ASSERT_EQ(std::string(record->symbol), symbol);
    }
    for (size_t length = 1; length <= IssueInfo::kMaxSymbol; ++length) {
        for (size_t at = 0; at < length; ++at) {
            std::string never(length, 'M');
            never[at] = 'O';
            EXPECT_EQ(Find(never), nullptr) << never;
        }
    }
}

// A symbol and its prefixes are different symbols.
TEST_F(SymbolIndexTest, PrefixesAreOtherSymbols)
{
    const std::string longest = "ABCDEFGHIJKLMNOPQRSTUVWXY";
    std::vector<IssueInfo*> records;
    for (size_t length = 1; length <= longest.size(); length += 2)
        records.push_back(Add(longest.substr(0, length)));
    for (size_t length = 1; length <= longest.size(); ++length) {
        IssueInfo* found = Find(longest.substr(0, length));
        EXPECT_EQ(found, length % 2 ? records[length / 2] : nullptr) << length;
    }
}

// The table grows many times over; Clear forgets everything, and the index fills again.
TEST_F(SymbolIndexTest, GrowsAndClears)
{
    for (int i = 0; i < 20000; ++i)
        Add("G" + std::to_string(i));
    for (int i = 0; i < 20000; i += 7)
        ASSERT_STREQ(Find("G" + std::to_string(i))->symbol, ("G" + std::to_string(i)).c_str());
    EXPECT_EQ(Find("G20000"), nullptr);
    m_index.Clear();
    EXPECT_EQ(Find("G0"), nullptr);
    IssueInfo* again = Add("G0");
    EXPECT_EQ(Find("G0"), again);
}

} // namespace
