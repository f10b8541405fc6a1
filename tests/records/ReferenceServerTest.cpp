// Reference data from the quote test server through the real connection and decoders:
// an option chain for an underlying, news with the request for the stories the client
// lacks, top lists, fundamentals and high/low events.
#include "net/quote/CSocketQuoteServer.h"
#include "records/IssueInfo.h"
#include "records/IssueLists.h"
#include "records/NewsObj.h"
#include "records/OptInfo.h"
#include "records/RecordLayer.h"
#include "records/ReferenceDecoders.h"
#include "records/watchInfo.h"
#include "tests/net/AliceSeed.h"
#include "tests/net/LogonFixture.h"
#include "tools/testserver/OrderTestServer.h"
#include "tools/testserver/QuoteTestServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

class ReferenceServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallRecordLayer();
        ASSERT_TRUE(order.Listen());
        ASSERT_TRUE(quote.Listen());
        order.SetQuoteServerPort(quote.Port());
        env.WriteSettings("127.0.0.1|" + std::to_string(order.Port()) + "|0|127.0.0.1|" + std::to_string(quote.Port()), 0);
        env.StartLogon("alice", "alice1", order.Port());
        ASSERT_TRUE(WaitUntil([] { return g_QuoteServer.IsLoggedOn(); }));
        savedFlags = g_QuoteServer.GetTraderFlags();
        g_QuoteServer.SetTraderFlags(savedFlags | CSocketQuoteServer::kRightNews | CSocketQuoteServer::kRightOptions);
    }

    void TearDown() override
    {
        // Let go of every subscription the test took: the client keeps them across a
        // logon and would send them to the next test's server.
        std::vector<std::pair<std::string, int>> taken;
        g_QuoteServer.ForEachSubscription([&](const std::string& symbol, int kind, int count) {
            for (int i = 0; i < count; ++i)
                taken.emplace_back(symbol, kind);
        });
        for (const auto& [symbol, kind] : taken)
            g_QuoteServer.Unsubscribe(symbol, kind);
        g_QuoteServer.SetTraderFlags(savedFlags);
        UninstallRecordLayer();
        FreeAllOptInfos();
        FreeAllNewsObjs();
        FreeAllWatchInfos();
    }

    LogonEnvironment env;
    testserver::OrderTestServer order{AliceSeed()};
    testserver::QuoteTestServer quote{AliceSeed()};
    uint32_t savedFlags = 0;
};

TEST_F(ReferenceServer, AnOptionChainArrivesForItsUnderlying)
{
    testserver::ReferenceData::Chain chain;
    chain.series = {{"CHN\\26C150", 'Q', 0, 100}, {"CHN\\26O150", 'Q', 0, 100}};
    testserver::ReferenceData::Option call{"CHN\\26C150", 2.00, 2.10, 2.05, 20, 30, 1500, 700, {}};
    call.exchanges = {{'C', {2.00, 2.10}}, {'A', {1.95, 2.15}}};
    chain.options = {call, {"CHN\\26O150", 3.30, 3.40, 3.35, 5, 6, 90, 12, {}}};
    quote.Reference().chains["CHN"] = chain;

    g_QuoteServer.Subscribe("CHN", 5);
    ASSERT_TRUE(WaitUntil([] {
        const OptInfo* put = GetOptInfo("CHN\\26O150", 0);
        return put && put->openInterest == 12;
    }));
    const OptInfo* c = GetOptInfo("CHN\\26C150", 0);
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->underlying, "CHN");
    EXPECT_EQ(c->contractSize, 100);
    EXPECT_EQ(c->classLetter, 'Q');
    EXPECT_EQ(c->IsCall(), 1);
    EXPECT_DOUBLE_EQ(c->bid, 2.00);
    EXPECT_DOUBLE_EQ(c->ask, 2.10);
    EXPECT_DOUBLE_EQ(c->last, 2.05);
    EXPECT_EQ(c->volume, 1500);
    EXPECT_EQ(c->openInterest, 700);
    // The expiry is the third Friday of March, at midnight.
    const std::time_t expiry = c->expiry;
    std::tm day{};
    localtime_r(&expiry, &day);
    EXPECT_EQ(day.tm_mon, 2);
    EXPECT_EQ(day.tm_wday, 5);
    EXPECT_GE(day.tm_mday, 15);
    EXPECT_LE(day.tm_mday, 21);
    EXPECT_EQ(day.tm_hour, 0);
    ASSERT_EQ(c->quotes[0].size(), 2u);
    EXPECT_EQ(c->quotes[0].front().exchange, 'C'); // lowest ask first
    EXPECT_EQ(c->quotes[1].front().exchange, 'C'); // highest bid first
    EXPECT_EQ(FindOptInfo("CHN", c->expiry, 150, 0), nullptr); // strikes come with the terms
    BuildStrikeTable("CHN");
    EXPECT_EQ(GetStrikeTable().size(), 1u);
}

TEST_F(ReferenceServer, NewsAsksForTheStoriesItLacks)
{
    const std::string longText(2500, 'n');
    quote.Reference().stories = {
        {11, {1772719623, 9, "Widgets upgraded", "WID", "Analysts like widgets."}},
        {12, {1772719624, 15, "Gadgets pay more", "GAD", longText}},
        {13, {1772719625, 1, "Held already", "HLD", "old"}},
    };
    GetNewsObj(13, 1); // the client holds this one
    ASSERT_EQ(g_QuoteServer.SubscribeMarket(1), 1);
    ASSERT_TRUE(WaitUntil([] {
        const NewsObj* story = GetNewsObj(12, 0);
        return story && story->Text() && std::string(story->Text()).size() == 2500;
    }));
    ASSERT_EQ(quote.StoryRequests().size(), 1u);
    EXPECT_EQ(quote.StoryRequests()[0], (std::vector<uint32_t>{11, 12}));
    ASSERT_TRUE(WaitUntil([] {
        const NewsObj* story = GetNewsObj(11, 0);
        return story && story->Text();
    }));
    const NewsObj* first = GetNewsObj(11, 0);
    EXPECT_STREQ(first->headline, "Widgets upgraded");
    EXPECT_EQ(first->GetCategoryName(), "Upgrade");
    EXPECT_STREQ(first->Text(), "Analysts like widgets.");
    EXPECT_EQ(GetNewsObj(12, 0)->GetCategoryName(), "Dividends");
    EXPECT_EQ(GetNewsObj(13, 0)->Text(), nullptr);
}

TEST_F(ReferenceServer, TopListsFundamentalsAndHighLows)
{
    testserver::ReferenceData& data = quote.Reference();
    data.topLists[{0, 1}] = {"ACT1", "ACT2"};
    data.topLists[{2, 6}] = {"LOSS1"};
    data.fundamentals["FUND"] = {"Fund Corp", 12.5, 90000, 80, 40, 61.5};
    data.highLows = {{"HIGH1", 3, 1, 1000}, {"DAY1", 1, 1, 1001}};

    g_QuoteServer.SubscribeMarket(0);
    g_QuoteServer.SubscribeMarket(2);
    g_QuoteServer.Subscribe("FUND", 0);
    ASSERT_TRUE(WaitUntil([] { return GetWatchInfo("HIGH1", 0) != nullptr; }));
    ASSERT_TRUE(WaitUntil([] {
        const IssueInfo* r = GetIssueInfo("FUND", 0);
        return r && r->vwap == 61.5;
    }));
    ASSERT_TRUE(WaitUntil([] { return std::string((*GetIssueLists().GetTopList(2, 6))[0]) == "LOSS1"; }));
    EXPECT_STREQ((*GetIssueLists().GetTopList(0, 1))[1], "ACT2");
    EXPECT_STREQ(GetIssueInfo("FUND", 0)->companyName, "Fund Corp");
    EXPECT_EQ(GetWatchInfo("DAY1", 0), nullptr);

    // A scripted event goes out only to a subscriber.
    ASSERT_TRUE(quote.SendIfSubscribed("", 2, testserver::ReferenceData::HighLowEvent({"LOW1", 4, 1, 1002})));
    ASSERT_TRUE(WaitUntil([] { return GetWatchInfo("LOW1", 0) != nullptr; }));
    EXPECT_EQ(GetWatchInfo("LOW1", 0)->type, watchInfo::kYearLow);
    g_QuoteServer.Unsubscribe("FUND", 0);
    g_QuoteServer.UnsubscribeMarket(0);
    g_QuoteServer.UnsubscribeMarket(2);
}

// A ticker that starts to show a symbol whose level 1 another screen holds already sends
// no subscription the server could answer with the symbol's scripted events: while the
// market-wide high/low subscription stands, the stream's new day highs and lows of the
// scripted symbols go out as events too, stamped with the server's time.
TEST_F(ReferenceServer, TheScriptedSymbolsNewDayHighsAndLowsAreEventsToo)
{
    quote.Reference().highLowEvents = {{"HLW", 2, 1, 1000}};
    std::vector<watchInfo> events;
    const auto listener = GetHighLowScreens().tickerEvent.Add([&](const watchInfo& event) {
        if (std::string(event.symbol) == "HLW")
            events.push_back(event);
    });
    g_QuoteServer.Subscribe("HLW", 0);
    g_QuoteServer.Subscribe("HLX", 0);
    ASSERT_TRUE(WaitUntil([&] { return quote.IsSubscribed("HLW", 0) && quote.IsSubscribed("HLX", 0); }));
    g_QuoteServer.SubscribeMarket(2);
    ASSERT_TRUE(WaitUntil([&] { return events.size() == 1; }));
    const std::time_t sent = std::time(nullptr);
    quote.SendGenerated(1000);
    const bool more = WaitUntil([&] { return events.size() >= 3; });
    GetHighLowScreens().tickerEvent.Remove(listener);
    g_QuoteServer.Unsubscribe("HLW", 0);
    g_QuoteServer.Unsubscribe("HLX", 0);
    g_QuoteServer.UnsubscribeMarket(2);
    ASSERT_TRUE(more);
    for (size_t i = 1; i < events.size(); ++i) {
        EXPECT_TRUE(events[i].type == watchInfo::kDayHigh || events[i].type == watchInfo::kDayLow);
        EXPECT_GE(static_cast<std::time_t>(events[i].time), sent - 5);
    }
    const IssueInfo* hlx = GetIssueInfo("HLX", 0);
    ASSERT_NE(hlx, nullptr);
    EXPECT_NE(hlx->high, hlx->low); // HLX walked too, and sent no events
}

// The demo data of the day the server runs, around DEMO's price: a 52-week range about
// the price, dividend dates to come, option expiries to come with their year, month and
// day in the symbol and strikes about the price, written after the date, news and events of the hour before.
TEST(DemoReferenceData, IsDatedAndPricedAroundItsDay)
{
    const struct
    {
        std::time_t now;
        double price;
    } days[] = {
        {1797415200, 171.0}, // 16 December 2026, 10:00 UTC
        {1773964800, 8.0},   // 20 March 2026, an expiry day
        {1798884000, 44.0},  // 2 January 2027
        {testserver::kDemoDay, 44.0},
    };
    for (const auto& day : days) {
        SCOPED_TRACE(day.now);
        const testserver::ReferenceData data = testserver::DemoReferenceData(day.now, day.price);
        const testserver::ReferenceData::Fundamentals& f = data.fundamentals.at("DEMO");
        EXPECT_GT(f.high52, day.price * 1.1);
        EXPECT_LT(f.high52, day.price * 1.6);
        EXPECT_LT(f.low52, day.price * 0.9);
        EXPECT_GT(f.low52, day.price * 0.5);
        std::tm today{};
        gmtime_r(&day.now, &today);
        const uint32_t date = static_cast<uint32_t>((today.tm_year + 1900) * 10000 + (today.tm_mon + 1) * 100 + today.tm_mday);
        EXPECT_GT(f.payDate, date);
        EXPECT_GT(f.exDividendDate, date);
        EXPECT_LT(f.exDividendDate, f.payDate);
        // The shipped settings' sample listed last, whatever the day.
        std::vector<testserver::ReferenceData::Option> options = data.chains.at("DEMO").options;
        ASSERT_EQ(options.size(), 13u);
        EXPECT_EQ(options.back().symbol, "DEMO\\30A18\\20.0");
        options.pop_back();
        for (const auto& option : options) {
            SCOPED_TRACE(option.symbol);
            const std::time_t expiry = option.expiry;
            EXPECT_GT(expiry, day.now + 12 * 3600);
            EXPECT_LT(expiry, day.now + 130 * 24 * 3600);
            std::tm at{};
            gmtime_r(&expiry, &at);
            EXPECT_EQ(at.tm_wday, 5);
            EXPECT_GE(at.tm_mday, 15);
            EXPECT_LE(at.tm_mday, 21);
            char year[12];
            std::snprintf(year, sizeof year, "%02d", at.tm_year % 100);
            // Root, backslash, year, month letter, day, backslash, strike.
            const std::string symbol = option.symbol;
            ASSERT_GT(symbol.size(), 12u);
            EXPECT_EQ(symbol.substr(0, 5), "DEMO\\");
            EXPECT_EQ(symbol.substr(5, 2), year);
            const bool call = symbol[7] < 'M';
            EXPECT_EQ((symbol[7] - (call ? 'A' : 'M')), at.tm_mon);
            EXPECT_EQ(std::stoi(symbol.substr(8, 2)), at.tm_mday);
            EXPECT_EQ(symbol[10], '\\');
            const double strike = option.strike / 1000.0;
            EXPECT_EQ(symbol.substr(11), std::to_string(option.strike / 1000) + ".0");
            EXPECT_EQ(std::stod(symbol.substr(11)), strike);
            EXPECT_LT(std::fabs(strike - day.price), std::max(7.5, day.price * 0.1));
            EXPECT_GE(option.last + 1e-9, call ? day.price - strike : strike - day.price);
            EXPECT_LT(option.bid, option.ask);
        }
        for (const auto& [id, story] : data.stories) {
            EXPECT_LE(story.time, day.now);
            EXPECT_GT(story.time, day.now - 3600);
        }
        for (const auto* list : {&data.highLows, &data.highLowEvents})
            for (const auto& event : *list) {
                EXPECT_LE(event.time, day.now);
                EXPECT_GT(event.time, day.now - 3600);
            }
    }
}

// The option row of the shipped settings' first market watch shows figures on any day the
// demo servers run: the demo chain lists it whatever the day and DEMO's price.
TEST(DemoReferenceData, ListsTheShippedSampleOptionOnAnyDay)
{
    std::ifstream in(VARENTA_SHIPPED_SETTINGS, std::ios::binary);
    const std::string settings((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = settings.find("secsym=\"+");
    ASSERT_NE(at, std::string::npos) << "the shipped settings list no option";
    const size_t from = at + 9;
    const std::string option = settings.substr(from, settings.find('"', from) - from);
    for (const std::time_t day : {testserver::kDemoDay, std::time_t{1797415200}, std::time_t{1798884000}, std::time_t{1893456000}}) {
        for (const double price : {8.0, 44.0, 171.0}) {
            SCOPED_TRACE(option + " on " + std::to_string(day) + " at " + std::to_string(price));
            const testserver::ReferenceData data = testserver::DemoReferenceData(day, price);
            const testserver::ReferenceData::Option* listed = data.FindOption(option);
            ASSERT_NE(listed, nullptr);
            EXPECT_GT(listed->bid, 0);
            EXPECT_LT(listed->bid, listed->ask);
            EXPECT_EQ(data.OptionMessages(option).size(), 2u); // its terms and its quote
        }
    }
}

namespace {

double Intrinsic(const testserver::ReferenceData::Option& option, double underlying)
{
    const double strike = option.strike / 1000.0;
    const bool call = option.symbol[7] < 'M';
    return std::max(0.0, call ? underlying - strike : strike - underlying);
}

} // namespace

// DEMO's chain priced from DEMO's price half an hour a tick, over six days of a walk of
// quarters up and down with stretches where DEMO stands still: no bid is ever below
// what exercising gives, no ask holds more time value than a tenth of DEMO's price,
// each strike's quote moves with at least a third of DEMO's moves, and while DEMO
// stands still no quote rises (only time passes).
TEST(DemoReferenceData, OptionQuotesFollowTheirUnderlyingOverADrivenClock)
{
    testserver::ReferenceData data = testserver::DemoReferenceData(testserver::kDemoDay, 121.5);
    std::vector<double> path;
    double price = 121.5;
    for (int leg = 0; leg < 6; ++leg) {
        const double step = leg % 2 ? -0.25 : 0.25;
        for (int i = 0; i < 24; ++i)
            path.push_back(price += step);
        for (int i = 0; i < 24; ++i)
            path.push_back(price); // standing still
    }
    std::time_t now = testserver::kDemoDay;
    double before = 121.5;
    std::map<std::string, int> moves;
    int moving = 0;
    for (size_t tick = 0; tick < path.size(); ++tick) {
        now += 1800;
        moving += path[tick] != before ? 1 : 0;
        const double underlying = path[tick];
        for (testserver::ReferenceData::Option& option : data.chains.at("DEMO").options) {
            SCOPED_TRACE(option.symbol + " tick " + std::to_string(tick) + " at " + std::to_string(underlying));
            const double bid = option.bid, ask = option.ask;
            const bool changed = testserver::ReferenceData::PriceFromUnderlying(option, underlying, now);
            const double intrinsic = Intrinsic(option, underlying);
            EXPECT_GE(option.bid + 1e-9, intrinsic);
            EXPECT_LE(option.ask, intrinsic + 0.1 * underlying);
            EXPECT_LT(option.bid, option.ask);
            if (underlying == before) {
                EXPECT_LE(option.bid, bid);
                EXPECT_LE(option.ask, ask);
            } else if (changed) {
                ++moves[option.symbol];
            }
        }
        before = underlying;
    }
    for (const testserver::ReferenceData::Option& option : data.chains.at("DEMO").options)
        EXPECT_GT(moves[option.symbol], moving / 3) << option.symbol << " of " << moving;
}

// The client watches DEMO's chain as the option window does (DEMO's level 1 and its
// chain) while the stream walks DEMO: every strike's quote follows it, never below what
// exercising gives nor a tenth of DEMO's price above it, and while DEMO does not move
// no quote rises.
TEST_F(ReferenceServer, EveryOptionOfAWatchedChainFollowsItsUnderlying)
{
    quote.Reference() = testserver::DemoReferenceData(std::time(nullptr), quote.Prices().Inside("DEMO").last);
    const std::vector<testserver::ReferenceData::Option>& options = quote.Reference().chains.at("DEMO").options;
    g_QuoteServer.Subscribe("DEMO", 0);
    g_QuoteServer.Subscribe("DEMO", 5);
    const auto shown = [&](const testserver::ReferenceData::Option& option) {
        const OptInfo* record = GetOptInfo(option.symbol, 0);
        return record && std::abs(record->bid - option.bid) < 1e-9 && std::abs(record->ask - option.ask) < 1e-9;
    };
    const auto allShown = [&] { return std::all_of(options.begin(), options.end(), shown); };
    ASSERT_TRUE(WaitUntil(allShown));
    std::map<std::string, std::pair<double, double>> first;
    for (const auto& option : options)
        first[option.symbol] = {option.bid, option.ask};
    std::set<std::string> moved;
    for (int tick = 0; tick < 60; ++tick) {
        quote.SendGenerated(40);
        quote.SendOptionQuotes();
        ASSERT_TRUE(WaitUntil(allShown)) << "tick " << tick;
        const double demo = quote.Prices().Inside("DEMO").last;
        for (const auto& option : options) {
            SCOPED_TRACE(option.symbol + " tick " + std::to_string(tick));
            const OptInfo* record = GetOptInfo(option.symbol, 0);
            const double intrinsic = Intrinsic(option, demo);
            EXPECT_GE(record->bid + 1e-9, intrinsic);
            EXPECT_LE(record->ask, intrinsic + 0.1 * demo);
            if (first[option.symbol] != std::pair{record->bid, record->ask})
                moved.insert(option.symbol);
        }
    }
    for (const auto& option : options)
        EXPECT_TRUE(moved.count(option.symbol)) << option.symbol << " never moved";
    std::map<std::string, double> asks;
    for (const auto& option : options)
        asks[option.symbol] = option.ask;
    quote.SendOptionQuotes(); // DEMO stood still
    for (const auto& option : options)
        EXPECT_LE(option.ask, asks[option.symbol]) << option.symbol;
}

// The test server program's own data decodes whole: every option of the chain parses
// by its series, and every story arrives in full.
TEST(DemoReferenceData, DecodesWhole)
{
    InstallReferenceDecoders();
    const testserver::ReferenceData data = testserver::DemoReferenceData();
    for (testpeer::Bytes packet : data.ChainMessages("DEMO"))
        g_QuoteServer.ProcessPackage(packet.data());
    std::vector<uint32_t> ids;
    for (const auto& [id, story] : data.stories)
        ids.push_back(id);
    for (testpeer::Bytes packet : data.StoryMessages(0, ids))
        g_QuoteServer.ProcessPackage(packet.data());
    for (const auto& option : data.chains.at("DEMO").options) {
        const OptInfo* record = GetOptInfo(option.symbol, 0);
        ASSERT_NE(record, nullptr) << option.symbol;
        EXPECT_EQ(record->openInterest, static_cast<int32_t>(option.openInterest));
        EXPECT_EQ(record->quotes[0].size(), 2u);
    }
    for (const auto& [id, story] : data.stories) {
        const NewsObj* received = GetNewsObj(id, 0);
        ASSERT_NE(received, nullptr);
        ASSERT_NE(received->Text(), nullptr);
        EXPECT_EQ(received->Text(), story.text);
    }
    UninstallReferenceDecoders();
    FreeAllOptInfos();
    FreeAllNewsObjs();
}

} // namespace
