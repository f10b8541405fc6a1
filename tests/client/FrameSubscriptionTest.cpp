// A frame's quote subscriptions against the quote test server: each frame asks the
// connection once per (symbol, kind), the connection tells the server once for all
// frames, and a detached screen keeps its counts through its twin.
#include "client/shell/frame/FrameMessages.h"
#include "net/codec/PkgBlock.h"
#include "net/quote/CSocketQuoteServer.h"
#include "tests/client/QuoteFrameFixture.h"
#include "tests/net/LogonFixture.h"
#include "tools/testserver/OrderTestServer.h"
#include "tools/testserver/QuoteTestServer.h"

// The fixture bears the name of the class it tests; this namespace keeps that name to
// this file.
namespace frame_subscription_test {

namespace {

class FrameSubscriptions : public QuoteFrameFixture
{
protected:
    void SetUp() override
    {
        QuoteFrameFixture::SetUp();
        LogOnAlice();
        // Level 2 (kind 1) needs the regional right.
        g_QuoteServer.SetTraderFlags(CSocketQuoteServer::kRightRegional);
    }
};

using Lines = std::vector<std::string>;

TEST_F(FrameSubscriptions, EachPairGoesToTheServerOnceAcrossFrames)
{
    TestFrame* a = Open();
    TestFrame* b = Open();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(a->Subscribe("XOM", 0), 1);
    b->Subscribe("XOM", 0);
    b->Subscribe("XOM", 2);
    Sync();
    EXPECT_EQ(LogOf("XOM"), (Lines{"+XOM/0", "+XOM/2"}));
    EXPECT_EQ(a->GetSubscriptionCount(), 1);
    EXPECT_EQ(a->GetSubscriptionRequests("XOM", 0), 3);
    EXPECT_EQ(b->GetSubscriptionCount(), 2);
    EXPECT_EQ(g_QuoteServer.GetReferenceCount("XOM", 0), 2u);

    // Two of a's three requests go without a word to the connection; the third
    // releases a's one reference, b's keeps the server subscription.
    a->Unsubscribe("XOM", 0);
    a->Unsubscribe("XOM", 0);
    EXPECT_EQ(g_QuoteServer.GetReferenceCount("XOM", 0), 2u);
    a->Unsubscribe("XOM", 0);
    EXPECT_EQ(g_QuoteServer.GetReferenceCount("XOM", 0), 1u);
    EXPECT_EQ(a->GetSubscriptionCount(), 0);
    // A pair never subscribed is ignored.
    a->Unsubscribe("XOM", 0);
    a->Unsubscribe("XOM", 5);
    EXPECT_EQ(g_QuoteServer.GetReferenceCount("XOM", 0), 1u);

    // b's two subscribes of (XOM, 0) and one of (XOM, 2): two unsubscribes.
    b->Subscribe("XOM", 0);
    b->UnsubscribeAll();
    EXPECT_EQ(b->GetSubscriptionCount(), 0);
    Sync();
    EXPECT_EQ(LogOf("XOM"), (Lines{"+XOM/0", "+XOM/2", "-XOM/0", "-XOM/2"}));
}

TEST_F(FrameSubscriptions, ViewsSubscribeThroughTheirFrameAndClosingGivesTheRestBack)
{
    TestFrame* frame = Open();
    SendFrameMessage(frame->view, FrameMessage::Subscribe, "IBM", 1);
    SendFrameMessage(frame->view, FrameMessage::Subscribe, "IBM", 1);
    SendFrameMessage(frame->view, FrameMessage::Subscribe, "IBM", 3);
    SendFrameMessage(frame->view, FrameMessage::Unsubscribe, "IBM", 3);
    EXPECT_EQ(frame->GetSubscriptionRequests("IBM", 1), 2);
    Sync();
    EXPECT_EQ(LogOf("IBM"), (Lines{"+IBM/1", "+IBM/3", "-IBM/3"}));
    // A screen that leaves without giving its quotes back still releases them.
    delete frame->SubWindow();
    Sync();
    EXPECT_EQ(LogOf("IBM"), (Lines{"+IBM/1", "+IBM/3", "-IBM/3", "-IBM/1"}));
}

TEST_F(FrameSubscriptions, TwinsViewSubscribesThroughTheScreenAndCountsSurviveAttaching)
{
    TestFrame* frame = Open(2);
    frame->SetWindowSerial(11);
    frame->Subscribe("CSCO", 0);
    frame->Detach();
    TestTwin* twin = frame->Twin();
    SendFrameMessage(twin->view, FrameMessage::Subscribe, "CSCO", 0);
    SendFrameMessage(twin->view, FrameMessage::Subscribe, "CSCO", 2);
    EXPECT_EQ(frame->GetSubscriptionRequests("CSCO", 0), 2);
    EXPECT_EQ(frame->GetSubscriptionCount(), 2);

    twin->AttachBack();
    RunPosted();
    EXPECT_FALSE(frame->IsDetached());
    EXPECT_EQ(frame->GetSubscriptionRequests("CSCO", 0), 2);
    EXPECT_EQ(frame->GetSubscriptionRequests("CSCO", 2), 1);
    EXPECT_EQ(frame->GetLinkID(), 2);
    EXPECT_EQ(frame->GetWindowSerial(), 11);
    Sync();
    EXPECT_EQ(LogOf("CSCO"), (Lines{"+CSCO/0", "+CSCO/2"}));

    SendFrameMessage(frame->view, FrameMessage::UnsubscribeAll);
    Sync();
    EXPECT_EQ(LogOf("CSCO"), (Lines{"+CSCO/0", "+CSCO/2", "-CSCO/0", "-CSCO/2"}));
}

} // namespace

} // namespace frame_subscription_test
