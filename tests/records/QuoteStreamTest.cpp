// The test quote server's made-up market as the client holds it: however far the last
// price walks, no bid of the order book stands at or above its best ask, and a symbol's
// level 1 carries the day's volume from its first message on; the market makers' open
// quotes never cross either.
#include "tools/testserver/QuoteStream.h"
#include "tools/testserver/ScriptedBook.h"

#include "net/quote/CSocketQuoteServer.h"
#include "records/IssueInfo.h"
#include "records/QuoteDecoders.h"
#include "records/depth/CArcaQuote.h"
#include "records/depth/CISLDQuote.h"
#include "records/depth/CQuoteLst.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr int32_t kStreamBase = 1765700000;

// The client's quote decoders, with the stream's base time (quote message 9) given.
void InstallDecodersAt(int32_t base)
{
    InstallQuoteDecoders();
    g_QuoteServer.ProcessPackage(testpeer::PacketWriter::Quote(9).U32(base).Done().data());
}

// Every packet of a generated stream, in order, through the client's decoders.
void Apply(testpeer::Bytes stream)
{
    for (size_t at = 0; at + 2 <= stream.size();) {
        const size_t length = stream[at] | stream[at + 1] << 8;
        ASSERT_GE(length, 3u);
        g_QuoteServer.ProcessPackage(stream.data() + at);
        at += length;
    }
}

TEST(QuoteStreamBook, IsNeverCrossedWhileThePriceWalks)
{
    InstallDecodersAt(kStreamBase);
    for (const uint32_t seed : {20261214u, 7u, 99u}) {
        SCOPED_TRACE(seed);
        testserver::QuoteStream stream(seed);
        const std::string symbol = "QSB" + std::to_string(seed);
        int crossings = 0, bothSides = 0;
        for (int step = 0; step < 3000; ++step) {
            // Level 1 walks the last price; the book follows.
            Apply(stream.Next(symbol, 0, kStreamBase + step));
            Apply(stream.Next(symbol, 3, kStreamBase + step));
            const IssueInfo* record = GetIssueInfo(symbol, 0);
            ASSERT_NE(record, nullptr);
            const ISLDQuoteEntry* bid = record->orderBook[0].GetHead();
            const ISLDQuoteEntry* ask = record->orderBook[1].GetHead();
            if (!bid || !ask)
                continue;
            ++bothSides;
            if (bid->price >= ask->price - 1e-9)
                ++crossings;
        }
        EXPECT_GT(bothSides, 2000);
        EXPECT_EQ(crossings, 0);
    }
    UninstallQuoteDecoders();
}

// The best open quote of a market-maker side, or null.
const QuoteLstEntry* BestOpen(const CQuoteLst& side)
{
    for (const QuoteLstEntry* entry = side.GetHead(); entry; entry = entry->next)
        if (CQuoteLst::IsActive(entry))
            return entry;
    return nullptr;
}

TEST(QuoteStreamMarketMakers, NoMakerBidReachesAMakerAskWhileThePriceWalks)
{
    InstallDecodersAt(kStreamBase);
    for (const uint32_t seed : {20261215u, 11u}) {
        SCOPED_TRACE(seed);
        testserver::QuoteStream stream(seed);
        const std::string symbol = "QSM" + std::to_string(seed);
        // A maker quoted outside the stream (a seeded book), a dollar over the last.
        Apply(stream.Next(symbol, 0, kStreamBase));
        testserver::ScriptedBook book;
        book.makers.push_back({"UBSS", 'B', GetIssueInfo(symbol, 0)->last + 1.0, 700});
        ASSERT_TRUE(stream.SeedBook(symbol, book));
        Apply(stream.Snapshot(symbol, 1, kStreamBase));
        int crossings = 0, bothSides = 0;
        for (int step = 0; step < 3000; ++step) {
            Apply(stream.Next(symbol, 0, kStreamBase + step));
            Apply(stream.Next(symbol, 1, kStreamBase + step));
            const IssueInfo* record = GetIssueInfo(symbol, 0);
            ASSERT_NE(record, nullptr);
            const QuoteLstEntry* bid = BestOpen(record->marketMakers[0]);
            const QuoteLstEntry* ask = BestOpen(record->marketMakers[1]);
            if (!bid || !ask)
                continue;
            ++bothSides;
            if (bid->price >= ask->price - 1e-9)
                ++crossings;
        }
        EXPECT_GT(bothSides, 2000);
        EXPECT_EQ(crossings, 0);
    }
    UninstallQuoteDecoders();
}

// The best price of one side of a symbol's merged book (open market makers, orders,
// levels), or 0 when the side is empty.
double BestOf(const IssueInfo& r, int side)
{
    double best = 0;
    const auto take = [&](double price) {
        if (best == 0 || (side == 0 ? price > best : price < best))
            best = price;
    };
    if (const QuoteLstEntry* maker = BestOpen(r.marketMakers[side]))
        take(maker->price);
    if (const ISLDQuoteEntry* order = r.orderBook[side].GetHead())
        take(order->price);
    if (const ArcaQuoteEntry* level = r.levelBook[side].GetHead())
        take(level->Price());
    return best;
}

// A demo book seeded into the stream follows the walk, whatever kinds move the price: as
// quiet subscriptions take turns, and as a busy feed that sends no market makers. No bid
// of the merged book ever reaches one of its asks, and none stands over the inside the
// stream quotes.
TEST(QuoteStreamDemoBook, FollowsTheWalkAndNeverCrosses)
{
    InstallDecodersAt(kStreamBase);
    const struct
    {
        const char* symbol;
        std::vector<int> kinds; // taken in turn
    } feeds[] = {{"QSDQUIET", {0, 1, 3, 6}}, {"QSDBUSY", {0, 0, 0, 2, 3}}};
    for (const auto& feed : feeds) {
        SCOPED_TRACE(feed.symbol);
        testserver::QuoteStream stream(3);
        const std::string symbol = feed.symbol;
        Apply(stream.Next(symbol, 0, kStreamBase));
        const testserver::ScriptedBook demo = testserver::ScriptedBook::Demo(stream.Inside(symbol).last);
        ASSERT_TRUE(stream.SeedBook(symbol, demo));
        EXPECT_FALSE(stream.SeedBook(symbol, demo));
        for (int kind : {1, 3, 6})
            Apply(stream.Snapshot(symbol, kind, kStreamBase));
        const IssueInfo* r = GetIssueInfo(symbol, 0);
        ASSERT_NE(r, nullptr);
        ASSERT_NE(r->orderBook[1].GetHead(), nullptr);
        const double start = stream.Inside(symbol).last;
        double farthest = 0;
        int crossed = 0, overInside = 0;
        for (int step = 0; step < 60000; ++step) {
            Apply(stream.Next(symbol, feed.kinds[static_cast<size_t>(step) % feed.kinds.size()], kStreamBase + step));
            const testserver::InsideQuote inside = stream.Inside(symbol);
            farthest = std::max(farthest, std::fabs(inside.last - start));
            const double bid = BestOf(*r, 0), ask = BestOf(*r, 1);
            crossed += bid != 0 && ask != 0 && bid >= ask - 1e-9 ? 1 : 0;
            overInside += (bid != 0 && bid > inside.bid + 1e-9) || (ask != 0 && ask < inside.ask - 1e-9) ? 1 : 0;
        }
        EXPECT_GE(farthest, 1.0);
        EXPECT_EQ(crossed, 0);
        EXPECT_EQ(overInside, 0);
    }
    UninstallQuoteDecoders();
}

// The generator's batch path (a symbol's state kept, messages appended) sends what
// one message at a time would, kind by kind.
TEST(QuoteStreamAppend, BuildsTheSameStreamAsOneMessageAtATime)
{
    constexpr int32_t kStreamBase = 1765700000;
    testserver::QuoteStream single(5), batched(5);
    testpeer::Bytes expected, batch;
    const std::string symbols[] = {"QSA1", "QSA2", "QSA3"};
    for (int step = 0; step < 3000; ++step) {
        const std::string& symbol = symbols[step % 3];
        const int kind = std::array{0, 1, 2, 3, 6}[static_cast<size_t>(step / 3 % 5)];
        const testpeer::Bytes packet = single.Next(symbol, kind, kStreamBase + step);
        expected.insert(expected.end(), packet.begin(), packet.end());
        if (step % 2)
            batched.Append(batch, symbol, kind, kStreamBase + step);
        else
            batched.Append(batch, batched.State(symbol), kind, kStreamBase + step);
    }
    EXPECT_EQ(batch.size(), expected.size());
    EXPECT_TRUE(batch == expected);
}

TEST(QuoteStreamLevel1, CarriesTheDaysVolumeFromTheFirstMessage)
{
    InstallDecodersAt(kStreamBase);
    testserver::QuoteStream stream;
    for (const char* symbol : {"QSV1", "QSV2", "QSV3"}) {
        SCOPED_TRACE(symbol);
        Apply(stream.Next(symbol, 0, kStreamBase));
        const IssueInfo* record = GetIssueInfo(symbol, 0);
        ASSERT_NE(record, nullptr);
        EXPECT_GE(record->volume, 100000);
        EXPECT_EQ(record->volume % 100, 0);
    }
    UninstallQuoteDecoders();
}

// A first print subscription's list (the opening prints) carries the sizes of the quote
// each print traded against, as its live message did.
TEST(QuoteStreamPrints, TheOpeningListCarriesEachPrintsQuoteSizes)
{
    InstallDecodersAt(kStreamBase);
    testserver::QuoteStream stream;
    const std::string symbol = "QSP";
    stream.SeedPrints(symbol, 20, kStreamBase);
    Apply(stream.Next(symbol, 0, kStreamBase)); // the client's record
    for (int i = 0; i < 10; ++i)
        Apply(stream.Next(symbol, 2, kStreamBase + i));
    IssueInfo* record = GetIssueInfo(symbol.c_str(), 0);
    ASSERT_NE(record, nullptr);
    using Sizes = std::vector<std::array<int32_t, 3>>;
    const auto sizes = [&] {
        Sizes held;
        for (const TradePrint* p = record->OldestPrint(); p; p = p->next)
            held.push_back({p->size, p->bidSize, p->askSize});
        return held;
    };
    const Sizes live = sizes();
    ASSERT_EQ(live.size(), 10u);
    record->ClearTradePrints();
    Apply(stream.Snapshot(symbol, 2, kStreamBase + 10));
    const Sizes opening = sizes();
    ASSERT_EQ(opening.size(), 30u);
    EXPECT_EQ(Sizes(opening.end() - 10, opening.end()), live);
    EXPECT_TRUE(std::any_of(opening.begin(), opening.begin() + 20,
                            [](const auto& p) { return p[1] != 100 || p[2] != 100; }));
    UninstallQuoteDecoders();
}

// The day's high and low in the client's record follow the walk: level 1 carries a new
// one whenever the last price has set it, whatever kind of message moved the price.
TEST(QuoteStreamLevel1, CarriesEachNewHighAndLow)
{
    InstallDecodersAt(kStreamBase);
    testserver::QuoteStream stream;
    const std::string symbol = "QSH";
    testserver::QuoteStream::Symbol& state = stream.State(symbol);
    const int64_t open = state.cents;
    for (int step = 0; step < 20000; ++step) {
        Apply(stream.Next(symbol, step % 2 == 0 ? 0 : 2, kStreamBase));
        if (step % 2 == 0) {
            const IssueInfo* record = GetIssueInfo(symbol, 0);
            ASSERT_NE(record, nullptr);
            ASSERT_DOUBLE_EQ(record->high, double(state.high) / 100) << step;
            ASSERT_DOUBLE_EQ(record->low, double(state.low) / 100) << step;
        }
    }
    EXPECT_GT(state.high, open);
    EXPECT_LT(state.low, open);
    UninstallQuoteDecoders();
}

// At a million messages a second a symbol walks millions of cents a minute: the last
// price stays within a tenth of the open (and a step of it), and still moves.
TEST(QuoteStreamWalk, StaysNearTheOpenOverMillionsOfSteps)
{
    testserver::QuoteStream stream;
    // A cheap symbol: a band of a few dollars, which a free walk leaves within the run.
    testserver::QuoteStream::Symbol* cheap = nullptr;
    for (int n = 0; !cheap || cheap->cents > 2000; ++n)
        cheap = &stream.State("QSW" + std::to_string(n));
    testserver::QuoteStream::Symbol& state = *cheap;
    const int64_t open = state.cents, band = std::max<int64_t>(10, open / 10);
    int64_t low = open, high = open;
    testpeer::Bytes batch;
    for (int step = 0; step < 1000000; ++step) {
        batch.clear();
        stream.Append(batch, state, 0, 0);
        low = std::min(low, state.cents);
        high = std::max(high, state.cents);
    }
    EXPECT_GE(low, open - band - 1);
    EXPECT_LE(high, open + band + 1);
    EXPECT_GT(high - low, band);
}

} // namespace
