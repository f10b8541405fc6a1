// Security records and the symbol lists of the order server: the store rule of 2030,
// the administrator's requests byte for byte, the 2003, 2005 and 2016 lists.
#include "net/order/CSocketOrderServer.h"
#include "records/IssueLists.h"
#include "records/RecordLayer.h"
#include "records/SecInfo.h"
#include "tests/records/OrderServerPacket.h"
#include "tools/testserver/PeerPacket.h"

#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

namespace {

using testpeer::Bytes;
using testpeer::Hex;
using testpeer::PacketWriter;

// Cuts a built packet out of its buffer by the length in its first two bytes, low byte first: 0x2C
// 0x01 gives 300 bytes. A null packet becomes an empty one, so a builder that fails shows up as a
// mismatch instead of a crash.
Bytes Sent(const uint8_t* packet)
{
    return packet ? Bytes(packet, packet + (packet[0] | packet[1] << 8)) : Bytes();
}

// Collects each change notice as symbol/tag, so a test can check the order and number of notices
// as well as the stored records.
class SecInfoRecords : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallRecordLayer();
        listener = SecInfoChanged().Add([this](const SecInfo& r, uint32_t tag) {
            notified.push_back(std::string(r.symbol) + "/" + std::to_string(tag));
        });
    }
    void TearDown() override
    {
        // The listener captures this fixture, so it has to go before the fixture does. The records
        // and lists outlive a test and are emptied here, or the next test would find them filled.
        SecInfoChanged().Remove(listener);
        FreeAllSecInfos();
        GetIssueLists().ClearUntradable();
        GetIssueLists().ClearEssSymbols();
        UninstallRecordLayer();
    }

    int listener = 0;
    std::vector<std::string> notified;
};

// The mask says which fields follow, in bit order and without gaps. 0x13 is symbol (0x01), flags
// (0x02) and tier size (0x10); 0x0D is symbol, shortable size (0x04) and market code (0x08). The
// number before the mask is the tag handed to the listeners.
TEST_F(SecInfoRecords, ANewSymbolWithAPartialMaskIsStoredWholeAndLaterOnlyTheMaskedFieldsChange)
{
    // Symbol, flags and tier size; absent fields stay 0.
    Process(PacketWriter::Order(2030).U8(1).U32(7).U32(0x13).Str("IBM").U32(0x9).U32(500).Done());
    SecInfo* stored = FindSecInfo("IBM");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->flags, 0x9u);
    EXPECT_EQ(stored->tierSize, 500);
    EXPECT_EQ(stored->shortableSize, 0);
    EXPECT_EQ(stored->marketCode, 0);

    // Shortable size and market code only: the flags and tier size are kept.
    Process(PacketWriter::Order(2030).U8(1).U32(8).U32(0x0D).Str("IBM").U32(2500).U8('N').Done());
    // The same address shows that the update changed the record in place, so a pointer held from
    // before sees the new values.
    EXPECT_EQ(FindSecInfo("IBM"), stored);
    EXPECT_EQ(stored->flags, 0x9u);
    EXPECT_EQ(stored->shortableSize, 2500);
    EXPECT_EQ(stored->marketCode, 'N');
    EXPECT_EQ(stored->tierSize, 500);
    // The size counts only with the shortable flag, which here comes from the first packet's
    // flags; the second packet carried none.
    EXPECT_EQ(stored->GetShortableSize(), 2500);
    EXPECT_TRUE(stored->IsTradeable());
    EXPECT_FALSE(stored->IsHighRisk());
    EXPECT_EQ(notified, (std::vector<std::string>{"IBM/7", "IBM/8"}));
}

TEST_F(SecInfoRecords, OtherSubCodesAndCutShortRecordsStoreNothing)
{
    Process(PacketWriter::Order(2030).U8(2).U32(7).U32(0x3).Str("IBM").U32(1).Done());
    // The mask promises four bytes of flags and one follows. The whole record is refused, without
    // a symbol-only entry or a notice.
    Process(PacketWriter::Order(2030).U8(1).U32(7).U32(0x3).Str("IBM").U8(1).Done()); // flags cut short
    EXPECT_EQ(FindSecInfo("IBM"), nullptr);
    EXPECT_TRUE(notified.empty());
}

TEST_F(SecInfoRecords, TheFreeOfTheSessionEmptiesTheMap)
{
    Process(PacketWriter::Order(2030).U8(1).U32(0).U32(0x3).Str("A").U32(1).Done());
    ASSERT_NE(FindSecInfo("A"), nullptr);
    FreeAllSecInfos();
    EXPECT_EQ(FindSecInfo("A"), nullptr);
}

// A size of zero or below reads as 0 even with the flag set, so callers never see a negative
// amount.
TEST(SecInfo, ShortableSizeNeedsTheFlagAndAPositiveSize)
{
    const struct
    {
        uint32_t flags;
        int32_t size;
        int32_t expected;
    } cases[] = {{SecInfo::kShortable, 100, 100}, {SecInfo::kShortable, 0, 0}, {SecInfo::kShortable, -5, 0}, {0, 100, 0}};
    for (const auto& c : cases) {
        SecInfo record;
        record.flags = c.flags;
        record.shortableSize = c.size;
        EXPECT_EQ(record.GetShortableSize(), c.expected) << c.flags << " " << c.size;
    }
}

TEST(SecInfo, TheAdministratorsRequestsByteForByte)
{
    SecInfo record;
    std::strcpy(record.symbol, "MSFT");
    record.flags = 0x41;
    record.shortableSize = 300;
    record.marketCode = 'Q';
    record.tierSize = SecInfo::kDefaultTierSize;
    record.extra = 3;
    uint8_t buffer[CPkgBuff::kMaxPacket];

    // An update always carries the symbol and its bit.
    EXPECT_EQ(Hex(Sent(record.BuildUpdate(buffer, 0x02))),
              Hex(PacketWriter::Order(2030).U8(2).U32(0x03).Str("MSFT").U32(0x41).Done()));
    // A new symbol sends all six fields, hence mask 0x3F, followed by one closing byte of 1 that
    // the plain update does not have.
    EXPECT_EQ(Hex(Sent(record.BuildNewSymbol(buffer))),
              Hex(PacketWriter::Order(2030).U8(2).U32(0x3F).Str("MSFT").U32(0x41).U32(300).U8('Q').U32(10000).U8(3).U8(1).Done()));
    // The query goes out under sub-code 1, the update and the new symbol under sub-code 2.
    EXPECT_EQ(Hex(Sent(BuildSecInfoQuery(buffer, "MSFT"))),
              Hex(PacketWriter::Order(2030).U8(1).U8(1).Str("MSFT").U8(1).Done()));

    // What the administrator's commit compares: only the symbol differing is no change.
    SecInfo other = record;
    std::strcpy(other.symbol, "AAPL");
    EXPECT_EQ(record.Compare(other), SecInfo::kBitSymbol);
    other.tierSize = 1;
    EXPECT_EQ(record.Compare(other), SecInfo::kBitSymbol | SecInfo::kBitTierSize);
    SecInfo copy;
    // The copy starts from defaults, so the zero tier size and the empty symbol prove that fields
    // outside the mask are left alone.
    copy.CopyFrom(record, SecInfo::kBitFlags | SecInfo::kBitExtra);
    EXPECT_EQ(copy.flags, 0x41u);
    EXPECT_EQ(copy.extra, 3);
    EXPECT_EQ(copy.tierSize, 0);
    EXPECT_STREQ(copy.symbol, "");
}

// Here the market code comes before the shortable size, the reverse of 2030, and there is no mask.
// The message has no tag either, so the listeners get 0.
TEST_F(SecInfoRecords, TheSecurityListFillsTheListRecordsAndNotifiesEach)
{
    Process(PacketWriter::Order(2003).U8(2).Str("AA").U32(0x5).U8('N').U32(100).Str("BB").U32(0x8).U8('Q').U32(0).Done());
    // The second list names AA alone: AA takes the new values and BB stays from the first list, so
    // lists add up rather than replace each other.
    Process(PacketWriter::Order(2003).U8(1).Str("AA").U32(0x1).U8('A').U32(7).Done());
    IssueLists& lists = GetIssueLists();
    ASSERT_NE(lists.FindSecRecord("AA"), nullptr);
    EXPECT_EQ(lists.FindSecRecord("AA")->flags, 0x1u);
    EXPECT_EQ(lists.FindSecRecord("AA")->marketCode, 'A');
    EXPECT_EQ(lists.FindSecRecord("AA")->shortableSize, 7);
    EXPECT_EQ(lists.FindSecRecord("BB")->marketCode, 'Q');
    EXPECT_EQ(FindSecInfo("AA"), nullptr); // the list records are a set of their own
    EXPECT_EQ(notified, (std::vector<std::string>{"AA/0", "BB/0", "AA/0"}));

    // A list cut short in its last record changes nothing.
    Process(PacketWriter::Order(2003).U8(2).Str("CC").U32(0x5).U8('N').U32(1).Str("DD").U32(1).Done());
    EXPECT_EQ(lists.FindSecRecord("CC"), nullptr);
}

// Sub-code 0 carries a kind and sub-code 2 a counted list of symbols. The symbol of sixteen
// characters is skipped without ending the list, so the one of fifteen after it is still added.
TEST_F(SecInfoRecords, UntradableSymbolsUpToFifteenCharacters)
{
    IssueLists& lists = GetIssueLists();
    std::vector<std::string> added;
    std::vector<int> kinds;
    const int a = lists.untradableAdded.Add([&](std::string_view s) { added.emplace_back(s); });
    const int k = lists.untradableKind.Add([&](int kind) { kinds.push_back(kind); });
    Process(PacketWriter::Order(2005).U8(0).U8(4).Done());
    Process(PacketWriter::Order(2005).U8(2).U8(3).Str("XYZ").Str("ABCDEFGHIJKLMNOP").Str("ABCDEFGHIJKLMNO").Done());
    Process(PacketWriter::Order(2005).U8(9).U8(1).Str("Q").Done()); // unknown sub-code
    // Both listeners write to local vectors and must be removed before the test returns.
    lists.untradableAdded.Remove(a);
    lists.untradableKind.Remove(k);

    EXPECT_EQ(kinds, std::vector<int>{4});
    EXPECT_EQ(added, (std::vector<std::string>{"XYZ", "ABCDEFGHIJKLMNO"}));
    EXPECT_EQ(lists.IsUntradable("XYZ"), 1);
    EXPECT_EQ(lists.IsUntradable("ABCDEFGHIJKLMNOP"), 0);
    EXPECT_EQ(lists.IsUntradable("Q"), 0);
    lists.ClearUntradable();
    EXPECT_EQ(lists.IsUntradable("XYZ"), 0);
}

// Unlike the 2003 list, each 2016 list takes the place of the one before: A and B are gone once C
// arrives. Removing a symbol that is not in the set does nothing.
TEST_F(SecInfoRecords, EachEssListReplacesTheSetAndACutListKeepsIt)
{
    IssueLists& lists = GetIssueLists();
    Process(PacketWriter::Order(2016).U8(2).U8(2).Str("A").Str("B").Done());
    Process(PacketWriter::Order(2016).U8(2).U8(1).Str("C").Done());
    EXPECT_FALSE(lists.IsEssSymbol("A"));
    EXPECT_TRUE(lists.IsEssSymbol("C"));
    Process(PacketWriter::Order(2016).U8(2).U8(2).Str("D").Done()); // one symbol short
    EXPECT_TRUE(lists.IsEssSymbol("C"));
    EXPECT_FALSE(lists.IsEssSymbol("D"));
    lists.RemoveEssSymbol("C");
    lists.RemoveEssSymbol("nope");
    EXPECT_FALSE(lists.IsEssSymbol("C"));
}

// The band runs from 0 to 2 and the type from 1 to 6; outside these the result is null, so callers
// must check it. Each pair has its own list, and slot 19 can be read as an empty string when
// nothing filled it.
TEST(IssueLists, TopListsExistForTypesOneToSixInThreeBands)
{
    IssueLists& lists = GetIssueLists();
    EXPECT_EQ(lists.GetTopList(0, 0), nullptr);
    EXPECT_EQ(lists.GetTopList(0, 7), nullptr);
    EXPECT_EQ(lists.GetTopList(3, 1), nullptr);
    ASSERT_NE(lists.GetTopList(2, 6), nullptr);
    EXPECT_NE(lists.GetTopList(0, 1), lists.GetTopList(1, 1));
    EXPECT_STREQ((*lists.GetTopList(2, 6))[19], "");
}

} // namespace
