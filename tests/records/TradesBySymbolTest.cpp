/*
 * Checks the index that maps a symbol to its list of trade pointers. Of gives the list to append
 * to, Find looks one up without creating it, and EmptyAll clears the lists but leaves symbols and
 * memory in place. The index holds bare pointers, so the tests keep the trades alive in local
 * variables for as long as they use it.
 */
#include "records/TradesBySymbol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Symbols of every length a trade holds, each a single byte away from the one before.
std::vector<std::string> Symbols()
{
    // Gives 25 lengths times 26 last letters, 650 different symbols: "A" to "Z", "QA" to "QZ",
    // "QQA" and so on.
    std::vector<std::string> symbols;
    for (size_t length = 1; length <= 25; ++length) {
        for (char last = 'A'; last <= 'Z'; ++last)
            symbols.push_back(std::string(length - 1, 'Q') + last);
    }
    return symbols;
}

TEST(TradesBySymbol, EachSymbolKeepsItsOwnListAndEmptyingKeepsTheRoom)
{
    TradesBySymbol index;
    const std::vector<std::string> symbols = Symbols();
    // Sized in one go, because growing the vector later would move the trades and leave the stored
    // pointers dangling.
    std::vector<itemTrade> trades(symbols.size());
    for (size_t n = 0; n < symbols.size(); ++n)
        index.Of(symbols[n]).push_back(&trades[n]);
    for (size_t n = 0; n < symbols.size(); ++n) {
        const TradesBySymbol::List* list = index.Find(symbols[n]);
        ASSERT_NE(list, nullptr) << symbols[n];
        ASSERT_EQ(list->size(), 1u) << symbols[n];
        EXPECT_EQ(list->front(), &trades[n]) << symbols[n];
    }
    // "QZQ" has the length and the letters of stored symbols but in another order.
    EXPECT_EQ(index.Find("QZ" + std::string(1, 'Q')), nullptr) << "a symbol never stored";

    const TradesBySymbol::List* first = index.Find(symbols.front());
    index.EmptyAll();
    EXPECT_EQ(index.Find(symbols.front()), first) << "the symbol stays with its list";
    EXPECT_TRUE(first->empty());
    EXPECT_GE(first->capacity(), 1u) << "the list keeps its room for the next download";
}

TEST(TradesBySymbol, NoSymbolAndOverlongNamesHaveListsToo)
{
    TradesBySymbol index;
    itemTrade unnamed, longName;
    index.Of("").push_back(&unnamed);
    const std::string twentyFive(25, 'L');
    // These 28 characters are cut to 25 on storing, and Find cuts in the same way.
    index.Of(twentyFive + "XYZ").push_back(&longName);

    ASSERT_NE(index.Find(""), nullptr);
    EXPECT_EQ(index.Find("")->front(), &unnamed);
    ASSERT_NE(index.Find(twentyFive), nullptr) << "a name is its first 25 bytes, as a trade holds it";
    EXPECT_EQ(index.Find(twentyFive)->front(), &longName);
    EXPECT_EQ(index.Find(twentyFive + "other"), index.Find(twentyFive));
}

} // namespace
