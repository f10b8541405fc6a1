// The reference-data decoders of the quote connection on single messages: fundamentals,
// top lists with their bad counts, slots, bands and types, status words, list prices.
#include "records/ReferenceDecoders.h"

#include "net/quote/CSocketQuoteServer.h"
#include "records/IssueInfo.h"
#include "records/IssueLists.h"
#include "tools/testserver/PeerPacket.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using testpeer::Bytes;
using testpeer::PacketWriter;

// Installs the decoders around each test and records which bands were reported as changed. Issue
// records and top lists are reached through global functions and are not reset here, so the tests
// use symbols and list types of their own.
class ReferenceDecoders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallReferenceDecoders();
        listener = TopListChanged().Add([this](int band) { refreshed.push_back(band); });
    }
    void TearDown() override
    {
        // The listener captures this, so it has to go before the fixture is destroyed.
        TopListChanged().Remove(listener);
        UninstallReferenceDecoders();
    }

    // Taken by value, so the bytes stay alive and writable until ProcessPackage returns.
    static void Feed(Bytes packet) { g_QuoteServer.ProcessPackage(packet.data()); }
    // The list pointer is dereferenced unchecked: band and type must name an existing list.
    static std::string Slot(int band, int type, int slot) { return (*GetIssueLists().GetTopList(band, type))[slot]; }

    int listener = 0;
    std::vector<int> refreshed;
};

TEST_F(ReferenceDecoders, FullAndShortFundamentalsFillTheRecord)
{
    Feed(PacketWriter::Quote(13)
             .Str("FUNDA")
             .Str("Fundamental Widgets Incorporated Holdings") // 41 characters: 30 stay
             .F64(18.5)
             .U32(120000)
             .F64(55.25)
             .F64(31.5)
             .F64(2.5)
             .F64(0.42)
             .U32(20240315)
             .U32(20240301)
             .U32(5000000)
             .Str("Widgets")
             .F64(2.75e9)
             .F64(44.1)
             .Done());
    IssueInfo* record = GetIssueInfo("FUNDA", 0);
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->companyName, "Fundamental Widgets Incorporat");
    EXPECT_FLOAT_EQ(record->peRatio, 18.5f);
    EXPECT_EQ(record->avgVolume30, 120000);
    EXPECT_DOUBLE_EQ(record->high52, 55.25);
    EXPECT_DOUBLE_EQ(record->low52, 31.5);
    EXPECT_FLOAT_EQ(record->dividendYield, 2.5f);
    EXPECT_DOUBLE_EQ(record->dividendAmount, 0.42);
    EXPECT_EQ(record->payDate, 20240315u);
    EXPECT_EQ(record->exDividendDate, 20240301u);
    EXPECT_EQ(record->sharesOutstanding, 5000000u);
    EXPECT_STREQ(record->companyDescription, "Widgets");
    EXPECT_DOUBLE_EQ(record->marketCap, 2.75e9);
    EXPECT_DOUBLE_EQ(record->vwap, 44.1);

    // The short message carries only the 52-week high and low and the VWAP, so the company name
    // from the full message must survive.
    Feed(PacketWriter::Quote(14).Str("FUNDA").F64(60).F64(30).F64(45).Done());
    EXPECT_DOUBLE_EQ(record->high52, 60);
    EXPECT_DOUBLE_EQ(record->vwap, 45);
    EXPECT_STREQ(record->companyName, "Fundamental Widgets Incorporat");

    // Cut short before the VWAP: nothing changes, and no record is made for a new symbol.
    Feed(PacketWriter::Quote(14).Str("FUNDA").F64(1).F64(1).Done());
    Feed(PacketWriter::Quote(14).Str("FUNDCUT").F64(1).Done());
    // The cut message did carry a high of 1; that 60 remains shows that nothing is stored until
    // the whole message has been read.
    EXPECT_DOUBLE_EQ(record->high52, 60);
    EXPECT_EQ(GetIssueInfo("FUNDCUT", 0), nullptr);
}

TEST_F(ReferenceDecoders, TopListsTakeTheNamedSlotsOnly)
{
    // Type 1, count 3, then pairs of slot and symbol; the closing 0 in place of a type ends the
    // message. Message 18 names no band and fills band 0, while message 20 below starts with its
    // band.
    Feed(PacketWriter::Quote(18).U8(1).U8(3).U8(0).Str("AAA").U8(1).Str("BBB").U8(19).Str("LONGSYMBOLX").U8(0).Done());
    EXPECT_EQ(Slot(0, 1, 0), "AAA");
    EXPECT_EQ(Slot(0, 1, 1), "BBB");
    EXPECT_EQ(Slot(0, 1, 19), "LONGSYMBO"); // at most 9 characters

    // Band 2 of message 20, two lists; slot 0 of band 0 keeps its symbol.
    Feed(PacketWriter::Quote(20).U8(2).U8(4).U8(1).U8(0).Str("NY1").U8(6).U8(1).U8(5).Str("LOSS").U8(0).Done());
    EXPECT_EQ(Slot(2, 4, 0), "NY1");
    EXPECT_EQ(Slot(2, 6, 5), "LOSS");
    EXPECT_EQ(Slot(0, 1, 0), "AAA");

    // A count of 0 changes nothing but still refreshes the window.
    Feed(PacketWriter::Quote(18).U8(1).U8(0).U8(0).Done());
    EXPECT_EQ(Slot(0, 1, 1), "BBB");
    // One refresh per message, not per list: the band 2 message held two lists and is reported
    // once.
    EXPECT_EQ(refreshed, (std::vector<int>{0, 2, 0}));
}

TEST_F(ReferenceDecoders, TopListSlotsBandsAndCutsOutsideTheListsAreIgnored)
{
    // Slot 20 is one past the last slot, 19. FAR is dropped but its text is still consumed,
    // otherwise NEAR would not be found behind it.
    Feed(PacketWriter::Quote(18).U8(2).U8(2).U8(20).Str("FAR").U8(3).Str("NEAR").U8(0).Done());
    EXPECT_EQ(Slot(0, 2, 3), "NEAR");
    Feed(PacketWriter::Quote(20).U8(3).U8(1).U8(1).U8(0).Str("BAND").U8(0).Done());
    // The count promises two entries but the second has a slot and no symbol. The complete first
    // entry is discarded as well, so slot 3 keeps NEAR.
    Feed(PacketWriter::Quote(18).U8(2).U8(2).U8(3).Str("CUT").U8(4).Done());
    EXPECT_EQ(Slot(0, 2, 3), "NEAR");
    // Only the first message refreshed; the unknown band 3 and the cut message reported nothing.
    EXPECT_EQ(refreshed, (std::vector<int>{0}));

    // An unknown type keeps what came before it and ends the message.
    Feed(PacketWriter::Quote(18).U8(3).U8(1).U8(0).Str("GOOD").U8(9).U8(1).U8(0).Str("BAD").Done());
    EXPECT_EQ(Slot(0, 3, 0), "GOOD");
}

TEST_F(ReferenceDecoders, StatusWordsReplaceTheFlags)
{
    Feed(PacketWriter::Quote(32).U8(0).U8(2).Str("STA").U32(0x2).Str("STB").U32(0x6).Done());
    EXPECT_EQ(GetIssueInfo("STA", 0)->statusFlags, 0x2u);
    EXPECT_EQ(GetIssueInfo("STB", 0)->statusFlags, 0x6u);
    // A word of 0 has to clear the 0x2 set above, which merging the bits would not do.
    Feed(PacketWriter::Quote(32).U8(0).U8(1).Str("STA").U32(0).Done());
    EXPECT_EQ(GetIssueInfo("STA", 0)->statusFlags, 0u);
}

TEST_F(ReferenceDecoders, ListPricesRunOneBaseOverTheMessage)
{
    // One base runs through both symbols and is not reset between them, so LPB's first price,
    // 10.30, is written relative to what LPA left behind.
    double base = 0;
    PacketWriter writer = PacketWriter::Quote(61);
    // The flags tell which values follow: ask, bid and volume for LPA, then last and low for LPB.
    writer.U16(2).Str("LPA").U8(0x01 | 0x02 | 0x80);
    writer.RelPrice(base, 10.25).RelPrice(base, 10.20).U32(7000);
    writer.Str("LPB").U8(0x04 | 0x40);
    writer.RelPrice(base, 10.30).RelPrice(base, 9.75);
    Feed(writer.Done());
    IssueInfo* a = GetIssueInfo("LPA", 0);
    IssueInfo* b = GetIssueInfo("LPB", 0);
    ASSERT_TRUE(a && b);
    EXPECT_DOUBLE_EQ(a->ask, 10.25);
    EXPECT_DOUBLE_EQ(a->bid, 10.20);
    EXPECT_EQ(a->volume, 7000);
    EXPECT_DOUBLE_EQ(b->last, 10.30);
    EXPECT_DOUBLE_EQ(b->low, 9.75);
    EXPECT_DOUBLE_EQ(b->prevLast, 0); // not touched
    // LPB's last of 10.30 must not end up in LPA's record, whose flags announced no last price.
    EXPECT_DOUBLE_EQ(a->last, 0);
}

} // namespace
