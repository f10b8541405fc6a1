// Option data of the quote connection (35 and 36) on single messages: series, quotes,
// exchange quotes and terms, the messages read no further; and the option record's
// request 1026, subscriptions and strike table.
#include "records/OptionDecoders.h"

#include "core/time/MarketTimer.h"
#include "core/time/TimeHelper.h"
#include "net/codec/CPkgBuff.h"
#include "net/quote/CSocketQuoteServer.h"
#include "records/IssueInfo.h"
#include "records/OptInfo.h"
#include "records/ReferenceDecoders.h"
#include "tests/records/LocalDates.h"
#include "tests/support/FakeClock.h"
#include "tools/testserver/PeerPacket.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

namespace {

using testpeer::Bytes;
using testpeer::PacketReader;
using testpeer::PacketWriter;

// 35/0 with one definition of the underlying: class letter, year code, contract size
// and the 26 values 100, 101, ... coded each against the one before.
Bytes Series(const std::string& underlying, const std::vector<std::string>& names, char yearCode = 0)
{
    PacketWriter w = PacketWriter::Quote(35);
    w.U8(0).Str(underlying).U8(static_cast<uint8_t>(names.size()));
    for (const std::string& name : names) {
        w.Str(name).U8('Q').U8(static_cast<uint8_t>(yearCode)).U16(100);
        // Starts from 0 again for each name: the first value is coded as 100 against 0, the
        // following ones as a step of 1.
        int32_t base = 0;
        for (int i = 0; i < 26; ++i) {
            w.RelIntWide(base, 100 + i);
            base = 100 + i;
        }
    }
    return w.Done();
}

// The packet without its last `n` bytes.
Bytes Cut(Bytes packet, size_t n)
{
    packet.resize(packet.size() - n);
    // The length in front is set to the shortened size, low byte first. The packet is then
    // consistent in itself, and it is the fields that run out.
    packet[0] = static_cast<uint8_t>(packet.size());
    packet[1] = static_cast<uint8_t>(packet.size() >> 8);
    return packet;
}

// The option screens have separate listener lists, and each writes its own word into calls. A test
// can so check which of them a message reaches and in what order.
class OptionDecoders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallReferenceDecoders();
        OptionScreens& screens = GetOptionScreens();
        // The elements of a braced list are evaluated from left to right, so ids[0] to ids[4]
        // match the order in which TearDown removes them.
        ids = {screens.chainQuote.Add([this](const OptInfo& o, int mask) { calls.push_back("chain " + std::string(o.symbol) + " " + std::to_string(mask)); }),
               screens.positionQuote.Add([this](const OptInfo& o) { calls.push_back("position " + std::string(o.symbol)); }),
               screens.strategyQuote.Add([this](const OptInfo&, int) { calls.push_back("strategy"); }),
               screens.tradeQuote.Add([this](const OptInfo&, int) { calls.push_back("trade"); }),
               screens.exchangeQuotes.Add([this](const OptInfo& o) { calls.push_back("exchanges " + std::string(o.symbol)); })};
    }
    void TearDown() override
    {
        OptionScreens& screens = GetOptionScreens();
        // The listeners capture this fixture while the screens object lives on, so they may not
        // outlast the test.
        screens.chainQuote.Remove(ids[0]);
        screens.positionQuote.Remove(ids[1]);
        screens.strategyQuote.Remove(ids[2]);
        screens.tradeQuote.Remove(ids[3]);
        screens.exchangeQuotes.Remove(ids[4]);
        UninstallReferenceDecoders();
        // The records live in a global store; a series left over would let a later test make
        // options it should not be able to make.
        FreeAllOptInfos();
    }

    static void Feed(Bytes packet) { g_QuoteServer.ProcessPackage(packet.data()); }

    std::vector<int> ids;
    std::vector<std::string> calls;
};

TEST_F(OptionDecoders, SeriesThenQuotesMakeParsedOptions)
{
    FakeClock clock(LocalDate(2026, 11, 10)); // November: March is next year
    // Must come before the first quote: the expiry is worked out from the month letter and today's
    // date. With year code 0, the letter C in November 2026 gives March 2027.
    GetMarketTimer().SetServerNow(clock.Now());
    Feed(Series("OPX", {"OPX\\26C150", "OPX\\26O150"}));
    const OptSeriesDef* series = GetOptSeriesDef("OPX\\26C150", "", 0);
    ASSERT_NE(series, nullptr);
    EXPECT_STREQ(series->underlying, "OPX");
    EXPECT_EQ(series->classLetter, 'Q');
    EXPECT_EQ(series->contractSize, 100);
    EXPECT_EQ(series->values[0], 100);
    // 0 + 100 and then 25 steps of 1 give 125. A reader that lost the running base would be wrong
    // here first.
    EXPECT_EQ(series->values[25], 125);
    EXPECT_EQ(IsSeriesKnown("OPX"), 1);

    // The quote server names options with '+' in front; the record keeps it without.
    double base = 0;
    Feed(PacketWriter::Quote(35)
             .U8(1)
             .Str("+OPX\\26C150")
             .U8(0x01 | 0x04 | 0x08 | 0x10 | 0x20 | 0x40 | 0x80)
             .U8(0x01 | 0x02 | 0x04 | 0x08 | 0x40 | 0x80) // high, low, last, volume; previous close, open interest
             .RelPrice(base, 2.10)
             .CompactQty(30)
             .U8('C')
             .RelPrice(base, 2.00)
             .CompactQty(20)
             .U8('P')
             .RelPrice(base, 2.50)
             .RelPrice(base, 1.80)
             .RelPrice(base, 2.05)
             .CompactQty(1500)
             .RelPrice(base, 1.95)
             .CompactQty(700)
             .Done());
    // In the first mask byte, the six bits 0x04 to 0x80 stand for price, size and exchange of the
    // ask and then of the bid. The bit 0x01 says that a second mask byte follows, with the fields
    // listed there.
    OptInfo* call = GetOptInfo("OPX\\26C150", 0);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(DateOf(call->expiry), "2027-03-19 00:00 wd5");
    EXPECT_EQ(call->contractSize, 100);
    EXPECT_DOUBLE_EQ(call->ask, 2.10);
    EXPECT_EQ(call->askSize, 30);
    EXPECT_EQ(call->askExchange, 'C');
    EXPECT_DOUBLE_EQ(call->bid, 2.00);
    EXPECT_EQ(call->bidSize, 20);
    EXPECT_EQ(call->bidExchange, 'P');
    EXPECT_DOUBLE_EQ(call->high, 2.50);
    EXPECT_DOUBLE_EQ(call->low, 1.80);
    EXPECT_DOUBLE_EQ(call->last, 2.05);
    EXPECT_EQ(call->volume, 1500);
    EXPECT_DOUBLE_EQ(call->prevClose, 1.95);
    EXPECT_EQ(call->openInterest, 700);
    // The mask handed on is built from both bytes: the first, 0xFD, is the low half and the
    // second, 0xCF, the high half. One quote reaches four lists, the chain first.
    EXPECT_EQ(calls, (std::vector<std::string>{"chain OPX\\26C150 " + std::to_string(0xCFFD), "position OPX\\26C150",
                                               "strategy", "trade"}));

    // Without bit 0x01 no second mask byte is read: the next byte is the ask.
    calls.clear();
    // Prices are coded against the one before, starting from 0 in a new packet, so the base has to
    // be set back.
    base = 0;
    Feed(PacketWriter::Quote(36).U8(1).Str("OPX\\26O150").U8(0x04).RelPrice(base, 3.40).Done());
    OptInfo* put = GetOptInfo("OPX\\26O150", 0);
    ASSERT_NE(put, nullptr);
    EXPECT_DOUBLE_EQ(put->ask, 3.40);
    EXPECT_EQ(put->IsCall(), 0);
    // A quote in message 36 is read like one in 35. With a single mask byte the mask handed on is
    // just 4.
    EXPECT_EQ(calls.front(), "chain OPX\\26O150 4");

    // A symbol of no known series makes no record and tells nobody.
    calls.clear();
    Feed(PacketWriter::Quote(35).U8(1).Str("ZZZ\\26C150").U8(0x04).RelPrice(base, 1).Done());
    EXPECT_EQ(GetOptInfo("ZZZ\\26C150", 0), nullptr);
    EXPECT_TRUE(calls.empty());
}

TEST_F(OptionDecoders, ExchangeQuotesAndTerms)
{
    // The series has to come first, since a quote for a symbol of no known series makes no record,
    // as the test above shows.
    Feed(Series("EXQ", {"EXQ\\26A50"}));
    double base = 0;
    PacketWriter w = PacketWriter::Quote(36);
    // Three exchanges follow. Each gives its letter, a condition, the ask with its size and then
    // the bid with its size.
    w.U8(2).Str("EXQ\\26A50").U8(3);
    w.U8('A').U8('r').RelPrice(base, 1.30).CompactQty(10).RelPrice(base, 1.20).CompactQty(12);
    w.U8('C').U8(' ').RelPrice(base, 1.25).CompactQty(5).RelPrice(base, 1.22).CompactQty(4);
    w.U8('P').U8(' ').RelPrice(base, 1.40).CompactQty(0).RelPrice(base, 1.10).CompactQty(8); // no ask
    Feed(w.Done());
    const OptInfo* option = GetOptInfo("EXQ\\26A50", 0);
    ASSERT_NE(option, nullptr);
    std::string asks, bids;
    for (const OptExchQuote& q : option->quotes[0])
        asks += q.exchange;
    for (const OptExchQuote& q : option->quotes[1])
        bids += q.exchange;
    // Asks run from the lowest price up, C at 1.25 before A at 1.30; P has size 0 and gets no
    // entry. Bids run from the highest down: C 1.22, A 1.20, P 1.10.
    EXPECT_EQ(asks, "CA");
    EXPECT_EQ(bids, "CAP");
    EXPECT_EQ(option->quotes[0].back().condition, 'r');
    // One entry for the whole message, not one for each exchange.
    EXPECT_EQ(calls, std::vector<std::string>{"exchanges EXQ\\26A50"});

    // Terms of an option not seen before: made with the underlying given, nobody told.
    calls.clear();
    base = 0;
    // The terms bring their own underlying, so no series is needed. The strike is in thousandths,
    // 45000 for 45, and here the bid comes before the ask, the other way round than in a quote.
    Feed(PacketWriter::Quote(35)
             .U8(3)
             .Str("TRM\\26B45")
             .Str("TRM")
             .U32(45000)
             .U8('T')
             .U32(10)
             .U32(1900000000)
             .U32(321)
             .RelPrice(base, 0.95)
             .RelPrice(base, 1.05)
             .Done());
    const OptInfo* terms = GetOptInfo("TRM\\26B45", 0);
    ASSERT_NE(terms, nullptr);
    EXPECT_STREQ(terms->underlying, "TRM");
    EXPECT_EQ(terms->strike, 45000);
    EXPECT_EQ(terms->classLetter, 'T');
    EXPECT_EQ(terms->contractSize, 10);
    EXPECT_EQ(terms->expiry, 1900000000u);
    EXPECT_EQ(terms->openInterest, 321);
    EXPECT_DOUBLE_EQ(terms->bid, 0.95);
    EXPECT_DOUBLE_EQ(terms->ask, 1.05);
    EXPECT_TRUE(calls.empty());
}

TEST_F(OptionDecoders, OptionByRootAndMessagesReadNoFurther)
{
    // The fields are underlying, symbol, class letter, expiry, contract size and strike, with the
    // strike as the last four bytes.
    auto root = [](const std::string& underlying, const std::string& symbol) {
        return PacketWriter::Quote(36).U8(0).Str(underlying).Str(symbol).U8('R').U32(1800000000).U16(100).U32(12500).Done();
    };
    // The '+' in front is dropped, so the record is found under the plain symbol, as with quotes.
    Feed(root("ROO", "+ROO\\26C12"));
    OptInfo* option = GetOptInfo("ROO\\26C12", 0);
    ASSERT_NE(option, nullptr);
    EXPECT_STREQ(option->underlying, "ROO");
    EXPECT_EQ(option->classLetter, 'R');
    EXPECT_EQ(option->expiry, 1800000000u);
    EXPECT_EQ(option->contractSize, 100);
    EXPECT_EQ(option->strike, 12500);
    // The search takes the strike as a price: 12500 thousandths are 12.5. The last argument 1 asks
    // for the call.
    EXPECT_EQ(FindOptInfo("ROO", 1800000000u, 12.5, 1), option);

    // None of these packets may leave a record or call a listener. The cut root loses three of the
    // strike's four bytes, so it is dropped although the fields before it are complete. The cut
    // series loses only the end of its 26th value and is dropped as well.
    const struct
    {
        const char* name;
        Bytes packet;
    } ignored[] = {
        {"symbol shorter than 5", root("ABC", "ABC")},
        {"empty underlying", root("", "XYZ\\26C12")},
        {"sub-code 4", PacketWriter::Quote(35).U8(4).Str("NOP\\26C12").U8(0x04).U8(0x90).Done()},
        {"36 sub 4", PacketWriter::Quote(36).U8(4).Done()},
        {"cut root", Cut(root("CUT", "CUT\\26C12"), 3)},
        {"cut series", Cut(Series("CUS", {"CUS\\26C12"}), 1)},
    };
    for (const auto& c : ignored)
        Feed(c.packet);
    EXPECT_EQ(GetOptInfo("ABC", 0), nullptr);
    EXPECT_EQ(GetOptInfo("XYZ\\26C12", 0), nullptr);
    EXPECT_EQ(GetOptInfo("CUT\\26C12", 0), nullptr);
    EXPECT_EQ(IsSeriesKnown("CUS"), 0);
    // This covers the complete message at the top too: an option made by its root is stored
    // without telling the screens.
    EXPECT_TRUE(calls.empty());
}

TEST_F(OptionDecoders, OrderRequestCarriesTheTermsAndTheUnderlyingsPrice)
{
    IssueInfo* underlying = GetIssueInfo("REQ", 1);
    // Without a last price the request falls back on the bid, 12.345, which is sent in thousandths
    // as 12345.
    underlying->last = 0;
    underlying->bid = 12.345;
    // Makes the record from symbol and underlying alone, with no series. The terms are then filled
    // by hand, as the request carries them.
    OptInfo* option = GetOptInfoBySymbol("REQ\\26C15", "REQ");
    ASSERT_NE(option, nullptr);
    option->expiry = 1800000000;
    option->strike = 15000;
    option->contractSize = 100;

    uint8_t buffer[CPkgBuff::kMaxPacket];
    CPkgBuff packet;
    packet.Init(buffer, sizeof buffer);
    // The request holds the current time, so the test can only bracket it: the clock is read
    // before and after, with one second to spare on either side.
    const std::time_t before = GetMarketTimer().Now();
    ASSERT_EQ(option->BuildOptionRequest(packet), 1);
    const Bytes bytes(buffer, buffer + (buffer[0] | buffer[1] << 8));
    // Starts at byte 2, behind the length. The message number is two bytes here, whereas the quote
    // messages begin with a single byte.
    PacketReader r(bytes, 2);
    EXPECT_EQ(r.U16(), 1026);
    EXPECT_EQ(r.U8(), 1);
    EXPECT_EQ(r.Str(), "+REQ\\26C15");
    EXPECT_EQ(r.U32(), 1800000000u);
    EXPECT_EQ(r.U32(), 15000u);
    EXPECT_EQ(r.Str(), "REQ");
    EXPECT_EQ(r.U32(), 100u);
    const auto now = static_cast<std::time_t>(r.U32());
    EXPECT_GE(now, before - 1);
    EXPECT_LE(now, GetMarketTimer().Now() + 1);
    EXPECT_EQ(r.U32(), 12345u);
    EXPECT_TRUE(r.Ok());
    // Nothing may follow the price. The second half relies on this when it reads the price from
    // the end.
    EXPECT_EQ(r.Remaining(), 0u);

    // A last price is taken before the bid.
    underlying->last = 13.5;
    // The buffer is used again for the second request; the first was copied into bytes before.
    packet.Init(buffer, sizeof buffer);
    ASSERT_EQ(option->BuildOptionRequest(packet), 1);
    const Bytes second(buffer, buffer + (buffer[0] | buffer[1] << 8));
    // The price is the last four bytes: 13.5 is sent as 13500, although the bid of 12.345 is still
    // there.
    EXPECT_EQ(PacketReader(second, second.size() - 4).U32(), 13500u);
}

TEST_F(OptionDecoders, SubscriptionsUseThePlusSymbolAndTheStrikeTableIsSortedAndDistinct)
{
    // The server object is global, so its flags are kept here and put back once the subscriptions
    // have been checked.
    const uint32_t flags = g_QuoteServer.GetTraderFlags();
    g_QuoteServer.SetTraderFlags(CSocketQuoteServer::kRightOptions);
    OptInfo* option = GetOptInfoBySymbol("SUB\\26C10", "SUB");
    ASSERT_NE(option, nullptr);
    // The argument is a mask: bit 1 is the subscription kind 0 and bit 2 the kind 1, so 3 takes
    // both. Unsubscribe(2) then gives up kind 1 alone, and Unsubscribe(1) the rest.
    option->Subscribe(3);
    EXPECT_EQ(g_QuoteServer.GetReferenceCount("+SUB\\26C10", 0), 1u);
    EXPECT_EQ(g_QuoteServer.GetReferenceCount("+SUB\\26C10", 1), 1u);
    option->Unsubscribe(2);
    EXPECT_EQ(g_QuoteServer.GetReferenceCount("+SUB\\26C10", 0), 1u);
    EXPECT_EQ(g_QuoteServer.GetReferenceCount("+SUB\\26C10", 1), 0u);
    option->Unsubscribe(1);
    EXPECT_EQ(g_QuoteServer.GetReferenceCount("+SUB\\26C10", 0), 0u);
    g_QuoteServer.SetTraderFlags(flags);

    const struct
    {
        const char* symbol;
        uint32_t expiry;
        int32_t strike;
    } options[] = {
        {"STK\\26C15", 100, 15000}, {"STK\\26O15", 100, 15000}, {"STK\\26C10", 100, 10000},
        {"STK\\26C125", 100, 12500}, {"STK\\26D10", 200, 10000}, {"OTH\\26C5", 100, 5000},
    };
    for (const auto& o : options) {
        // The first three letters of the symbol are its underlying, so the last option belongs to
        // OTH and must not show up in the table of STK.
        OptInfo* record = GetOptInfoBySymbol(o.symbol, std::string(o.symbol).substr(0, 3));
        record->expiry = o.expiry;
        record->strike = o.strike;
    }
    BuildStrikeTable("STK");
    // The table goes from expiry to strikes. At expiry 100 the call and the put at 15000 give one
    // entry, and 15, 10, 12.5 in the order of arrival come out sorted. Expiry 200 has its own
    // list.
    EXPECT_EQ(GetStrikeTable(), (StrikeTable{{100, {10, 12.5, 15}}, {200, {10}}}));
    ClearStrikeTable();
    EXPECT_TRUE(GetStrikeTable().empty());
}

} // namespace
