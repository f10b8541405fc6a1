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

#include <ctime>
#include <string>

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
