// The news screen's headline list against the quote test server: the headline
// request on the wire, the symbol and group filters, the order and the limit of the
// rows, the colours, the mouse, the settings and the list's part of the layout.
#include "client/market/news/frmNewsDetail.h"
#include "client/market/news/frmNewsView.h"
#include "client/market/news/DlgNewsConfigure.h"
#include "client/market/news/NewsColumns.h"
#include "client/market/news/NewsConfigure.h"
#include "client/market/news/NewsLayout.h"
#include "client/market/news/NewsLook.h"
#include "client/market/news/viewNewsDetail.h"
#include "client/market/news/viewNewsView.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenManager.h"
#include "client/market/tickers/SymbolGroupEditor.h"
#include "client/shell/frame/frmTemplet.h"
#include "core/ScreenLayoutFile.h"
#include "net/quote/CSocketQuoteServer.h"
#include "records/NewsObj.h"
#include "tests/client/GridCellColours.h"
#include "tests/client/LogonFixture.h"
#include "tests/support/TestWait.h"
#include "tests/ui/GridTextCuts.h"
#include "ui/grid/CGridCellBase.h"
#include "ui/grid/CGridCtrlEx.h"

#include <QApplication>
#include <QComboBox>
#include <QMdiSubWindow>
#include <QTest>

#include <cstring>

namespace {

using testpeer::Bytes;

// Drives the headline list inside the running client. Stories reach it in two ways: AddStory fills
// the test server's data, which comes back after logon in answer to a headline request, so tests
// must wait for it; Live hands a headline straight to the client's story store, which works
// offline and shows at once. Requests captured by the server are compared byte for byte with those
// Expected builds, and rows are read back as story ids. Settings runner, stories and default group
// outlive a single application run, so TearDown resets them for the next test.
class NewsView : public LogonFixture
{
protected:
    void TearDown() override
    {
        // Tests install runners that capture their own locals by reference, so the earlier runner
        // has to come back before anything else can call them.
        SetNewsConfigureRunner(previousRunner);
        LogonFixture::TearDown();
        FreeAllNewsObjs();
        NewsDefaultGroup().clear();
    }

    frmNewsView* OpenNews()
    {
        // The command opens the screen as the menu would. The result is null unless exactly one
        // News screen is open, so a test that opens a second one must close the first before
        // calling this again.
        theApp.OnCommand(32936);
        QApplication::processEvents();
        const std::vector<ScreenFrame*> frames = theApp.Screens()->Frames("frmNewsView");
        return frames.size() == 1 ? dynamic_cast<frmNewsView*>(frames[0]) : nullptr;
    }

    static viewNewsView& View(frmNewsView& news) { return dynamic_cast<viewNewsView&>(news.Pane()); }

    // A story as the quote server's live headlines give it (request id 0).
    static NewsObj& Live(uint32_t id, const char* headline, const char* symbols, const char* body = nullptr)
    {
        // The body goes in before the headline, so the story has its text by the time it is
        // listed. The last number given to SetHeadline is the body's length; without a body it is
        // 40, a length with no text behind it.
        NewsObj& story = *GetNewsObj(id, 1);
        if (body)
            story.SetBodyPart(1u << 30, reinterpret_cast<const uint8_t*>(body), 0, static_cast<uint32_t>(std::strlen(body)));
        story.SetHeadline(0, 1772719623, 1, headline, symbols, body ? static_cast<uint32_t>(std::strlen(body)) : 40);
        return story;
    }

    // The headline requests the quote server got (code 70, sub-code 1), whole.
    std::vector<Bytes> HeadlineRequests() const
    {
        std::vector<Bytes> requests;
        // Seven header bytes and the four of the request id come first, which puts the sub-code at
        // index 11; the size check keeps a shorter packet from being read past its end.
        for (const testpeer::PeerPacket& packet : quote->Peer().PacketsWithCode(70))
            if (packet.bytes.size() > 11 && packet.bytes[11] == 1)
                requests.push_back(packet.bytes);
        return requests;
    }

    static Bytes Expected(uint32_t requestId, const std::string& filter)
    {
        // The first byte is the whole length and is filled in last. The id goes low byte first,
        // and the filter follows a one-byte length of its own. Fixed parts take 22 bytes, so the
        // filter "ABC, XYZ" gives 22 + 8 = 30. As the total is a single byte, this holds for
        // filters of up to 233 characters.
        Bytes bytes = {0, 0, 70, 0, 0, 0, 0};
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(requestId >> (8 * i)));
        bytes.push_back(1);
        bytes.push_back(11);
        bytes.push_back(static_cast<uint8_t>(filter.size()));
        bytes.insert(bytes.end(), filter.begin(), filter.end());
        bytes.insert(bytes.end(), {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
        bytes[0] = static_cast<uint8_t>(bytes.size());
        return bytes;
    }

    static std::vector<uint32_t> ShownIds(const viewNewsView& view)
    {
        // Row 0 is the header, so the ids start at row 1 and run from top to bottom; an empty list
        // gives an empty vector.
        std::vector<uint32_t> ids;
        for (int row = 1; row < view.Grid().GetRowCount(); ++row)
            ids.push_back(view.StoryIdAt(row));
        return ids;
    }

    void AddStory(uint32_t id, const char* headline, const char* symbols, const char* text = "Text.")
    {
        // The first value grows with the id, so the story with the greater id is the later one
        // too. Call this before logging on, so that the first headline request finds the stories.
        quote->Reference().stories[id] = {1772719623 + id, 1, headline, symbols, text};
    }

    void ShowGrid(viewNewsView& view)
    {
        // Mouse events and cell rectangles need a window that is laid out and exposed; the fixed
        // size leaves room for the rows and columns the tests click.
        view.window()->resize(700, 400);
        view.window()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.window(), kTestWaitMs));
    }

    QPoint CellCentre(const viewNewsView& view, int row, int col)
    {
        QRect rect;
        EXPECT_TRUE(view.Grid().GetCellRect(row, col, rect));
        return rect.center();
    }

    // Set while the fixture is built, before SetUp runs. With no runner in place the list opens
    // its real settings dialog; the value returned here is what TearDown puts back.
    NewsConfigureRunner previousRunner = SetNewsConfigureRunner(nullptr);
};

// In order: list background, new, read and keyword headline text, then the story's background and
// text. Red is the low byte, so 255 is red and 16711680 blue.
const std::string kShippedColours = "16777215,16711680,12632256,255,16777215,16711680";

// The keyword lines as the settings text holds them, for a test to replace with nothing.
// Indentation and line ends belong to the text searched for.
std::string WithoutKeywords()
{
    return "        <KEYWORD>Alert</KEYWORD>\n        <KEYWORD>High</KEYWORD>\n        <KEYWORD>Priority</KEYWORD>\n"
           "        <KEYWORD>Warn</KEYWORD>\n";
}

TEST_F(NewsView, EachFilterSendsAHeadlineRequestWithAFreshIdAndShowsItsSymbols)
{
    AddStory(11, "Abc wins a contract", "ABC");
    AddStory(12, "Xyz and Qqq merge", "XYZ,QQQ");
    // ABCD begins with a symbol that is filtered for, and its headline names Abc: a match by
    // prefix or by headline would let this story through.
    AddStory(13, "Abcd is not Abc", "ABCD");
    AddStory(14, "Software news", "MSFT");
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn("alice", "alice1"));
    frmNewsView* news = OpenNews();
    ASSERT_TRUE(news);
    viewNewsView& view = View(*news);
    ASSERT_TRUE(QTest::qWaitFor([&] { return HeadlineRequests().size() == 1; }));
    // Later ids are checked as first + 1 and first + 2, so the test doesn't depend on where the
    // serial starts.
    const uint32_t first = view.RequestSerial();
    EXPECT_EQ(HeadlineRequests()[0], Expected(first, ""));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ShownIds(view).size() == 4; })) << "all four for all symbols";
    EXPECT_EQ(ShownIds(view), (std::vector<uint32_t>{14, 13, 12, 11})) << "newest on top";

    news->SetSymbol("ABC, XYZ", 1);
    EXPECT_EQ(view.RequestSerial(), first + 1);
    EXPECT_EQ(GetNewsScreen().waitingRequest, first + 1) << "the screen waits for the new request";
    ASSERT_TRUE(QTest::qWaitFor([&] { return HeadlineRequests().size() == 2; }));
    EXPECT_EQ(HeadlineRequests()[1], Expected(first + 1, "ABC, XYZ"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ShownIds(view).size() == 2; }));
    EXPECT_EQ(ShownIds(view), (std::vector<uint32_t>{12, 11}));
    ASSERT_TRUE(view.CaptionTimerActive());
    // The caption is set by a timer after the filter changes. Calling its handler directly saves
    // waiting for it.
    view.OnCaptionTimer();
    EXPECT_EQ(news->WindowText(), "News - ABC XYZ");

    // Live headlines pass by token, exactly.
    Live(15, "Live Qqq news", "QQQ XYZ");
    Live(16, "Live Abcd news", "ABCD");
    EXPECT_EQ(ShownIds(view), (std::vector<uint32_t>{15, 12, 11}));

    // The same text again: nothing is sent, nothing changes.
    news->SetSymbol("ABC, XYZ", 1);
    // One turn of the event loop gives a wrongly queued request the chance to go out before the
    // counts are checked.
    QTest::qWait(0);
    EXPECT_EQ(view.RequestSerial(), first + 1);
    EXPECT_EQ(ShownIds(view).size(), 3u);
    EXPECT_EQ(HeadlineRequests().size(), 2u);

    // "ALL" asks for every story under the next id.
    news->SetSymbol("ALL", 1);
    view.OnCaptionTimer();
    EXPECT_EQ(news->WindowText(), "News - ALL");
    ASSERT_TRUE(QTest::qWaitFor([&] { return HeadlineRequests().size() == 3; }));
    EXPECT_EQ(HeadlineRequests()[2], Expected(first + 2, ""));
}

// A stored layout opened while its News screen is open: the closing screen, deleted
// after the new one asked, lets the new one's request be.
TEST_F(NewsView, ALayoutReopenedOverItsOwnNewsShowsTheStories)
{
    AddStory(11, "Abc wins a contract", "ABC");
    AddStory(12, "Xyz and Qqq merge", "XYZ,QQQ");
    ASSERT_NO_FATAL_FAILURE(StartAndLogOn("alice", "alice1"));
    frmNewsView* news = OpenNews();
    ASSERT_TRUE(news);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ShownIds(View(*news)).size() == 2; }));
    ScreenLayoutWriter writer;
    ASSERT_EQ(theApp.SaveScreenFile(writer), 1);
    // As File > Open Screen does: the screens close, the layout's open at once.
    theApp.CloseAllScreens();
    ScreenLayoutReader reader(writer.Bytes());
    ASSERT_EQ(theApp.LoadScreenFile(reader), 1);
    // The closed screen is still waiting for its deletion at this point, while the new one already
    // has its request id. Deleting it now, and not at some later event, makes the checks below
    // fail if its end clears waitingRequest.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const std::vector<ScreenFrame*> frames = theApp.Screens()->Frames("frmNewsView");
    ASSERT_EQ(frames.size(), 1u);
    viewNewsView& reopened = View(*dynamic_cast<frmNewsView*>(frames[0]));
    EXPECT_EQ(GetNewsScreen().waitingRequest, reopened.RequestSerial());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ShownIds(reopened).size() == 2; }));
    theApp.CloseAllScreens();
    QApplication::processEvents();
}

TEST_F(NewsView, OfflineTheListEmptiesAndTakesAnIdButSendsNothing)
{
    StartApp(Settings(0));
    frmNewsView* news = OpenNews();
    ASSERT_TRUE(news);
    viewNewsView& view = View(*news);
    // A live headline is listed without a logon, which gives the filter change below a row to
    // clear.
    Live(21, "Something", "IBM");
    ASSERT_EQ(ShownIds(view).size(), 1u);
    const uint32_t before = view.RequestSerial();
    news->SetSymbol("IBM", 1);
    EXPECT_EQ(view.RequestSerial(), before + 1);
    EXPECT_EQ(view.Grid().GetRowCount(), 1) << "header row only";
    EXPECT_FALSE(g_QuoteServer.IsLoggedOn());
    QTest::qWait(0);
    EXPECT_TRUE(quote->Peer().PacketsWithCode(70).empty());
}

TEST_F(NewsView, NewerHeadlinesGoOnTopOlderOnesToTheBottomAndTheListKeepsAHundredAndTwoRows)
{
    StartApp(Settings(0));
    frmNewsView* news = OpenNews();
    ASSERT_TRUE(news);
    viewNewsView& view = View(*news);
    // 600 is above the top row's 500 and goes on top. 550 is below 600 and goes to the bottom,
    // even under 500. The second 600 only changes the text of the row it has.
    Live(500, "Five hundred", "A");
    Live(600, "Six hundred", "B");
    Live(550, "Older than the top one", "C");
    Live(600, "Six hundred again", "B");
    EXPECT_EQ(ShownIds(view), (std::vector<uint32_t>{600, 500, 550})) << "not sorted into place";
    EXPECT_EQ(view.Grid().GetItemTextSafe(1, 3), "Six hundred again");

    // A list of ids goes to the bottom in its order; a story the list holds already
    // keeps its row, whether a live headline or the list itself put it there.
    Live(50, "Listed", "D");
    Live(40, "Listed too", "E");
    // 999 has no story and gives no row; 50 and 40 are listed already, and 40 is named twice. The
    // five rows stay as they are.
    news->AddHeadlines({40, 999, 50, 40});
    EXPECT_EQ(ShownIds(view), (std::vector<uint32_t>{600, 500, 550, 50, 40})) << "each story once";

    news->SetSymbol("ALL", 1);
    // 101 stories and the header make 102 rows, the most the list keeps. Story 2000 makes it 103,
    // the ten lowest rows (1001 to 1010) go, and 93 remain: the header, 2000, and 1101 down to
    // 1011.
    for (uint32_t id = 1; id <= 101; ++id)
        Live(id + 1000, "Row", "X");
    EXPECT_EQ(view.Grid().GetRowCount(), 102);
    Live(2000, "The hundred and third row", "X");
    EXPECT_EQ(view.Grid().GetRowCount(), 93) << "the ten bottom rows go";
    EXPECT_EQ(view.StoryIdAt(1), 2000u);
    EXPECT_EQ(view.StoryIdAt(92), 1011u);
}

TEST_F(NewsView, ColumnsTakeTheirWidthsWithinLimitsAndTheIdInItsFormat)
{
    struct Case
    {
        const char* stored;
        NewsWidths widths;
    };
    // A column has two fallbacks. A width past its limit gives 0, 145 or 300, as 60, 600 and 2000
    // do here, while one that is missing, negative or not a number gives 0, 114, 70 or 470. The
    // third row holds values that are still accepted: 50, 500, 500 and 1000.
    const Case cases[] = {
        {"60, 600, 80, 2000", {0, 145, 80, 300}},
        {"", {0, 114, 70, 470}},
        {"50, 500, 500, 1000", {50, 500, 500, 1000}},
        {"-1, 20", {0, 20, 70, 470}},
        {"x, y, 7", {0, 114, 7, 470}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NewsWidthsFromText(QString::fromLatin1(c.stored)), c.widths) << c.stored;

    // The last four digits stay whole. Of the two pairs before them only the lower digit is kept,
    // behind a zero: 01 23 45 6789 gives 03, 05 and 6789, and 42 94 96 7295 gives 04, 06 and 7295.
    // Different ids can therefore show the same text, so rows are told apart by StoryIdAt and not
    // by this cell.
    EXPECT_EQ(NewsIdText(123456789), "0305_6789");
    EXPECT_EQ(NewsIdText(0), "0000_0000");
    EXPECT_EQ(NewsIdText(4294967295u), "0406_7295");

    StartApp(Settings(0, {{"<COL>0, 114, 70, 470</COL>", "<COL>60, 600, 80, 2000</COL>"}}));
    frmNewsView* news = OpenNews();
    ASSERT_TRUE(news);
    viewNewsView& view = View(*news);
    const int widths[] = {0, 145, 80, 300};
    for (int col = 0; col < kNewsColumns; ++col)
        EXPECT_EQ(view.Grid().GetColumnWidth(col), widths[col]) << col;
    EXPECT_EQ(view.Grid().GetItemTextSafe(0, 1), "Date  ");
    // Blanks at the end of the headline and symbols are cut before they reach the cells, while the
    // header above keeps its own.
    Live(123456789, "Headline   ", "IBM  ");
    EXPECT_EQ(view.Grid().GetItemTextSafe(1, 0), "0305_6789");
    EXPECT_EQ(view.Grid().GetItemTextSafe(1, 2), "IBM");
    EXPECT_EQ(view.Grid().GetItemTextSafe(1, 3), "Headline");

    // A double click on the last header resets the widths; closing keeps them.
    view.OnGridDblClick(0, 3);
    // Set after the reset, so the saved text tells the two apart: 150 is this width, while 70 in
    // place of the stored 80 comes from the double click.
    view.Grid().SetColumnWidth(1, 150);
    news->SubWindow()->close();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Setting("NEWS", "COL"), "0, 150, 70, 300");
}

// The symbols column widens once to the first headlines' symbols; later ones keep it.
TEST_F(NewsView, TheSymbolsColumnWidensOnceToTheFirstHeadlines)
{
    StartApp(Settings(0));
    frmNewsView* news = OpenNews();
    ASSERT_TRUE(news);
    const CGridCtrl& grid = View(*news).Grid();
    const int stored = grid.GetColumnWidth(2);
    Live(700, "Demo and Google", "DEMO,GOOG,MSFT");
    const int fitted = grid.GetColumnWidth(2);
    EXPECT_GT(fitted, stored);
    // Each cut cell is reported as text beginning with its row and column, so "1,2 " is the
    // symbols cell of the first story.
    for (const QString& cut : CutCells(grid))
        EXPECT_FALSE(cut.startsWith(QLatin1String("1,2 "))) << cut.toStdString();
    Live(701, "Later", "DEMO,GOOG,MSFT,AAPL,IBM,SPY,QQQ");
    EXPECT_EQ(grid.GetColumnWidth(2), fitted) << "once";
}

// A screen layout's symbols column too narrow for a day's stories widens to them when it
// is restored; a wider one stays as stored.
TEST_F(NewsView, ARestoredLayoutsSymbolsColumnWidensToTheHeadlinesButNeverNarrows)
{
    StartApp(Settings(0));
    const struct
    {
        int stored;
        bool widened;
    } cases[] = {{40, true}, {400, false}};
    for (const auto& c : cases) {
        frmNewsView* news = OpenNews();
        ASSERT_TRUE(news);
        Live(700, "Markets open higher", "DEMO,GADG");
        // The story above has already used up this list's one widening, so a width of 40 stays
        // narrow until the layout is saved. It is the restored list that has to widen again.
        View(*news).Grid().SetColumnWidth(2, c.stored);
        ASSERT_NO_FATAL_FAILURE(SaveClearAndOpenScreens());
        const std::vector<ScreenFrame*> frames = theApp.Screens()->Frames("frmNewsView");
        ASSERT_EQ(frames.size(), 1u);
        const CGridCtrl& grid = View(*dynamic_cast<frmNewsView*>(frames[0])).Grid();
        Live(701, "Gadget Corp raises its dividend", "DEMO,GADG");
        // Without a story row the check for cut cells would pass with nothing to look at.
        ASSERT_GT(grid.GetRowCount(), 1);
        EXPECT_EQ(grid.GetColumnWidth(2) > c.stored, c.widened) << c.stored;
        EXPECT_GE(grid.GetColumnWidth(2), c.stored);
        for (const QString& cut : CutCells(grid))
            EXPECT_FALSE(cut.section(u' ', 0, 0).endsWith(QLatin1String(",2"))) << cut.toStdString();
        // The next round's OpenNews gives null if this screen is still open.
        theApp.CloseAllScreens();
        QApplication::processEvents();
    }
}

TEST_F(NewsView, KeywordHeadlinesHaveTheirColourFromTheFirstStartAndReadOnesTheirs)
{
    // Keywords, colours and grid font are all emptied, so what the list shows and what the
    // settings hold afterwards are the defaults.
    StartApp(Settings(0, {{WithoutKeywords(), ""}, {"<COLOR>" + kShippedColours + "</COLOR>", "<COLOR></COLOR>"},
                          {"<GRIDFONT>Arial,-12,0,400,0,0,1240216</GRIDFONT>", "<GRIDFONT></GRIDFONT>"}}));
    frmNewsView* news = OpenNews();
    ASSERT_TRUE(news);
    viewNewsView& view = View(*news);
    EXPECT_EQ(view.Keywords().Words(), (std::set<QString>{"ALERT", "HIGH", "PRIORITY", "WARN"}));
    EXPECT_NE(dir.ReadFile("QelConfig.xml").find("<KEYWORD>Priority</KEYWORD>"), std::string::npos) << "the defaults are saved";
    EXPECT_EQ(Setting("NEWS", "COLOR"), "16777215,16711680,12632256,255,16777215,16711680") << "written back";
    EXPECT_EQ(Setting("NEWS", "GRIDFONT"), "Arial,-12,0,400,0,0,1240216");

    // Each newer story goes on top, so 33 is row 1, 32 row 2 and 31 row 3. Keywords are kept in
    // capitals but match in any case: "alert" in a headline counts as ALERT.
    Live(31, "Plain news", "DEMO");
    Live(32, "Price alert on Demo", "DEMO", "The alert's whole text.");
    Live(33, "Quiet day", "WARN");
    EXPECT_EQ(CellTextColour(view.Grid(), 3, 3), 16711680u) << "new";
    EXPECT_EQ(CellTextColour(view.Grid(), 2, 3), 255u) << "keyword in the headline";
    EXPECT_EQ(CellTextColour(view.Grid(), 1, 3), 255u) << "keyword in the symbols";
    EXPECT_EQ(view.Grid().GetItemBkColour(1, 0), 16777215u);

    // A double click opens the story; its row turns to the read colour.
    ShowGrid(view);
    QTest::mouseDClick(view.Grid().viewport(), Qt::LeftButton, {}, CellCentre(view, 2, 3));
    ASSERT_TRUE(QTest::qWaitFor([] { return GetNewsObj(32, 0)->IsRead(); }));
    QApplication::processEvents();
    EXPECT_EQ(CellTextColour(view.Grid(), 2, 3), 12632256u);
    EXPECT_EQ(CellTextColour(view.Grid(), 2, 0), 12632256u);
    const std::vector<ScreenFrame*> stories = theApp.Screens()->Frames("frmNewsDetail");
    ASSERT_EQ(stories.size(), 1u);
    auto* detail = dynamic_cast<frmNewsDetail*>(stories[0]);
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->Pane().Text(), "The alert's whole text.");
    auto* story = dynamic_cast<viewNewsDetail*>(&detail->Pane());
    ASSERT_TRUE(story);
    EXPECT_EQ(story->Background(), 16777215u);
    EXPECT_EQ(story->TextColour(), 16711680u);
}

TEST_F(NewsView, GroupsFilterTheListAndAMissingGroupShowsNothingUntilTheFilterChanges)
{
    // Replaces the opening tag of the settings' group section, so the tag is repeated here. The
    // empty symbol in the middle must not end the group or let other stories in.
    const std::string groups = "<NewsGroup><Group name=\"Tech\"><Symbol>IBM</Symbol><Symbol></Symbol><Symbol>MSFT</Symbol></Group>\n";
    {
        StartApp(Settings(0, {{"<DEFAULT></DEFAULT>", "<DEFAULT>Tech</DEFAULT>"}, {"<NewsGroup>\n", groups}}));
        frmNewsView* news = OpenNews();
        ASSERT_TRUE(news);
        viewNewsView& view = View(*news);
        view.OnCaptionTimer();
        EXPECT_EQ(news->WindowText(), "News - Filter Group: Tech");
        Live(41, "Big Blue", "IBM");
        Live(42, "Demo", "DEMO");
        EXPECT_EQ(ShownIds(view), (std::vector<uint32_t>{41}));
        news->SetSymbol("ALL", 1);
        Live(43, "Demo again", "DEMO");
        EXPECT_EQ(ShownIds(view), (std::vector<uint32_t>{43})) << "ALL shows every headline, the default group set or not";
        // The second half starts the application again within the same test, so the first run is
        // ended here and the fixture's pointer to its frame dropped. The block keeps news and view
        // from being used after that.
        theApp.ExitInstance();
        frame = nullptr;
    }
    // The default group lives on after the application ends; left alone, Tech would carry over
    // into the run that is meant to start with Gone.
    NewsDefaultGroup().clear();
    StartApp(Settings(0, {{"<DEFAULT></DEFAULT>", "<DEFAULT>Gone</DEFAULT>"}, {"<NewsGroup>\n", groups}}));
    frmNewsView* news = OpenNews();
    ASSERT_TRUE(news);
    viewNewsView& view = View(*news);
    EXPECT_FALSE(view.CaptionTimerActive()) << "the caption stays";
    Live(44, "Big Blue", "IBM");
    Live(45, "Demo", "DEMO");
    EXPECT_TRUE(ShownIds(view).empty());
    news->SetSymbol("DEMO", 1);
    // The headline was turned away under the missing group, and offline no request can bring it
    // back, so it is sent again for the new filter.
    Live(45, "Demo", "DEMO");
    EXPECT_EQ(ShownIds(view), (std::vector<uint32_t>{45}));
}

TEST_F(NewsView, ARightClickLinksTheSymbolOrOpensTheSettings)
{
    StartApp(Settings(0, {{"<NewsGroup>\n", "<NewsGroup><Group name=\"Mine\"><Symbol>IBM</Symbol></Group>\n"}}));
    frmNewsView* news = OpenNews();
    ASSERT_TRUE(news);
    viewNewsView& view = View(*news);
    news->SetLinkID(2);
    Live(51, "Two symbols", " IBM,MSFT ");
    Live(52, "Comma first", ",AAPL");
    ShowGrid(view);
    // Row 2 is story 51. The blank in front is skipped and the text up to the first comma is the
    // symbol, giving IBM. In row 1 the comma comes first, so there is nothing before it to take
    // and the text is linked whole.
    QTest::mouseClick(view.Grid().viewport(), Qt::RightButton, {}, CellCentre(view, 2, 2));
    EXPECT_EQ(LinkGroupSymbols[2], "IBM");
    view.OnGridRClick(1, 2);
    EXPECT_EQ(LinkGroupSymbols[2], ",AAPL");

    int runs = 0;
    // Returning true makes the list take over the changed look and group, store them and ask for
    // headlines again. The colour text below shows both changes: 0x202020 is 2105376 and 0x00FF00
    // is 65280.
    SetNewsConfigureRunner([&](QWidget*, NewsLook& look, QString& group) {
        ++runs;
        EXPECT_EQ(look.listBack, 16777215u);
        look.listBack = 0x202020;
        look.keywordText = 0x00FF00;
        look.storyFont = "Courier,-14,0,700,0,0,1";
        group = "Mine";
        return true;
    });
    // Gives the list typed symbols, so that the check on the empty filter text below has something
    // to lose to the group.
    news->SetSymbol("MSFT", 1);
    const uint32_t before = view.RequestSerial();
    view.OnGridRClick(1, 3); // the headline column
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(Setting("NEWS", "COLOR"), "2105376,16711680,12632256,65280,16777215,16711680");
    EXPECT_EQ(Setting("NEWS", "NEWSFONT"), "Courier,-14,0,700,0,0,1");
    EXPECT_EQ(NewsDefaultGroup(), "Mine");
    EXPECT_EQ(view.RequestSerial(), before + 1);
    EXPECT_EQ(view.Filter().Caption(), "News - Filter Group: Mine");
    EXPECT_EQ(view.Filter().Text(), "") << "the typed symbols give way to the group";
    Live(53, "Back", "IBM");
    EXPECT_EQ(view.Grid().GetItemBkColour(1, 2), 0x202020u);

    // The runner writes into the look it was given and then refuses; that change must not reach
    // the view.
    SetNewsConfigureRunner([&](QWidget*, NewsLook& look, QString&) {
        ++runs;
        look.listBack = 1;
        return false;
    });
    view.OnGridRClick(0, 2); // a header: the settings too
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(view.Look().listBack, 0x202020u) << "Cancel takes nothing back";

    // The settings dialog itself: filled with the list's look, its default group taken back.
    SetNewsConfigureRunner(nullptr);
    // A copy of the hook, which is shared by the whole program; it is put back right after the
    // click so that no later dialog meets this lambda.
    const auto previousExec = NewsConfigureDialogExec();
    NewsConfigureDialogExec() = [](DlgNewsConfigure& dialog) {
        EXPECT_EQ(dialog.Result().background, 0x202020u);
        EXPECT_EQ(dialog.Result().keywordText, 0x00FF00u);
        EXPECT_EQ(dialog.Result().newsFont, "Courier,-14,0,700,0,0,1");
        dialog.Groups()->Combo()->setEditText("Mine");
        dialog.accept();
        return dialog.result();
    };
    // Emptied so that Mine can only come back from the dialog.
    NewsDefaultGroup().clear();
    view.OnGridRClick(-1, -1); // outside the cells
    NewsConfigureDialogExec() = previousExec;
    EXPECT_EQ(NewsDefaultGroup(), "Mine");
    EXPECT_EQ(Setting("NEWS", "DEFAULT"), "Mine");
    EXPECT_EQ(view.Look().listBack, 0x202020u);
    // Two requests since before: one from the first runner and one from this dialog. The cancelled
    // one took no id.
    EXPECT_EQ(view.RequestSerial(), before + 2);
}

TEST_F(NewsView, TheLayoutPartRoundTripsAndIsReadOnlyAsFarAsTheRecordHoldsIt)
{
    NewsLayout full;
    full.filterText = "IBM MSFT";
    full.category = 3;
    full.widths = {0, 150, -1, 320};
    full.listBack = 1;
    full.readText = 2;
    full.newText = 3;
    full.storyText = 4;
    full.storyBack = 5;
    full.gridFont = "Arial,-12,0,400,0,0,1240216";
    full.storyFont = std::string(50, 'f');
    uint8_t buffer[400] = {};
    const int written = full.Write(buffer);
    // The first 38 bytes are fixed and end with the count of widths at offset 34. Four widths of
    // four bytes follow, then 120 bytes of look: 174 in all.
    EXPECT_EQ(written, 30 + 8 + 16 + 120);
    EXPECT_EQ(full.Size(), written);
    NewsLayout back;
    EXPECT_EQ(back.Read(buffer, written), written);
    EXPECT_TRUE(back.hasLook);
    EXPECT_EQ(back.filterText, full.filterText);
    EXPECT_EQ(back.widths, full.widths);
    EXPECT_EQ(back.storyFont, full.storyFont);
    EXPECT_EQ(back.storyBack, 5u);
    // The stored -1 reads back as it is, but ColumnWidths gives 150 in its place. Asked for two
    // columns, it stops after two.
    EXPECT_EQ(back.ColumnWidths(4), (std::vector<int32_t>{0, 150, 150, 320}));
    EXPECT_EQ(back.ColumnWidths(2), (std::vector<int32_t>{0, 150}));

    struct Cut
    {
        const char* what;
        int length;
        int used;
        size_t widths;
        bool look;
    };
    // Whole values are read and the rest is left. With 48 bytes, ten follow the count: two widths
    // use eight, so 46 are used. The look is taken complete or not at all; one byte short, reading
    // ends after the widths at 54.
    const Cut cuts[] = {
        {"without its count", 37, 0, 0, false},
        {"widths cut", 30 + 8 + 10, 30 + 8 + 8, 2, false},
        {"look one byte short", written - 1, 30 + 8 + 16, 4, false},
        {"whole", written, written, 4, true},
    };
    for (const Cut& c : cuts) {
        NewsLayout read;
        EXPECT_EQ(read.Read(buffer, c.length), c.used) << c.what;
        EXPECT_EQ(read.widths.size(), c.widths) << c.what;
        EXPECT_EQ(read.hasLook, c.look) << c.what;
    }
    // A count far beyond the record reads what is there.
    buffer[34] = 0xFF;
    buffer[35] = 0xFF;
    buffer[36] = 0xFF;
    buffer[37] = 0x7F;
    NewsLayout huge;
    // The count now says 2147483647. The 136 bytes after it make 34 whole widths, so all 174 bytes
    // are used and none remain for the look.
    EXPECT_EQ(huge.Read(buffer, written), written - (written - 38) % 4);
    EXPECT_FALSE(huge.hasLook);

    // Through the screen.
    StartApp(Settings(0));
    frmNewsView* news = OpenNews();
    ASSERT_TRUE(news);
    View(*news).Grid().SetColumnWidth(3, 333);
    SetNewsConfigureRunner([](QWidget*, NewsLook& look, QString&) {
        look.listBack = 7;
        look.readText = 8;
        look.storyBack = 9;
        look.gridFont = "Courier,-11,0,400,0,0,1";
        return true;
    });
    // A click on a header cell runs the settings, which puts the runner's values into this
    // screen's look before it is saved.
    View(*news).OnGridRClick(0, 0);
    news->SetSymbol("IBM", 1);
    const NewsLook saved = View(*news).Look();
    ScreenLayoutWriter writer;
    ASSERT_EQ(theApp.SaveScreenFile(writer), 1);
    theApp.CloseAllScreens();
    QApplication::processEvents();
    NewsLook{}.Write(); // the settings' look: the layout's must win
    ScreenLayoutReader reader(writer.Bytes());
    ASSERT_EQ(theApp.LoadScreenFile(reader), 1);
    QApplication::processEvents();
    const std::vector<ScreenFrame*> frames = theApp.Screens()->Frames("frmNewsView");
    ASSERT_EQ(frames.size(), 1u);
    viewNewsView& restored = View(*dynamic_cast<frmNewsView*>(frames[0]));
    EXPECT_EQ(restored.Filter().Text(), "IBM");
    EXPECT_EQ(restored.Grid().GetColumnWidth(3), 333);
    NewsLook expected = saved;
    expected.keywordText = NewsLook{}.keywordText; // not in the layout
    expected.newText = NewsLook{}.newText;
    EXPECT_EQ(restored.Look().listBack, 7u);
    EXPECT_EQ(restored.Look(), expected);
}

// The news colours are six RGB values read whole: "6x", "-1" (which a %u read took as
// 4294967295), a seventh value or one past 0xFFFFFF leave the colours as they were.
TEST(NewsLookText, ColoursAreSixWholeRgbValues)
{
    NewsLook look;
    const std::string before = look.ColourText();
    // Among these, 1e3 and nan are texts a floating-point read would accept. The last literal is
    // split because a hex escape takes every hex digit after it and would swallow the 6.
    for (const char* text : {"1,2,3,4,5,6x", "1,2,3,4,5,-1", "1,2,3,4,5", "1,2,3,4,5,6,7", "1,2,3,4,5,16777216",
                             "1,2,3,4,5,1e3", "1,2,3,4,5,nan", "1,2,3,4,5,\xC2\xA0" "6"}) {
        EXPECT_FALSE(look.ParseColours(text)) << text;
        EXPECT_EQ(look.ColourText(), before) << text;
    }
    // Blanks after the commas are allowed and 16777215 is the greatest value taken; the text
    // written back has no blanks.
    ASSERT_TRUE(look.ParseColours("1, 2, 3, 4, 5, 16777215"));
    EXPECT_EQ(look.ColourText(), "1,2,3,4,5,16777215");
}

} // namespace
