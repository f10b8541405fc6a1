// The news, time-and-sales and market-watch frames: their layout blobs, the story
// window and its request to the quote server, prints to the frame and its twin, and
// the market-watch sections across detaching and attaching.
#include "client/market/minder/frmMKTMinderNew.h"
#include "client/market/news/frmNewsDetail.h"
#include "client/market/news/frmNewsView.h"
#include "client/market/timesales/frmTimeSell.h"
#include "client/market/timesales/viewTimeSell.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenManager.h"
#include "client/shell/ShellCommands.h"
#include "core/ScreenLayoutFile.h"
#include "net/quote/CSocketQuoteServer.h"
#include "records/IssueInfo.h"
#include "records/MarketScreens.h"
#include "records/NewsObj.h"
#include "tests/client/LayoutFileBytes.h"
#include "tests/client/LogonFixture.h"
#include "tests/client/MarketPaneRecorders.h"
#include "tools/testserver/PeerPacket.h"
#include "ui/grid/CGridCtrl.h"

#include <QMdiSubWindow>

#include <cstring>
#include <typeinfo>

namespace {

// The bytes a layout file has to begin with, ahead of its records.
std::string Magic()
{
    return std::string(screenfile::kMagic);
}

// Rectangle, serial, link id: the first 24 bytes of every blob here.
std::string Head(int l, int t, int r, int b, int serial, int link)
{
    // The rectangle is given by its edges, not by its size: Head(30, 40, 530, 340, ...) describes
    // a window at 30, 40 that is 500 wide and 300 high. Six numbers of four bytes make the 24.
    return LayoutInt(l) + LayoutInt(t) + LayoutInt(r) + LayoutInt(b) + LayoutInt(serial) + LayoutInt(link);
}

// Pads a symbol with zero bytes to the fixed 26 of its field. A symbol that already has 26
// characters leaves no terminating zero, a case the damaged blobs below make use of.
std::string Symbol26(const std::string& symbol)
{
    std::string field = symbol;
    field.resize(26, '\0');
    return field;
}

// Adds to the logon fixture what the frame tests share: finding the one open frame of a class,
// making news stories, reading story requests back from the quote test server, and saving and
// reloading the open screens as layout bytes. The market-watch view is replaced by a recorder
// throughout; time-and-sales keeps its real view unless a test says otherwise.
class MarketFrames : public LogonFixture
{
protected:
    void TearDown() override
    {
        // The stories are held outside the fixture, so they are freed here or the next test would
        // find them.
        FreeAllNewsObjs();
        LogonFixture::TearDown();
    }

    // The frames are tested with a recorder in place of the market-watch view.
    const RecorderScope<MarketMinderPanes, MarketMinderRecorder> m_minderRecorder;

    ScreenManager& Screens() { return *theApp.Screens(); }

    template <class Frame>
    Frame* Only(const char* frameClass)
    {
        const std::vector<ScreenFrame*> frames = Screens().Frames(frameClass);
        // Null for no frame, for several and for one of another type, so a caller's ASSERT_TRUE
        // also proves there is exactly one. Frames are found by class name, and a frame opened
        // without its view carries that name too; the cast sorts it out.
        return frames.size() == 1 ? dynamic_cast<Frame*>(frames[0]) : nullptr;
    }

    // Events are processed before the lookup, so whatever opening the frame has queued is done
    // when a test gets it.
    frmNewsView* OpenNews()
    {
        theApp.OnCommand(32936);
        QApplication::processEvents();
        return Only<frmNewsView>("frmNewsView");
    }

    static INewsViewPane& NewsPane(frmNewsView& news) { return news.Pane(); }

    // Makes a story in the shared store. Without a body it is announced with a length of 40 but no
    // text arrives, which is the state in which the client has to ask the server for it.
    static NewsObj& Story(uint32_t id, const char* headline, const char* body)
    {
        // The 1 creates a missing story; the tests pass 0 where they only want to look one up.
        NewsObj& story = *GetNewsObj(id, 1);
        story.SetHeadline(0, 100, 1, headline, "DEMO", body ? static_cast<uint32_t>(std::strlen(body)) : 40);
        if (body)
            story.SetBodyPart(0, reinterpret_cast<const uint8_t*>(body), 0, static_cast<uint32_t>(std::strlen(body)));
        return story;
    }

    // Story requests (quote 70, sub-code 2): request id and story id.
    std::vector<std::pair<uint32_t, uint32_t>> StoryRequests() const
    {
        std::vector<std::pair<uint32_t, uint32_t>> requests;
        for (const testpeer::PeerPacket& packet : quote->Peer().PacketsWithCode(70)) {
            // Reading starts at offset 3. The first 32-bit number is skipped, the second is the
            // request id.
            testpeer::PacketReader body(packet.bytes, 3);
            body.U32();
            const uint32_t serial = body.U32();
            // Requests of another kind share packet code 70, so a packet counts only when these
            // two bytes are 2 and 1. The story id follows them.
            if (body.U8() != 2 || body.U8() != 1)
                continue;
            requests.emplace_back(serial, body.U32());
        }
        return requests;
    }

    // Returns the bytes that saving the open screens would put into a layout file.
    std::string SaveAll()
    {
        ScreenLayoutWriter writer;
        EXPECT_EQ(theApp.SaveScreenFile(writer), 1);
        return writer.Bytes();
    }

    // Replaces the open screens by those in the bytes. Pointers to frames from before the call are
    // no longer good.
    void LoadOnly(const std::string& bytes)
    {
        theApp.CloseAllScreens();
        // Lets the closing finish first, so frames on their way out are not counted with the
        // loaded ones.
        QApplication::processEvents();
        ScreenLayoutReader reader(bytes);
        EXPECT_EQ(theApp.LoadScreenFile(reader), 1);
        QApplication::processEvents();
    }
};

TEST_F(MarketFrames, TheCommandsOpenTheirOwnFrames)
{
    StartApp();
    GiveTheScreensRoom();
    theApp.OnCommand(32786);
    // The offset from the first market-watch command is the section number, here 2.
    theApp.OnCommand(cmd::MarketWatchFirst + 2);
    frmNewsView* news = OpenNews();
    ASSERT_TRUE(news);
    EXPECT_EQ(news->StandIn(), nullptr);
    ASSERT_TRUE(Only<frmTimeSell>("frmTimeSell"));
    auto* watch = Only<frmMKTMinderNew>("frmMKTMinderNew");
    ASSERT_TRUE(watch);
    EXPECT_EQ(watch->Section(), 2);
    // The section has to reach the view in its first and only call.
    EXPECT_EQ(dynamic_cast<MarketMinderRecorder&>(watch->Pane()).Calls(), QStringList{"Init 2"});
    EXPECT_EQ(news->FrameRect(), QRect(44, 44, 683, 311)) << "the news screen's own default place";
    EXPECT_NE(ActionLogText().find("Open market minder 2 .."), std::string::npos);
}

// Takes the view of `Panes` away for one scope.
template <class Panes>
struct Unregistered
{
    // Registering an empty factory removes the view and hands back the previous one, which the
    // destructor returns. The view is missing only for windows opened inside the scope.
    typename Panes::Make previous = Panes::Register({});
    ~Unregistered() { Panes::Register(std::move(previous)); }
};

TEST_F(MarketFrames, AWindowWhoseViewWasNotRegisteredOpensEmptyAndSaysSo)
{
    StartApp();
    GiveTheScreensRoom();
    {
        const Unregistered<TimeSellPanes> none;
        theApp.OnCommand(32786);
    }
    {
        const Unregistered<MarketMinderPanes> none;
        theApp.OnCommand(cmd::MarketWatchFirst + 1);
    }
    struct Case
    {
        const char* frameClass;
        const char* line;
    } cases[] = {
        {"frmTimeSell", "No time and sales view registered: frmTimeSell opens without it!"},
        {"frmMKTMinderNew", "No market watch view registered: frmMKTMinderNew opens without it!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frameClass);
        const std::vector<ScreenFrame*> frames = Screens().Frames(c.frameClass);
        ASSERT_EQ(frames.size(), 1u);
        // The exact type is compared, since a cast to ScreenFrame would succeed for a derived
        // frame as well.
        EXPECT_EQ(typeid(*frames[0]), typeid(ScreenFrame)) << "no pane, no stand-in of one";
        ASSERT_TRUE(frames[0]->StandIn());
        EXPECT_EQ(frames[0]->StandIn(), frames[0]->View());
        EXPECT_NE(ActionLogText().find(c.line), std::string::npos);
    }
}

TEST_F(MarketFrames, BlobsRoundTrip)
{
    StartApp();
    theApp.OnCommand(32786);
    auto* sale = Only<frmTimeSell>("frmTimeSell");
    ASSERT_TRUE(sale);
    // Each frame gets its own link id and rectangle, so records that were mixed up on loading
    // would show.
    sale->SetSymbol("DEMO", 0);
    sale->SetLinkID(3);
    sale->SubWindow()->setGeometry(10, 20, 300, 400);
    frmNewsView* news = OpenNews();
    ASSERT_TRUE(news);
    news->SetLinkID(2);
    news->SubWindow()->setGeometry(30, 40, 500, 300);
    theApp.OnCommand(cmd::MarketWatchFirst + 3);
    auto* watch = Only<frmMKTMinderNew>("frmMKTMinderNew");
    ASSERT_TRUE(watch);
    watch->SetLinkID(5);
    watch->SubWindow()->setGeometry(50, 60, 700, 350);
    // Read now because the frame is gone after the reload.
    const int saleSerial = sale->GetWindowSerial();

    // The argument is evaluated first, so everything is saved before LoadOnly closes the screens.
    LoadOnly(SaveAll());
    // The old pointers refer to closed frames, so all three are looked up again.
    sale = Only<frmTimeSell>("frmTimeSell");
    news = Only<frmNewsView>("frmNewsView");
    watch = Only<frmMKTMinderNew>("frmMKTMinderNew");
    ASSERT_TRUE(sale && news && watch);
    EXPECT_EQ(sale->GetCurSymbol(), "DEMO");
    EXPECT_EQ(sale->GetLinkID(), 3);
    EXPECT_EQ(sale->GetWindowSerial(), saleSerial);
    EXPECT_EQ(sale->FrameRect(), QRect(10, 20, 300, 400));
    EXPECT_EQ(news->GetLinkID(), 2);
    EXPECT_EQ(news->FrameRect(), QRect(30, 40, 500, 300));
    EXPECT_EQ(watch->Section(), 3);
    EXPECT_EQ(watch->GetLinkID(), 5);
    EXPECT_EQ(watch->FrameRect(), QRect(50, 60, 700, 350));
    // Closed frames may still be waiting for their deferred deletion. It is carried out first, so
    // the count of one covers the restored frame alone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(g_QuoteServer.GetReferenceCount("DEMO", 2), 1u) << "the restored symbol is subscribed again";
}

TEST_F(MarketFrames, TruncatedAndOversizedBlobsSpoilNothingAfterThem)
{
    StartApp();
    const std::string news = Head(30, 40, 530, 340, 7, 2);
    // A complete record has 54 bytes: 24 for the head, 26 for the symbol and 4 for the detach
    // part. Cutting at 30 leaves six bytes of the symbol, cutting at 50 drops exactly the detach
    // part.
    const std::string sale = Head(10, 20, 310, 420, 4, 3) + Symbol26("DEMO") + LayoutInt(0);
    // Each case is one damaged record: too short, too long, or with a part that claims more than
    // is there.
    const struct
    {
        const char* name;
        int kind;
        std::string blob;
    } cases[] = {
        {"empty time/sale", screenfile::kTimeSale, ""},
        {"time/sale cut in the symbol", screenfile::kTimeSale, sale.substr(0, 30)},
        {"time/sale cut before the detach part", screenfile::kTimeSale, sale.substr(0, 50)},
        {"time/sale with a detach part running past the blob", screenfile::kTimeSale,
         sale.substr(0, 50) + LayoutInt(1) + LayoutInt(5)},
        {"time/sale oversized", screenfile::kTimeSale, sale + std::string(3000, '\xff')},
        {"time/sale with a symbol filling its field", screenfile::kTimeSale,
         Head(1, 1, 200, 200, 1, 0) + std::string(26, 'Z') + LayoutInt(0)},
        {"news cut in the rectangle", screenfile::kNews, news.substr(0, 10)},
        {"news oversized", screenfile::kNews, news + std::string(4000, '\x7f')},
        {"market watch cut", screenfile::kMarketWatchFirst + 1, news.substr(0, 20)},
        {"market watch oversized", screenfile::kMarketWatchFirst + 1, news + LayoutInt(1) + std::string(3000, '\x01')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool newsCase = c.kind == screenfile::kNews;
        // A time/sale frame follows every case, and a news frame the other ones.
        const std::string after = newsCase ? LayoutRecord(screenfile::kTimeSale, sale) : LayoutRecord(screenfile::kNews, news);
        // A good record stands behind the damaged one. If the loader took its position from what
        // it managed to read and not from the record's stated length, the good one would be read
        // from the wrong place.
        LoadOnly(Magic() + LayoutRecord(c.kind, c.blob) + after);
        if (newsCase) {
            // The first time-and-sales frame must be the one from the good record, with its place
            // and symbol intact.
            const std::vector<ScreenFrame*> sales = Screens().Frames("frmTimeSell");
            ASSERT_FALSE(sales.empty());
            EXPECT_EQ(sales[0]->FrameRect(), QRect(10, 20, 300, 400));
            EXPECT_EQ(sales[0]->GetCurSymbol(), "DEMO");
        } else {
            // The damaged record is of another kind here, so exactly one news frame may exist, the
            // one that followed it.
            auto* opened = Only<frmNewsView>("frmNewsView");
            ASSERT_TRUE(opened);
            EXPECT_EQ(opened->FrameRect(), QRect(30, 40, 500, 300));
            EXPECT_EQ(opened->GetLinkID(), 2);
        }
    }
}

TEST_F(MarketFrames, AKnownStoryShowsWithoutARequestAndAnUnknownOneAsksOnce)
{
    // A fatal failure inside a helper only leaves the helper. The wrapper makes it end the test as
    // well.
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn("alice", "alice1"));
    frmNewsView* news = OpenNews();
    ASSERT_TRUE(news);
    Story(9001, "Known story   ", "The whole text.");
    Story(9002, "Story to fetch", nullptr);
    INewsViewPane& pane = NewsPane(*news);

    // Posting only queues the request to open, so the frame appears once the events have been
    // processed.
    news->PostOpenStory(9001);
    QApplication::processEvents();
    auto* detail = Only<frmNewsDetail>("frmNewsDetail");
    ASSERT_TRUE(detail);
    // The trailing blanks of the stored headline are not shown.
    EXPECT_EQ(detail->Headline(), "Known story");
    EXPECT_EQ(detail->Pane().Text(), "The whole text.");
    // Opening a story also marks it as read in the shared store.
    EXPECT_TRUE(GetNewsObj(9001, 0)->IsRead());

    news->PostOpenStory(9002);
    QApplication::processEvents();
    // The request travels to the test server over a connection, so its arrival has to be waited
    // for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !StoryRequests().empty(); }));
    news->PostOpenStory(9002); // the same story again: nothing more
    QApplication::processEvents();
    EXPECT_EQ(Only<frmNewsDetail>("frmNewsDetail"), detail) << "one story frame";
    // One entry only, although the story was posted twice. Its request id is the serial of the
    // asking view.
    EXPECT_EQ(StoryRequests(), (std::vector<std::pair<uint32_t, uint32_t>>{{pane.RequestSerial(), 9002}}));
    // The frame reports the serial of the request and not the story's id, despite the name.
    EXPECT_EQ(news->GetRequestedNewsID(), pane.RequestSerial());
}

TEST_F(MarketFrames, AStoryPickedWithTheQuoteLinkDownIsAskedForWhenPickedAgain)
{
    StartApp(Settings(0));
    frmNewsView* news = OpenNews();
    ASSERT_TRUE(news);
    Story(9003, "Late story", nullptr);
    INewsViewPane& pane = NewsPane(*news);
    news->PostOpenStory(9003);
    QApplication::processEvents();
    EXPECT_EQ(pane.LastStoryId(), 0u) << "not remembered as asked for";

    // Fills in the login dialog and presses OK when OnLogon opens it, then waits for the logon to
    // finish.
    theApp.loginRunner = [this](DlgLogin& dialog) {
        dialog.firmEdit->setText("DEMO");
        dialog.userEdit->setText("alice");
        dialog.passwordEdit->setText("alice1");
        QTest::mouseClick(dialog.okButton, Qt::LeftButton);
        WaitForLogon(dialog);
    };
    theApp.OnLogon();
    ASSERT_TRUE(loggedOn) << notices;
    // The quote connection completes its own logon, so it is waited for separately.
    ASSERT_TRUE(QTest::qWaitFor([] { return g_QuoteServer.IsLoggedOn(); }));
    // The news frame must survive the logon; otherwise picking the story again would test a new
    // view with no memory of the first attempt.
    ASSERT_EQ(Only<frmNewsView>("frmNewsView"), news);
    if (!GetNewsObj(9003, 0))
        Story(9003, "Late story", nullptr); // the logon's download starts the news afresh
    news->PostOpenStory(9003);
    QApplication::processEvents();
    // Exactly one request: the pick made while the link was down has neither been sent late nor
    // blocks this one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return StoryRequests().size() == 1; }));
    EXPECT_EQ(StoryRequests()[0].second, 9003u);
    EXPECT_EQ(pane.LastStoryId(), 9003u);
}

TEST_F(MarketFrames, TheStoryFrameMovesTheNewsScreenAndShowsItsHeadlineAgain)
{
    StartApp();
    frmNewsView* news = OpenNews();
    ASSERT_TRUE(news);
    Story(9004, "Headline here", "Body.");
    // Called directly, so the frame is there at once and no events need to be processed, unlike
    // with PostOpenStory.
    news->OpenStory(9004);
    auto* detail = Only<frmNewsDetail>("frmNewsDetail");
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->FrameRect(), QRect(60, 60, 440, 190)) << "the default place";
    // A symbol set on the story frame goes on to the news screen and to the filter shared by the
    // news views. The caption shows the symbol only until the headline timer fires.
    detail->SetSymbol("IBM", 1);
    EXPECT_EQ(news->GetCurSymbol(), "IBM");
    EXPECT_EQ(frmNewsView::GetFilterSymbol(), "IBM");
    EXPECT_EQ(detail->WindowText(), "IBM");
    EXPECT_TRUE(detail->HeadlineTimerActive());
    // The timer's handler is called directly, so the test does not wait for it.
    detail->OnHeadlineTimer();
    EXPECT_EQ(detail->WindowText(), "Headline here");

    // Its place is kept; a stored place equal to the default places it the same.
    detail->SubWindow()->setGeometry(60, 60, 440, 190);
    detail->SubWindow()->close();
    QApplication::processEvents();
    // Stored as top, bottom, left, right: 60 + 190 = 250 is the lower edge and 60 + 440 = 500 the
    // right one.
    EXPECT_EQ(Setting("NEWSBODY", "POS"), "60, 250, 60, 500");
    news->OpenStory(9004);
    EXPECT_EQ(Only<frmNewsDetail>("frmNewsDetail")->FrameRect(), QRect(60, 60, 440, 190));
}

TEST_F(MarketFrames, DetachingTheNewsScreenClosesTheStoryFrameAndStoriesOpenBeside)
{
    StartApp();
    frmNewsView* news = OpenNews();
    ASSERT_TRUE(news);
    Story(9005, "Detached story", "Detached body.");
    news->OpenStory(9005);
    ASSERT_TRUE(Only<frmNewsDetail>("frmNewsDetail"));
    news->Detach();
    // Lets the story frame's closing finish before the frames are counted.
    QApplication::processEvents();
    EXPECT_EQ(Screens().Frames("frmNewsDetail").size(), 0u);
    frmNewsViewDtc* twin = news->Twin();
    ASSERT_TRUE(twin);
    // Once detached, the news frame reports the twin's request, so an answer is matched to the
    // view that asked.
    EXPECT_EQ(news->GetRequestedNewsID(), twin->Pane().RequestSerial());
    twin->OpenStory(9005);
    // A story opened from the twin goes into a window of its own, held in this shared slot, and
    // not into a frame inside the main window.
    ASSERT_TRUE(NewsDetailDtcSlot);
    EXPECT_EQ(NewsDetailDtcSlot->windowTitle(), "News Details");
    EXPECT_EQ(NewsDetailDtcSlot->Pane().Text(), "Detached body.");
    twin->AttachBack();
    QApplication::processEvents();
    EXPECT_FALSE(NewsDetailDtcSlot) << "the story window goes with the twin";
}

TEST_F(MarketFrames, PrintsReachTheFrameAndItsTwin)
{
    // Has to be in place before the window opens, because the view is made at that moment.
    const RecorderScope<TimeSellPanes, TimeSellRecorder> recorder;
    StartApp();
    theApp.OnCommand(32786);
    auto* sale = Only<frmTimeSell>("frmTimeSell");
    ASSERT_TRUE(sale);
    sale->SetSymbol("PRNT", 0);
    IssueInfo* record = GetIssueInfo("PRNT", 1);
    // Adding a print and telling the screens about it are two steps, and the test does both as the
    // feed would. The first two numbers are the price and the size the recorder shows.
    record->AddTradePrint(12.5, 300, 0, 1000, 'Q', 12.4, 12.6, 1, 1, 1000);
    record->NotifyTradePrint(*record->NewestPrint());
    auto& pane = dynamic_cast<TimeSellRecorder&>(sale->Pane());
    EXPECT_TRUE(pane.Calls().contains("AddPrint PRNT 12.5 300"));
    sale->Detach();
    frmTimeSellDtc* twin = sale->Twin();
    ASSERT_TRUE(twin);
    // The twin takes the symbol over when it is made, without being given it again.
    EXPECT_EQ(dynamic_cast<TimeSellRecorder&>(twin->Pane()).LastSymbol(), "PRNT");
    record->AddTradePrint(12.75, 100, 0, 1001, 'Q', 12.4, 12.6, 1, 1, 1001);
    record->NotifyTradePrint(*record->NewestPrint());
    EXPECT_TRUE(dynamic_cast<TimeSellRecorder&>(twin->Pane()).Calls().contains("AddPrint PRNT 12.75 100"));
    // The frame's own view keeps receiving prints while it is detached, so it is up to date when
    // the twin goes back.
    EXPECT_TRUE(pane.Calls().contains("AddPrint PRNT 12.75 100"));
    sale->ApplySettings();
    EXPECT_EQ(pane.Calls().last(), "ApplySettings");
    twin->AttachBack();
    QApplication::processEvents();
    EXPECT_NE(ActionLogText().find("Attach time sale PRNT.."), std::string::npos);
}

TEST_F(MarketFrames, ARestoredTimeSaleWindowPublishesItsSymbolToItsLinkGroup)
{
    StartApp();
    theApp.OnCommand(33172); // a quote-info window in link group 4
    ScreenFrame* info = Screens().Frames("frmQuoteInfo").at(0);
    info->SetLinkID(4);
    // The quote-info record comes first, so its window exists when the time-and-sales window
    // publishes. Both carry link id 4 and its own symbol is empty, so "LINKD" can only have come
    // through the link group.
    LoadOnly(Magic() +
             LayoutRecord(screenfile::kQuoteInfo, Head(5, 5, 200, 200, 9, 4) + Symbol26("") + LayoutInt(0) + std::string(25, '\0')) +
             LayoutRecord(screenfile::kTimeSale, Head(10, 20, 310, 420, 4, 4) + Symbol26("LINKD") + LayoutInt(0)));
    // Loading closed the earlier window, so the new one is looked up.
    info = Screens().Frames("frmQuoteInfo").at(0);
    EXPECT_EQ(info->GetCurSymbol(), "LINKD");
}

TEST_F(MarketFrames, AMarketWatchSectionKeepsItsStateAcrossDetachAndReapply)
{
    StartApp();
    theApp.OnCommand(cmd::MarketWatchFirst + 3);
    auto* watch = Only<frmMKTMinderNew>("frmMKTMinderNew");
    ASSERT_TRUE(watch);
    auto& pane = dynamic_cast<MarketMinderRecorder&>(watch->Pane());
    watch->Detach();
    auto* twin = dynamic_cast<frmMKTMinderNewDtc*>(watch->GetDetachFrame());
    ASSERT_TRUE(twin);
    auto& twinPane = dynamic_cast<MarketMinderRecorder&>(twin->Pane());
    // The frame's view saves its columns and symbols before it lets go of its rows. The twin
    // starts with its own Init and reads what was saved.
    EXPECT_EQ(pane.Calls(), (QStringList{"Init 3", "SaveColumns", "SaveSymbols", "ReleaseRows"}));
    EXPECT_EQ(twinPane.Calls(), (QStringList{"SetDetached 1", "Init 3"}));
    twin->AttachBack();
    QApplication::processEvents();
    // Skips the two calls already checked. Going back, the twin saves in the same order, so
    // changes made while detached are not lost.
    EXPECT_EQ(twinPane.Calls().mid(2), (QStringList{"SaveColumns", "SaveSymbols", "ReleaseRows"}));
    EXPECT_EQ(pane.Calls().last(), "Init 3") << "the frame's view reads what the twin saved";
    theApp.OnCommand(33349);
    // Only the last two calls are compared, and their order counts: an empty row is added after
    // the reload, which would otherwise discard it.
    EXPECT_EQ(pane.Calls().mid(pane.Calls().size() - 2), (QStringList{"Reload", "InsertRowIfEmpty"}));
    theApp.OnCommand(33350);
    EXPECT_EQ(pane.Calls().last(), "ReloadColumns");
    theApp.OpenMarketMinder(3, {"AAA", "BBB"}, 2);
    // The call arrives at the view that is already open, so section 3 gets no second window. The
    // last argument becomes the window's link id.
    EXPECT_EQ(pane.Calls().last(), "AddChartSymbols 2");
    EXPECT_EQ(watch->GetLinkID(), 2);
}

TEST_F(MarketFrames, ADemoSymbolShowsItsPrintsFromTheQuoteTestServer)
{
    // The test server is told which symbol to send prints for before the client logs on.
    quote->SetTimeSaleSymbols({"DEMO"});
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn("alice", "alice1"));
    theApp.OnCommand(32786);
    auto* sale = Only<frmTimeSell>("frmTimeSell");
    ASSERT_TRUE(sale);
    sale->SetSymbol("DEMO", 1);
    // No recorder is registered for this view here, so the pane is the real one and its grid can
    // be counted.
    auto& view = dynamic_cast<viewTimeSell&>(sale->Pane());
    // The prints come in over the connection, so the rows are waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.Grid()->GetRowCount() > 20; }));
    EXPECT_TRUE(quote->IsSubscribed("DEMO", 2));
}

} // namespace
