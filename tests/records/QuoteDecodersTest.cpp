/*
 * Hand-built quote packets go through the global quote server, and the tests check what is left in
 * the issue records and which listeners were told. The fixture installs the decoders and sends the
 * server time, then a test feeds its own packets; a packet is decoded before Feed returns, so
 * results can be read straight away. The fixture does not clear the records, so every test works
 * on symbols of its own. Listeners and the plug-in pointer are shared too, and the test that sets
 * them takes them out again. Within a packet each price is written as a change from the one
 * before, with `base` carrying the running value.
 */
#include "records/QuoteDecoders.h"

#include "core/ClientConfig.h"
#include "core/QuoteAnalyserEntries.h"
#include "core/time/TimeHelper.h"
#include "net/quote/CSocketQuoteServer.h"
#include "records/IssueInfo.h"
#include "records/MarketScreens.h"
#include "tools/testserver/PeerPacket.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using testpeer::Bytes;
using testpeer::PacketWriter;

// Sent as the server time in SetUp and used again as the base of the relative times, so a time
// written as kBase + 3 must be decoded to exactly that.
constexpr int32_t kBase = 1765700000;

// Messages straight into the quote connection's dispatcher, with the decoders plugged in.
class QuoteDecoders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallQuoteDecoders();
        Feed(PacketWriter::Quote(9).U32(kBase).Done());
    }
    void TearDown() override { UninstallQuoteDecoders(); }

    // Takes the packet by value because ProcessPackage gets a pointer to writable bytes. No length
    // is passed, so the packet has to state its own; the tests that shorten a packet rewrite its
    // first byte to match.
    static void Feed(Bytes packet) { g_QuoteServer.ProcessPackage(packet.data()); }
};

// (participant, price in cents), best first.
std::vector<std::pair<uint32_t, long long>> Makers(const CQuoteLst& book)
{
    // Prices are rounded to whole cents so that books can be compared exactly: 10.02 becomes 1002.
    // The list order is kept, so comparing the vectors checks the sorting as well.
    std::vector<std::pair<uint32_t, long long>> entries;
    for (const QuoteLstEntry* e = book.GetHead(); e; e = e->next)
        entries.emplace_back(e->participantId, std::llround(e->price * 100));
    return entries;
}

std::vector<std::pair<uint32_t, int32_t>> Orders(const CISLDQuote& book)
{
    // The price is left out, so a wrong price shows here only when it puts an order in the wrong
    // place.
    std::vector<std::pair<uint32_t, int32_t>> entries;
    for (const ISLDQuoteEntry* e = book.GetHead(); e; e = e->next)
        entries.emplace_back(e->orderId, e->size);
    return entries;
}

std::vector<std::pair<int32_t, int32_t>> Levels(const CArcaQuote& book)
{
    std::vector<std::pair<int32_t, int32_t>> entries;
    for (const ArcaQuoteEntry* e = book.GetHead(); e; e = e->next)
        entries.emplace_back(e->price, e->size);
    return entries;
}

TEST_F(QuoteDecoders, Level1WithEveryFieldFillsTheRecord)
{
    double base = 0;
    // The mask has fifteen bits set and fifteen fields follow, in the order of their bits from the
    // lowest up. A field written out of turn would shift the meaning of all those after it.
    PacketWriter m = PacketWriter::Quote(10).Str("QD_FULL").U16(0x7FFF).U32(kBase + 5);
    // The first price counts from 0, the next ones from the price before: 10.01 goes out as -0.04
    // after 10.05. Sizes in between do not touch the base.
    m.RelPrice(base, 10.05).CompactQty(300).RelPrice(base, 10.01).CompactQty(7).CompactQty(1234567);
    m.RelPrice(base, 10.03).RelPrice(base, 10.50).RelPrice(base, 9.80).RelPrice(base, 9.90).RelPrice(base, 9.95);
    m.U8('Q').RelPrice(base, 10.00).RelPrice(base, 0).RelPrice(base, 10.02);
    Feed(m.Done());
    const IssueInfo* r = GetIssueInfo("QD_FULL", 0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->quoteTime, uint32_t(kBase + 5));
    EXPECT_DOUBLE_EQ(r->ask, 10.05);
    EXPECT_EQ(r->askSize, 300);
    EXPECT_DOUBLE_EQ(r->bid, 10.01);
    EXPECT_EQ(r->bidSize, 7);
    EXPECT_EQ(r->volume, 1234567);
    EXPECT_DOUBLE_EQ(r->last, 10.03);
    EXPECT_DOUBLE_EQ(r->high, 10.50);
    EXPECT_DOUBLE_EQ(r->low, 9.80);
    EXPECT_DOUBLE_EQ(r->open, 9.90);
    EXPECT_DOUBLE_EQ(r->prevClose, 9.95);
    EXPECT_EQ(r->marketCode, 'Q');
    EXPECT_DOUBLE_EQ(r->prevBid, 10.00); // 0x1000 comes after the bid and wins
    EXPECT_EQ(r->extraPrice, 0.0);       // the zero form leaves the base alone ...
    EXPECT_DOUBLE_EQ(r->prevLast, 10.02); // ... so the next change counts from 10.00
}

TEST_F(QuoteDecoders, Level1PreviousBidAndLastRules)
{
    // One packet with one price field. The base starts at 0 in each call, so the price travels in
    // full and does not depend on earlier packets.
    const auto level1 = [](uint16_t mask, double price) {
        double base = 0;
        PacketWriter m = PacketWriter::Quote(10).Str("QD_PREV").U16(mask);
        m.RelPrice(base, price);
        return m.Done();
    };
    // The first bid finds no earlier one, so it takes the second, equal bid to bring 5.00 into
    // prevBid. The record pointer taken afterwards stays good and shows the later packets too.
    Feed(level1(IssueInfo::kBid, 5.00));
    Feed(level1(IssueInfo::kBid, 5.00));
    const IssueInfo* r = GetIssueInfo("QD_PREV", 0);
    EXPECT_DOUBLE_EQ(r->prevBid, 5.00); // the same bid is still copied
    Feed(level1(IssueInfo::kBid, 5.10));
    EXPECT_DOUBLE_EQ(r->prevBid, 5.00);
    // Last prices go 7.00, 7.10, 7.10. If the third were treated like a bid, it would push 7.10
    // into prevLast.
    Feed(level1(IssueInfo::kLast, 7.00));
    Feed(level1(IssueInfo::kLast, 7.10));
    Feed(level1(IssueInfo::kLast, 7.10));
    EXPECT_DOUBLE_EQ(r->prevLast, 7.00); // an equal last leaves previous last
    EXPECT_DOUBLE_EQ(r->last, 7.10);
}

TEST_F(QuoteDecoders, Level1NotifiesScreensInOrderAndTickersWithTheQuoteBefore)
{
    // The listener lists are global and the callbacks below hold references to local vectors. They
    // have to be removed before the test returns, or a later message would write into a vector
    // that is gone.
    MarketScreens& screens = GetMarketScreens();
    std::vector<std::string> calls;
    const auto record = [&](const char* who) {
        return [&calls, who](const IssueInfo& r, int mask) {
            if (std::string(r.symbol) == "QD_NOTE")
                calls.push_back(std::string(who) + std::to_string(mask));
        };
    };
    // Added as info, trade, chart but called as trade, chart, info: the order comes from the
    // decoder, not from the order of adding.
    const int ids[] = {screens.quoteInfoLevel1.Add(record("info")), screens.tradeLevel1.Add(record("trade")),
                       screens.chartLevel1.Add(record("chart"))};
    std::vector<std::pair<double, double>> before;
    // Gets the bid and ask that stood before the message. The first priced message therefore
    // reports 0 and 0, the next one 1.99 and 2.00.
    const int ticker = screens.tickerQuote.Add([&](const IssueInfo& r, double bid, double ask) {
        if (std::string(r.symbol) == "QD_NOTE")
            before.emplace_back(bid, ask);
    });
    double base = 0;
    // An empty mask still notifies the three screens but not the ticker, and the same goes for the
    // size-only message with 0x10. Trade and chart are given the message's mask, 0x0A printing as
    // 10, while info gets 0 each time.
    Feed(PacketWriter::Quote(10).Str("QD_NOTE").U16(0).Done());
    Feed(PacketWriter::Quote(10).Str("QD_NOTE").U16(0x0A).RelPrice(base, 2.00).RelPrice(base, 1.99).Done());
    base = 0;
    Feed(PacketWriter::Quote(10).Str("QD_NOTE").U16(0x02).RelPrice(base, 2.01).Done());
    Feed(PacketWriter::Quote(10).Str("QD_NOTE").U16(0x10).CompactQty(5).Done());
    EXPECT_EQ(calls, (std::vector<std::string>{"trade0", "chart0", "info0", "trade10", "chart10", "info0", "trade2",
                                               "chart2", "info0", "trade16", "chart16", "info0"}));
    EXPECT_EQ(before, (std::vector<std::pair<double, double>>{{0, 0}, {1.99, 2.00}}));
    for (int id : ids) {
        screens.quoteInfoLevel1.Remove(id);
        screens.tradeLevel1.Remove(id);
        screens.chartLevel1.Remove(id);
    }
    screens.tickerQuote.Remove(ticker);
}

TEST_F(QuoteDecoders, ACutLevel1ChangesNothing)
{
    double base = 0;
    Bytes whole = PacketWriter::Quote(10).Str("QD_CUT").U16(0x0C).CompactQty(9000).RelPrice(base, 3.0).Done();
    // The byte taken off belongs to the bid, the last field. The length byte is lowered as well,
    // so the packet is consistent in itself and the decoder has to notice that the price runs out.
    Bytes cut(whole.begin(), whole.end() - 1);
    cut[0] = static_cast<uint8_t>(cut.size());
    Feed(cut);
    const IssueInfo* r = GetIssueInfo("QD_CUT", 0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->bid, 0.0);
    // The same message in full is accepted afterwards, so the cut one leaves nothing behind that
    // blocks the symbol.
    Feed(whole);
    EXPECT_DOUBLE_EQ(r->bid, 3.0);
    EXPECT_EQ(r->askSize, 9000);
}

TEST_F(QuoteDecoders, APrintWithoutTailsAndThePrintRules)
{
    std::vector<std::string> seen;
    const int ts = GetMarketScreens().timeSales.Add([&](const IssueInfo& r, const TradePrint& p) {
        if (std::string(r.symbol) == "QD_TS")
            seen.push_back("ts" + std::to_string(p.size));
    });
    // The time is unsigned, so the subtraction is too; it suits the times used here, which are not
    // before kBase. Both callbacks write to one list, which shows that time and sales hears of a
    // print before the ticker does.
    const int tp = GetMarketScreens().tickerPrint.Add([&](const IssueInfo& r, double, int32_t size, uint32_t time) {
        if (std::string(r.symbol) == "QD_TS")
            seen.push_back("tick" + std::to_string(size) + "@" + std::to_string(time - kBase));
    });
    double base = 0;
    // Ends after the print's time. The exchange, the quote sizes and prices and the quote time
    // that may follow are missing, and those fields must then read 0.
    Feed(PacketWriter::Quote(15).Str("QD_TS").RelPrice(base, 20.00).CompactQty(100).U16(0x0104).RelInt(kBase, kBase + 3).Done());
    IssueInfo* r = GetIssueInfo("QD_TS", 0);
    ASSERT_NE(r, nullptr);
    const TradePrint* p = r->NewestPrint();
    ASSERT_NE(p, nullptr);
    EXPECT_DOUBLE_EQ(p->price, 20.00);
    EXPECT_EQ(p->size, 100);
    EXPECT_EQ(p->flags, 0x0104);
    EXPECT_EQ(p->time, uint32_t(kBase + 3));
    EXPECT_EQ(p->exchange, 0);
    EXPECT_EQ(p->bid, 0.0);
    EXPECT_EQ(p->askSize, 0);
    EXPECT_EQ(p->quoteTime, 0u);
    EXPECT_EQ(r->volume, 100);
    EXPECT_DOUBLE_EQ(r->last, 20.00);

    // The same price again: previous last stays, the size still counts.
    base = 0;
    // Carries the full tail. The quote time lies 2 seconds before kBase, so relative times have to
    // work with a negative difference as well. Volume adds up to 100 + 50 = 150.
    Feed(PacketWriter::Quote(15).Str("QD_TS").RelPrice(base, 20.00).CompactQty(50).U16(0).RelInt(kBase, kBase + 600)
             .U8('P').RelPrice(base, 19.99).RelPrice(base, 20.01).CompactQty(300).CompactQty(400).RelInt(kBase, kBase - 2).Done());
    EXPECT_EQ(r->volume, 150);
    EXPECT_EQ(r->prevLast, 0.0);
    p = r->NewestPrint();
    EXPECT_EQ(p->exchange, 'P');
    EXPECT_EQ(p->time, uint32_t(kBase + 600));
    EXPECT_DOUBLE_EQ(p->bid, 19.99);
    EXPECT_DOUBLE_EQ(p->ask, 20.01);
    EXPECT_EQ(p->bidSize, 300);
    EXPECT_EQ(p->askSize, 400);
    EXPECT_EQ(p->quoteTime, uint32_t(kBase - 2));
    EXPECT_EQ(seen, (std::vector<std::string>{"ts100", "tick100@3", "ts50", "tick50@600"}));
    GetMarketScreens().timeSales.Remove(ts);
    GetMarketScreens().tickerPrint.Remove(tp);
}

TEST_F(QuoteDecoders, APrintListOf40KeepsTheLast30AndLeavesLastAndVolume)
{
    // The three codes carry the same list, but code 19 has one more byte ahead of the symbol. Each
    // code gets its own symbol, so a count of 30 cannot be left over from the round before.
    for (uint8_t code : {16, 17, 19}) {
        const std::string symbol = "QD_LIST" + std::to_string(code);
        PacketWriter m = PacketWriter::Quote(code);
        if (code == 19)
            m.U8(0xEE);
        m.Str(symbol).U8(40);
        double base = 0;
        // Print i has size i and price 10 + i / 100, so the values tell which prints survive: 11
        // to 40, the newest at 10.40. The bid and ask also move the base, so from the second print
        // on the price counts from the ask of 10.5 before it.
        for (int i = 1; i <= 40; ++i) {
            m.RelPrice(base, 10 + i / 100.0).CompactQty(static_cast<uint32_t>(i)).U16(0).RelInt(kBase, kBase + i).U8('Q');
            m.RelPrice(base, 10).RelPrice(base, 10.5).CompactQty(1).CompactQty(2).RelInt(kBase, kBase);
        }
        std::vector<int> replayed;
        // Collects every held print on each call. Exactly 30 sizes at the end therefore also mean
        // that the listener ran once for the whole list, not once per print.
        const int id = GetMarketScreens().timeSalesList.Add([&](const IssueInfo& r) {
            if (r.symbol == symbol)
                for (const TradePrint* p = r.OldestPrint(); p; p = p->next)
                    replayed.push_back(p->size);
        });
        Feed(m.Done());
        GetMarketScreens().timeSalesList.Remove(id);
        const IssueInfo* r = GetIssueInfo(symbol, 0);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->PrintCount(), 30);
        EXPECT_EQ(r->OldestPrint()->size, 11);
        EXPECT_DOUBLE_EQ(r->NewestPrint()->price, 10.40);
        EXPECT_EQ(r->NewestPrint()->time, uint32_t(kBase + 40));
        // A list is past trading: unlike a single print of code 15 it adds nothing to the volume
        // and does not set the last price.
        EXPECT_EQ(r->volume, 0);
        EXPECT_EQ(r->last, 0.0);
        ASSERT_EQ(replayed.size(), 30u) << int(code);
        EXPECT_EQ(replayed.front(), 11);
    }
}

TEST_F(QuoteDecoders, APrintListCutShortLeavesThePrintsHeld)
{
    // A list of `count` prints of sizes first, first + 1, ...; `cut` bytes taken off its end.
    const auto list = [](uint8_t code, int count, uint32_t first, size_t cut) {
        PacketWriter m = PacketWriter::Quote(code);
        if (code == 19)
            m.U8(0xEE);
        m.Str("QD_CUTLIST").U8(static_cast<uint8_t>(count));
        double base = 0;
        for (int i = 0; i < count; ++i) {
            m.RelPrice(base, 10 + i / 100.0).CompactQty(first + static_cast<uint32_t>(i)).U16(0)
                .RelInt(kBase, kBase + i).U8('Q');
            m.RelPrice(base, 10).RelPrice(base, 10.5).CompactQty(1).CompactQty(2).RelInt(kBase, kBase);
        }
        Bytes packet = m.Done();
        // Taking bytes off the end alone would leave the stated length too long, so the first byte
        // is set again. The count byte keeps its old value and promises more prints than there
        // are.
        packet.resize(packet.size() - cut);
        packet[0] = static_cast<uint8_t>(packet.size());
        return packet;
    };
    const auto sizes = [](const IssueInfo& r) {
        std::vector<int> held;
        for (const TradePrint* p = r.OldestPrint(); p; p = p->next)
            held.push_back(p->size);
        return held;
    };
    for (uint8_t code : {16, 17, 19}) {
        Feed(list(code, 3, 100, 0));
        IssueInfo* r = GetIssueInfo("QD_CUTLIST", 0);
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(sizes(*r), (std::vector<int>{100, 101, 102}));
        const Bytes whole = list(code, 4, 500, 0);
        // Cut inside the third of four prints: two whole prints read, then the list ends.
        const size_t perPrint = (whole.size() - list(code, 2, 500, 0).size()) / 2;
        const Bytes cut = list(code, 4, 500, perPrint + perPrint / 2);
        std::vector<int> replayed;
        const int id = GetMarketScreens().timeSalesList.Add([&](const IssueInfo& record) {
            if (std::string(record.symbol) == "QD_CUTLIST")
                replayed.push_back(record.PrintCount());
        });
        Feed(cut);
        GetMarketScreens().timeSalesList.Remove(id);
        // The two prints that were complete are not kept either: a list counts as a whole or not
        // at all, and the listener is not called for it.
        EXPECT_EQ(sizes(*r), (std::vector<int>{100, 101, 102})) << int(code);
        EXPECT_TRUE(replayed.empty()) << int(code);
        // A complete list replaces the prints held, it does not add to them: 100 to 102 are gone
        // and 500 to 503 remain.
        Feed(whole);
        EXPECT_EQ(sizes(*r), (std::vector<int>{500, 501, 502, 503})) << int(code);
        // All three codes share this record, so it is emptied before the next round.
        r->ClearTradePrints();
    }
}

TEST_F(QuoteDecoders, MarketMakersKeepPriceOrderAndPartialUpdates)
{
    double base = 0;
    PacketWriter m = PacketWriter::Quote(11).Str("QD_MM").U8(4);
    // complete bids from participants 1 and 2 at the same price; an ask; a better bid
    m.U32(1).U8(0x80).RelPrice(base, 10.00).CompactQty(100).U8('A').RelInt(kBase, kBase + 1);
    m.U32(2).U8(0x80).RelPrice(base, 10.00).CompactQty(200).U8('A').RelInt(kBase, kBase + 2);
    m.U32(3).U8(0x81).RelPrice(base, 10.05).CompactQty(300).U8('A').RelInt(kBase, kBase + 3);
    m.U32(4).U8(0x80).RelPrice(base, 10.02).CompactQty(400).U8('C').RelInt(kBase, kBase + 4);
    std::vector<std::pair<int, bool>> notes;
    const int id = GetMarketScreens().marketMakers.Add([&](const IssueInfo& r, int side, const QuoteLstEntry* e) {
        if (std::string(r.symbol) == "QD_MM")
            notes.emplace_back(side, e != nullptr);
    });
    Feed(m.Done());
    IssueInfo* r = GetIssueInfo("QD_MM", 0);
    using Book = std::vector<std::pair<uint32_t, long long>>;
    // At the same price the later participant goes in front, so 2 stands before 1. The order book
    // below does it the other way round.
    EXPECT_EQ(Makers(r->marketMakers[0]), (Book{{4, 1002}, {2, 1000}, {1, 1000}}));
    EXPECT_EQ(Makers(r->marketMakers[1]), (Book{{3, 1005}}));
    const QuoteLstEntry* head = r->marketMakers[0].GetHead();
    // The entry keeps both bytes in one value, the flag byte above the condition letter.
    EXPECT_EQ(head->flags, 0x8000u | 'C');
    EXPECT_EQ(head->time, uint32_t(kBase + 4));
    EXPECT_DOUBLE_EQ(r->GetPrice(3), 10.00);

    // Participant 1: a size only, then a price that moves it to the top; participant 9
    // unknown and partial: dropped (notified with no entry).
    base = 0;
    // A partial update changes just the field it brings. Participant 1 first gets size 700 where
    // it stands, then price 10.10 lifts it over 10.02, and it keeps the size and the condition 'A'
    // from before.
    Feed(PacketWriter::Quote(11).Str("QD_MM").U8(3).U32(1).U8(0x04).CompactQty(700)
             .U32(1).U8(0x02).RelPrice(base, 10.10).U32(9).U8(0x04).CompactQty(5).Done());
    EXPECT_EQ(Makers(r->marketMakers[0]), (Book{{1, 1010}, {4, 1002}, {2, 1000}}));
    EXPECT_EQ(r->marketMakers[0].GetHead()->size, 700);
    EXPECT_EQ(r->marketMakers[0].GetHead()->Condition(), 'A');
    // One call per entry, including the dropped one: 4 from the first message and 3 from the
    // second.
    EXPECT_EQ(notes.size(), 7u);
    EXPECT_EQ(notes.back(), std::make_pair(0, false));
    GetMarketScreens().marketMakers.Remove(id);
}

TEST_F(QuoteDecoders, OrderBookAddsChangesAndReplacesADuplicateId)
{
    double base = 0;
    Feed(PacketWriter::Quote(52).Str("QD_BOOK").U8(4)
             .U8('B').U32(1).RelPrice(base, 10.00).CompactQty(100)
             .U8('B').U32(2).RelPrice(base, 10.00).CompactQty(200)
             .U8('S').U32(3).RelPrice(base, 10.10).CompactQty(300)
             .U8('B').U32(4).RelPrice(base, 10.01).CompactQty(400).Done());
    IssueInfo* r = GetIssueInfo("QD_BOOK", 0);
    using Book = std::vector<std::pair<uint32_t, int32_t>>;
    // Best price first, and at the same price in order of arrival, so order 1 stays ahead of order
    // 2 at 10.00.
    EXPECT_EQ(Orders(r->orderBook[0]), (Book{{4, 400}, {1, 100}, {2, 200}}));
    EXPECT_EQ(Orders(r->orderBook[1]), (Book{{3, 300}}));

    // Message 50 with id 1 again: it replaces the one held (at its new price).
    base = 0;
    Feed(PacketWriter::Quote(50).Str("QD_BOOK").U8(1).U8('B').U32(1).RelPrice(base, 9.00).CompactQty(900).Done());
    // Had order 1 only been given the new size, it would still stand second. At 9.00 it belongs
    // last.
    EXPECT_EQ(Orders(r->orderBook[0]), (Book{{4, 400}, {2, 200}, {1, 900}}));

    // Message 51: a size change, a change to 0 (removed), and an unknown id.
    Feed(PacketWriter::Quote(51).Str("QD_BOOK").U32(2).U8('C').CompactQty(150).U8('B').Done());
    Feed(PacketWriter::Quote(51).Str("QD_BOOK").U32(3).U8('D').CompactQty(0).U8('S').Done());
    Feed(PacketWriter::Quote(51).Str("QD_BOOK").U32(77).U8('C').CompactQty(5).U8('B').Done());
    EXPECT_EQ(Orders(r->orderBook[0]), (Book{{4, 400}, {2, 150}, {1, 900}}));
    EXPECT_EQ(Orders(r->orderBook[1]), Book{});
}

// Message 51 whose side letter names the other book: the order is found (in the ask
// book, then the bid book), but the change goes to the book of the letter, which does
// not hold it, so both books stay as they were.
TEST_F(QuoteDecoders, AnOrderChangeForTheOtherSideChangesNothing)
{
    double base = 0;
    Feed(PacketWriter::Quote(52).Str("QD_SIDE").U8(2)
             .U8('S').U32(5).RelPrice(base, 10.10).CompactQty(300)
             .U8('B').U32(6).RelPrice(base, 10.00).CompactQty(200).Done());
    Feed(PacketWriter::Quote(51).Str("QD_SIDE").U32(5).U8('C').CompactQty(150).U8('B').Done());
    // With the matching side letter this would take order 6 out, as the change to 0 does in the
    // test above.
    Feed(PacketWriter::Quote(51).Str("QD_SIDE").U32(6).U8('D').CompactQty(0).U8('S').Done());
    IssueInfo* r = GetIssueInfo("QD_SIDE", 0);
    using Book = std::vector<std::pair<uint32_t, int32_t>>;
    EXPECT_EQ(Orders(r->orderBook[1]), (Book{{5, 300}}));
    EXPECT_EQ(Orders(r->orderBook[0]), (Book{{6, 200}}));
}

TEST_F(QuoteDecoders, PriceLevelBookAddsAndReduces)
{
    // The two add messages order their fields differently: code 82 puts the price before the size,
    // code 80 the size before the price. Level prices are whole numbers and are kept as sent.
    Feed(PacketWriter::Quote(82).Str("QD_LVL").U8(3)
             .U8('B').U32(0x41524341).U32(100000).CompactQty(100).U32(kBase)
             .U8('B').U32(0x41524341).U32(100100).CompactQty(100).U32(kBase)
             .U8('S').U32(0x41524341).U32(100200).CompactQty(300).U32(kBase).Done());
    Feed(PacketWriter::Quote(80).Str("QD_LVL").U8(1).U8('B').U32(7).CompactQty(100).U32(100000).U32(kBase + 9).Done());
    IssueInfo* r = GetIssueInfo("QD_LVL", 0);
    using Book = std::vector<std::pair<int32_t, int32_t>>;
    // The second add at 100000 joins the level already there: 100 + 100 = 200. The level also
    // takes over the newer time.
    EXPECT_EQ(Levels(r->levelBook[0]), (Book{{100100, 100}, {100000, 200}}));
    EXPECT_EQ(Levels(r->levelBook[1]), (Book{{100200, 300}}));
    EXPECT_EQ(r->levelBook[0].FindLevel(100000)->time, uint32_t(kBase + 9));

    // The size in code 81 is the amount to take off, unlike the new size in code 51. 200 - 200
    // leaves nothing, so the level goes; 300 - 100 leaves 200 on the ask side. Price 55 has no
    // level and changes nothing.
    Feed(PacketWriter::Quote(81).Str("QD_LVL").U8('B').U32(7).U8('R').CompactQty(200).U32(100000).U32(0).Done());
    Feed(PacketWriter::Quote(81).Str("QD_LVL").U8('S').U32(7).U8('R').CompactQty(100).U32(100200).U32(0).Done());
    Feed(PacketWriter::Quote(81).Str("QD_LVL").U8('S').U32(7).U8('R').CompactQty(100).U32(55).U32(0).Done());
    EXPECT_EQ(Levels(r->levelBook[0]), (Book{{100100, 100}}));
    EXPECT_EQ(Levels(r->levelBook[1]), (Book{{100200, 200}}));
}

TEST_F(QuoteDecoders, OrdersAndLevelsBelowSize1AreLeftOut)
{
    double base = 0;
    // The order of size 0 is skipped, not treated as the end of the message: the one after it is
    // still stored.
    Feed(PacketWriter::Quote(50).Str("QD_ZERO").U8(2).U8('B').U32(1).RelPrice(base, 1.00).CompactQty(0)
             .U8('B').U32(2).RelPrice(base, 1.00).CompactQty(5).Done());
    Feed(PacketWriter::Quote(80).Str("QD_ZERO").U8(1).U8('B').U32(7).CompactQty(0).U32(100000).U32(0).Done());
    IssueInfo* r = GetIssueInfo("QD_ZERO", 0);
    EXPECT_EQ(r->orderBook[0].GetCount(), 1);
    EXPECT_EQ(r->levelBook[0].GetCount(), 0);
}

// A price in the double form that is not a number would break the books' order.
TEST_F(QuoteDecoders, PricesThatAreNotNumbersAreDropped)
{
    // Every comparison with such a value is false, so a sorted insert could not find a proper
    // place for it.
    const double nan = std::nan("");
    double base = 0;
    // Order 3 has an ordinary price but is missing from the book as well: what follows the bad
    // price in the same message is not stored, while order 1 before it stays.
    Feed(PacketWriter::Quote(50).Str("QD_NAN").U8(3).U8('S').U32(1).RelPrice(base, 2.00).CompactQty(5)
             .U8('S').U32(2).U8(3).F64(nan).CompactQty(5).U8('S').U32(3).RelPrice(base, 1.00).CompactQty(5).Done());
    IssueInfo* r = GetIssueInfo("QD_NAN", 0);
    EXPECT_EQ(Orders(r->orderBook[1]), (std::vector<std::pair<uint32_t, int32_t>>{{1, 5}}));
    // Checks the other messages that carry a price: level 1 with each of the three bad values,
    // then a market maker and a print. The fields keep their 0 and nothing is added to the lists.
    Feed(PacketWriter::Quote(10).Str("QD_NAN").U16(0x08).U8(3).F64(nan).Done());
    Feed(PacketWriter::Quote(10).Str("QD_NAN").U16(0x02).U8(3).F64(std::numeric_limits<double>::infinity()).Done());
    Feed(PacketWriter::Quote(10).Str("QD_NAN").U16(0x02).U8(3).F64(-std::numeric_limits<double>::infinity()).Done());
    Feed(PacketWriter::Quote(11).Str("QD_NAN").U8(1).U32(5).U8(0x80).U8(3).F64(nan).CompactQty(100).U8('A')
             .RelInt(kBase, kBase).Done());
    Feed(PacketWriter::Quote(15).Str("QD_NAN").U8(3).F64(nan).CompactQty(10).U16(0).RelInt(kBase, kBase).Done());
    EXPECT_EQ(r->bid, 0.0);
    EXPECT_EQ(r->ask, 0.0);
    EXPECT_EQ(r->marketMakers[0].GetHead(), nullptr);
    EXPECT_EQ(r->PrintCount(), 0);
}

TEST_F(QuoteDecoders, SymbolsLongerThanARecordAreNotCut)
{
    // Cutting the name to 25 characters would file the quote under another symbol, so the lookup
    // by the shortened name must find nothing.
    const std::string symbol(26, 'S');
    double base = 0;
    Feed(PacketWriter::Quote(10).Str(symbol).U16(0x08).RelPrice(base, 1.0).Done());
    EXPECT_EQ(GetIssueInfo(symbol.substr(0, 25), 0), nullptr);
    // A 20-character symbol in the order book reaches its own record.
    const std::string twenty(20, 'T');
    base = 0;
    Feed(PacketWriter::Quote(50).Str(twenty).U8(1).U8('B').U32(1).RelPrice(base, 1.00).CompactQty(5).Done());
    ASSERT_NE(GetIssueInfo(twenty, 0), nullptr);
    EXPECT_EQ(GetIssueInfo(twenty, 0)->orderBook[0].GetCount(), 1);
    EXPECT_EQ(GetIssueInfo(twenty.substr(0, 19), 0), nullptr);
}

TEST_F(QuoteDecoders, AFirstDepthSubscriptionAndALogonEmptyTheBooks)
{
    // One order, one price level, one market maker and one print, so that each kind of content can
    // be seen to go or stay.
    double base = 0;
    Feed(PacketWriter::Quote(50).Str("QD_SUB").U8(1).U8('B').U32(1).RelPrice(base, 1.00).CompactQty(5).Done());
    Feed(PacketWriter::Quote(80).Str("QD_SUB").U8(1).U8('B').U32(7).CompactQty(5).U32(10000).U32(0).Done());
    base = 0;
    Feed(PacketWriter::Quote(11).Str("QD_SUB").U8(1).U32(5).U8(0x80).RelPrice(base, 1.00).CompactQty(100).U8('A')
             .RelInt(kBase, kBase).Done());
    base = 0;
    Feed(PacketWriter::Quote(15).Str("QD_SUB").RelPrice(base, 1.00).CompactQty(10).U16(0).RelInt(kBase, kBase).Done());
    IssueInfo* r = GetIssueInfo("QD_SUB", 0);
    // The server is global, so its flags are kept here and put back at the end of the test.
    const uint32_t flags = g_QuoteServer.GetTraderFlags();
    g_QuoteServer.SetTraderFlags(CSocketQuoteServer::kRightRegional);

    // Not logged on: recorded, nothing sent, the kind's books emptied.
    EXPECT_EQ(g_QuoteServer.Subscribe("QD_SUB", 3), 0);
    // Kind 3 empties the order book alone; the price level is still there until the
    // re-subscription.
    EXPECT_EQ(r->orderBook[0].GetCount(), 0);
    EXPECT_EQ(r->levelBook[0].GetCount(), 1);
    EXPECT_EQ(g_QuoteServer.Subscribe("QD_SUB", 3), 1);
    Feed(PacketWriter::Quote(50).Str("QD_SUB").U8(1).U8('B').U32(1).RelPrice(base, 1.00).CompactQty(5).Done());
    EXPECT_EQ(r->orderBook[0].GetCount(), 1); // a second reference empties nothing

    // The logon's re-subscription empties every book and the prints.
    EXPECT_EQ(g_QuoteServer.ResubscribeAll(), 1);
    EXPECT_EQ(r->orderBook[0].GetCount(), 0);
    EXPECT_EQ(r->levelBook[0].GetCount(), 0);
    EXPECT_EQ(r->marketMakers[0].GetCount(), 0);
    EXPECT_EQ(r->PrintCount(), 0);
    EXPECT_DOUBLE_EQ(r->last, 1.00); // the level-1 values stay
    // Two calls, one for each Subscribe above, so that no reference to the symbol is left on the
    // global server.
    g_QuoteServer.Unsubscribe("QD_SUB", 3);
    g_QuoteServer.Unsubscribe("QD_SUB", 3);
    g_QuoteServer.SetTraderFlags(flags);
}

// What a loaded plug-in receives.
struct AnalyserCalls
{
    std::vector<std::string> calls;
};
// Global because the plug-in callbacks below capture nothing and so cannot reach a vector local to
// the test.
AnalyserCalls g_analyser;

TEST_F(QuoteDecoders, APluginReceivesLevel1QuotesAndPrintsWithDayTimes)
{
    // Static, so the entries outlive the test body even if it is left early; the client
    // configuration holds only a pointer to them.
    static QuoteAnalyserEntries entries;
    entries.addLevel1 = [](const char* symbol, double ask, double bid, int32_t time) {
        g_analyser.calls.push_back(std::string("L1 ") + symbol + " " + std::to_string(ask) + " " + std::to_string(bid)
                                   + " " + std::to_string(time));
    };
    entries.addQuote = [](const char* symbol, uint32_t id, uint32_t flags, double price, int32_t size, int32_t time) {
        g_analyser.calls.push_back(std::string("Q ") + symbol + " " + std::to_string(id) + " " + std::to_string(flags)
                                   + " " + std::to_string(price) + " " + std::to_string(size) + " "
                                   + std::to_string(time));
    };
    entries.addTrade = [](const char* symbol, double price, int32_t size, uint16_t condition, int32_t time) {
        g_analyser.calls.push_back(std::string("T ") + symbol + " " + std::to_string(price) + " "
                                   + std::to_string(size) + " " + std::to_string(condition) + " "
                                   + std::to_string(time));
    };
    GetClientConfig().analyserModule = &entries;
    const int64_t dayStart = GetMarketTimer().GetDayStart();
    // The plug-in gets seconds since the start of the market day instead of the full time, so the
    // expected value takes off the same day start.
    const int32_t t = static_cast<int32_t>(kBase + 100 - dayStart);
    double base = 0;
    Feed(PacketWriter::Quote(10).Str("QD_PLUG").U16(0x0B).U32(kBase + 100).RelPrice(base, 2.00).RelPrice(base, 1.99).Done());
    base = 0;
    Feed(PacketWriter::Quote(11).Str("QD_PLUG").U8(1).U32(5).U8(0x80).RelPrice(base, 1.98).CompactQty(100).U8('A')
             .RelInt(kBase, kBase + 100).Done());
    base = 0;
    // In flags 0x2209 the low byte holds 0x08 and 0x01. 0x08 wins and gives kind 01, and the high
    // byte 0x22 moves down, which makes 0x0122.
    Feed(PacketWriter::Quote(15).Str("QD_PLUG").RelPrice(base, 1.99).CompactQty(10).U16(0x2209).RelInt(kBase, kBase + 100).Done());
    GetClientConfig().analyserModule = nullptr;
    // Sent after the pointer was cleared, so it must not show up in the calls.
    Feed(PacketWriter::Quote(15).Str("QD_PLUG").RelPrice(base, 1.99).CompactQty(10).U16(0).RelInt(kBase, kBase).Done());
    // 32833 is 0x8041: flag byte 0x80 above the condition 'A', 0x41. The print set the last price
    // too, yet it led to no second level-1 call.
    EXPECT_EQ(g_analyser.calls,
              (std::vector<std::string>{"L1 QD_PLUG 2.000000 1.990000 " + std::to_string(t),
                                        "Q QD_PLUG 5 32833 1.980000 100 " + std::to_string(t),
                                        "T QD_PLUG 1.990000 10 " + std::to_string(0x0122) + " " + std::to_string(t)}));
}

TEST(PrintConditionCode, KindFromTheLowFlagsAndTheHighByte)
{
    // The kind goes into the high byte of the code and the high byte of the flags into the low
    // one: 0xAB05 becomes 0x05AB. When several low bits are set, 0x04 wins over 0x08 and 0x01 wins
    // over 0x02; with none of them the kind is 03.
    const struct
    {
        uint16_t flags, code;
    } cases[] = {{0x0004, 0x0500}, {0x000C, 0x0500}, {0x0008, 0x0100}, {0x0001, 0x0400}, {0x0003, 0x0400},
                 {0x0002, 0x0200}, {0x0000, 0x0300}, {0xAB00, 0x03AB}, {0xAB05, 0x05AB}};
    for (const auto& c : cases)
        EXPECT_EQ(PrintConditionCode(c.flags), c.code) << std::hex << c.flags;
}

} // namespace
