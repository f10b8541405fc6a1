// The level-2 book panes in trading windows against the quote test server's scripted
// books, their clicks into the order form, their settings dialog and its defaults.
#include "client/market/level2/Lv2Defaults.h"
#include "client/market/level2/ViewLv2.h"
#include "client/market/level2/dlgCfgLv2Color.h"
#include "client/shell/ScreenLimits.h"
#include "client/shell/ScreenManager.h"
#include "client/trading/window/ITradePanel.h"
#include "client/trading/window/TradeWindowPanes.h"
#include "client/trading/window/frmTrade.h"
#include "core/ClientConfig.h"
#include "records/IssueInfo.h"
#include "records/OptInfo.h"
#include "records/RouteCfg.h"
#include "records/itemTrader.h"
#include "tests/client/ShellFixture.h"
#include "tests/support/TestWait.h"
#include "tests/ui/FakeControlTimers.h"
#include "tests/ui/ScriptedPickDialogs.h"
#include "tools/testserver/PeerPacket.h"
#include "tools/testserver/ScriptedBook.h"
#include "tools/testserver/SeedFile.h"
#include "ui/controls/CColorPickStatic.h"
#include "ui/controls/MultiLineEdit.h"
#include "ui/grid/CGridCellBase.h"
#include "ui/grid/CGridCtrlEx.h"
#include "ui/grid/GridRepaintPacer.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>

namespace {

using testpeer::PacketWriter;
using testserver::ScriptedBook;
using Lines = std::vector<std::string>;

// Market makers, three order-book entries and two price levels a side.
ScriptedBook Book()
{
    ScriptedBook book;
    // A maker is id, side, price, size and an optional type. EDGX has the highest bid but is
    // closed, so the pane must show it last. That makes three bid rows and two ask rows, the
    // counts OpenOnBook waits for.
    book.makers = {{"NSDQ", 'B', 10.00, 300}, {"GSCO", 'B', 9.99, 200}, {"EDGX", 'B', 10.02, 100, 'C'},
                   {"ARCA", 'S', 10.05, 400}, {"BATS", 'S', 10.07, 100}};
    book.orders = {{1, 'B', 10.01, 500}, {2, 'S', 10.06, 200}};
    book.levels = {{'B', 9.98, 700}, {'S', 10.05, 900}};
    return book;
}

// The rows a book showed at each paint of its grid.
class PaintedRows : public QObject
{
public:
    // The filter sits on the viewport because a Qt scroll area gets the paint events of its
    // contents there.
    explicit PaintedRows(const ViewLv2& view) : m_view(view) { view.Grid()->viewport()->installEventFilter(this); }
    std::vector<size_t> rows;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // A filter sees the event before its target does, so the count is of the rows this paint
        // is about to draw. Returning false lets the paint go ahead.
        if (event->type() == QEvent::Paint)
            rows.push_back(m_view.ShownRows().size());
        return false;
    }

private:
    // Held by reference, so the view must outlive this object; tests declare the view first.
    const ViewLv2& m_view;
};

// Gives the label, price and size of each book row. Row 0 is the header and column 1 is left out,
// so an empty book gives an empty list although the grid has one row.
Lines BookLines(const CGridCtrlEx& grid)
{
    Lines lines;
    for (int row = 1; row < grid.GetRowCount(); ++row)
        lines.push_back((grid.GetItemText(row, 0) + " " + grid.GetItemText(row, 2) + " " + grid.GetItemText(row, 3)).toStdString());
    return lines;
}

class Level2View : public ShellFixture
{
protected:
    // The current trader and the window limits outlive the fixture, so values left by one test
    // would reach the next.
    void TearDown() override
    {
        CurrentTrader = itemTrader{};
        ShellFixture::TearDown();
        ResetWindowLimits();
    }

    // Opens a trading window through its menu command and lets the event loop run once before
    // looking for the frame. Returns null if no such frame exists, so callers check it.
    frmTrade* OpenTrade()
    {
        theApp.OnCommand(32778);
        QApplication::processEvents();
        std::vector<ScreenFrame*> frames = theApp.Screens()->Frames("frmTrade");
        return frames.empty() ? nullptr : dynamic_cast<frmTrade*>(frames.front());
    }

    // The casts are to references, so a pane of another class throws std::bad_cast at once instead
    // of giving a null to trip over later.
    static ViewLv2& Bid(frmTrade* trade) { return dynamic_cast<ViewLv2&>(trade->Panes()->BidBook()); }
    static ViewLv2& Ask(frmTrade* trade) { return dynamic_cast<ViewLv2&>(trade->Panes()->AskBook()); }

    // A trading window on BOOK, whose scripted book both panes show.
    frmTrade* OpenOnBook(testserver::OrderTestServer& order, testserver::QuoteTestServer& quote)
    {
        // The script is set before logon and before the window takes the symbol, so the server
        // already has the book when BOOK is asked for.
        quote.SetScriptedBook("BOOK", Book());
        if (!StartLoggedOn(order, quote, "alice", "alice1"))
            return nullptr;
        frmTrade* trade = OpenTrade();
        if (!trade)
            return nullptr;
        trade->SetSymbol("BOOK", 1);
        // Grid row counts include the header: three bids make 4 rows and two asks make 3. If the
        // book does not arrive in time the helper returns null.
        if (!QTest::qWaitFor([&] { return Bid(trade).Grid()->GetRowCount() == 4 && Ask(trade).Grid()->GetRowCount() == 3; }, kTestWaitMs))
            return nullptr;
        return trade;
    }

    // Clicks a cell of a pane as the user does.
    static void ClickCell(ViewLv2& view, int row, int col, Qt::MouseButton button = Qt::LeftButton)
    {
        QRect rect;
        // A failed ASSERT leaves this helper only. The calling test goes on, and its next check
        // fails as well.
        ASSERT_TRUE(view.Grid()->GetCellRect(row, col, rect)) << row << "," << col;
        QTest::mouseClick(view.Grid()->viewport(), button, {}, rect.center());
    }
};

TEST_F(Level2View, BothPanesShowTheScriptedBookInTierColoursAndAnOrderBookChangeAloneIsPainted)
{
    testserver::OrderTestServer order{AliceSeed()};
    testserver::QuoteTestServer quote{AliceSeed()};
    frmTrade* trade = OpenOnBook(order, quote);
    ASSERT_TRUE(trade);
    CGridCtrlEx& bid = *Bid(trade).Grid();
    // A docked window subscribes no order book or price levels: market makers only, the
    // closed quote last in grey.
    EXPECT_EQ(BookLines(bid), (Lines{"NSDQ 10 300", "GSCO 9.99 200", "EDGX 10.02 100"}));
    EXPECT_EQ(BookLines(*Ask(trade).Grid()), (Lines{"ARCA 10.05 400", "BATS 10.07 100"}));
    EXPECT_EQ(bid.GetItemText(0, 2), "BID");
    EXPECT_EQ(Ask(trade).Grid()->GetItemText(0, 2), "ASK");
    const BookSettings& s = Bid(trade).Settings();
    EXPECT_EQ(bid.GetItemBkColour(1, 2), s.bandColours[0]);
    EXPECT_EQ(bid.GetItemBkColour(2, 2), s.bandColours[1]);
    EXPECT_EQ(bid.GetItemBkColour(3, 2), COLORREF{0xB4B4B4});
    // Guards the two tier checks above: if both tiers had the same colour, they would pass with
    // the rows in the wrong tiers.
    EXPECT_NE(s.bandColours[0], s.bandColours[1]);

    // Order-book entries with no market-maker update after them.
    double base = 0;
    // The server pushes this entry itself, since the docked window has not asked for the order
    // book. Its id 77 is the one the delete packet below names, and its 500 shares show as "5"
    // above NSDQ because 10.01 is the better bid.
    quote.Peer().Send(PacketWriter::Quote(50).Str("BOOK").U8(1).U8('B').U32(77).RelPrice(base, 10.01).CompactQty(500).Done());
    ASSERT_TRUE(QTest::qWaitFor([&] { return BookLines(bid).size() == 4; }, kTestWaitMs));
    EXPECT_EQ(BookLines(bid), (Lines{"ISB 10.01 5", "NSDQ 10 300", "GSCO 9.99 200", "EDGX 10.02 100"}));
    EXPECT_EQ(BookLines(*Ask(trade).Grid()).size(), 2u);

    // Every market maker leaves: only the order-book row stays; then it goes too.
    ScriptedBook gone;
    // Size 0 makes a maker leave the book, whatever the price beside it.
    for (const char* id : {"NSDQ", "GSCO", "EDGX"})
        gone.makers.push_back({id, 'B', 10.00, 0});
    quote.Peer().Send(gone.MarketMakers("BOOK", 0, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return BookLines(bid).size() == 1; }, kTestWaitMs));
    // Removes order 77, the last row. The grid must go down to its header alone although no
    // market-maker update comes with the change.
    quote.Peer().Send(PacketWriter::Quote(51).Str("BOOK").U32(77).U8('D').CompactQty(0).U8('B').Done());
    ASSERT_TRUE(QTest::qWaitFor([&] { return bid.GetRowCount() == 1; }, kTestWaitMs));
}

TEST_F(Level2View, ABurstOfUpdatesCostsOneRebuildOnTheNextTurn)
{
    StartApp();
    ViewLv2 view;
    view.Init(IBookPane::kBid, nullptr);
    IssueInfo* record = GetIssueInfo("BURST", 1);
    ASSERT_TRUE(record);
    CQuoteLst::InitPool();
    view.ShowBook(*record);
    // Fifty different ids, a cent apart. ShowBook only marks the view as dirty, and the loop never
    // lets the event loop run, so the grid still has just its header afterwards.
    for (int i = 0; i < 50; ++i) {
        record->marketMakers[0].Update(0, 0x41414100u + static_cast<uint32_t>(i), QuoteLstEntry::kComplete | 'A',
                                       10.0 + 0.01 * i, 100, 0);
        view.ShowBook(*record);
        EXPECT_TRUE(view.IsDirty());
    }
    EXPECT_EQ(view.Grid()->GetRowCount(), 1); // nothing yet
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.IsDirty(); }, kTestWaitMs));
    // Fifty makers and the header. The best bid, 10.00 + 49 x 0.01 = 10.49, is in row 1.
    EXPECT_EQ(view.Grid()->GetRowCount(), 51);
    EXPECT_EQ(view.Grid()->GetItemText(1, 2), "10.49");
    // The record comes from GetIssueInfo and is not owned by the test, so the quotes put into it
    // are taken out by hand.
    record->marketMakers[0].RemoveAll();
}

// A change after the frame's paint waits for the frame's end; the rebuild still due
// then is made before that paint and shows in it, not a frame later.
TEST_F(Level2View, ARebuildDueAsTheFrameEndsIsInThatPaint)
{
    StartApp();
    // Replaces the timers the controls use, so a frame ends when the test calls AdvanceMs and not
    // with the clock.
    FakeControlTimers timers;
    ViewLv2 view;
    view.Init(IBookPane::kBid, nullptr);
    view.resize(300, 200);
    // The view has to be visible, as a hidden widget gets no paint events to count.
    view.show();
    QApplication::processEvents();
    // Lets the frame of the opening paints run out, so that the first change below counts as one
    // after a quiet spell and is painted at once.
    timers.AdvanceMs(2 * GridRepaintPacer::kFrameMs);
    IssueInfo* record = GetIssueInfo("FRAME", 1);
    ASSERT_TRUE(record);
    CQuoteLst::InitPool();
    const auto maker = [&](uint32_t id, double price) {
        record->marketMakers[0].Update(0, id, QuoteLstEntry::kComplete | 'A', price, 100, 0);
        view.ShowBook(*record);
    };
    // Installed after the opening paints, which would otherwise stand at the front of the list.
    PaintedRows painted(view);
    maker(0x41414141u, 10.00);
    view.Flush();
    EXPECT_EQ(painted.rows, std::vector<size_t>{1}); // a change after a quiet spell: at once
    // This change falls within the frame of the paint just made. It stays pending until the frame
    // ends, and then the rebuild must come before the paint: the second paint shows 2 rows. A
    // rebuild made after the paint would record 1 again.
    maker(0x42424242u, 10.01);
    EXPECT_TRUE(view.IsDirty());
    timers.AdvanceMs(GridRepaintPacer::kFrameMs); // no turn of the event loop between
    EXPECT_FALSE(view.IsDirty());
    EXPECT_EQ(painted.rows, (std::vector<size_t>{1, 2}));
    EXPECT_EQ(view.Grid()->GetItemText(1, 2), "10.01");
    record->marketMakers[0].RemoveAll();
}

TEST_F(Level2View, ClicksFillTheOrderForm)
{
    // The demo firm: alice's window routes through ARCA and INET.
    testserver::Seed seed;
    std::string error;
    ASSERT_TRUE(testserver::LoadSeedFile(VARENTA_DEMO_SEED, seed, error)) << error;
    testserver::OrderTestServer order{seed};
    testserver::QuoteTestServer quote{seed};
    frmTrade* trade = OpenOnBook(order, quote);
    ASSERT_TRUE(trade);
    // The route configuration arrives separately from the book. Without it the click on ARCA could
    // not find a route of the window.
    ASSERT_TRUE(QTest::qWaitFor([] { return GetClientConfig().GetRouteCfg(0).IsLoaded(); }, kTestWaitMs));
    double base = 0;
    // At 10.01 this order becomes the best bid and takes row 1, which moves GSCO to row 3.
    quote.Peer().Send(PacketWriter::Quote(50).Str("BOOK").U8(1).U8('B').U32(78).RelPrice(base, 10.01).CompactQty(500).Done());
    ViewLv2& bid = Bid(trade);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bid.Grid()->GetItemText(1, 0) == "ISB"; }, kTestWaitMs));
    ITradePanel& panel = trade->GetTradeWnd();

    // The row shows hundreds for the order book, so the click has to turn "5" back into 500
    // shares.
    ClickCell(bid, 1, 3); // "5" on the ISB row
    EXPECT_EQ(panel.GetEntryText(ITradePanel::Entry::Shares), "500");
    // A click on a label sets both the route and the limit price when the window has a route of
    // that name.
    ClickCell(Ask(trade), 1, 0); // ARCA: a route of the window
    EXPECT_EQ(panel.GetRoute(), "ARCA");
    EXPECT_EQ(panel.GetSubRoute().trimmed(), ""); // ARCA's blank sub-route
    EXPECT_EQ(panel.GetEntryText(ITradePanel::Entry::Limit), "10.05");
    ClickCell(bid, 3, 0); // GSCO: no route of the window, so only its price
    EXPECT_EQ(panel.GetEntryText(ITradePanel::Entry::Limit), "9.99");
    // A market order takes no limit price, so a click on a price must also switch the type to
    // LIMIT. The limit box held 9.99 before, so 10.05 proves that the click filled it.
    panel.SelectOrderType("MARKET");
    ASSERT_EQ(panel.GetOrderType(), "MARKET");
    ClickCell(Ask(trade), 1, 2); // 10.05
    EXPECT_EQ(panel.GetOrderType(), "LIMIT");
    EXPECT_EQ(panel.GetEntryText(ITradePanel::Entry::Limit), "10.05");
}

// The demo servers' book: market makers' sizes come in round lots, so the size a row
// shows and the shares a click on it sets agree (lots x 100).
TEST_F(Level2View, ASizeClickOnTheDemoServersMarketMakerSetsItsLotsInShares)
{
    testserver::OrderTestServer order{AliceSeed()};
    testserver::QuoteTestServer quote{AliceSeed()};
    quote.SetDemoBookSymbols({"DEMO"});
    ASSERT_TRUE(StartLoggedOn(order, quote, "alice", "alice1"));
    frmTrade* trade = OpenTrade();
    ASSERT_TRUE(trade);
    trade->SetSymbol("DEMO", 1);
    ViewLv2& bid = Bid(trade);
    // More than one row means that at least one quote stands below the header.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bid.Grid()->GetRowCount() > 1; }, kTestWaitMs));
    const QString maker = bid.Grid()->GetItemText(1, 0);
    const int lots = bid.Grid()->GetItemText(1, 3).toInt();
    ASSERT_GT(lots, 0) << maker.toStdString();
    // Tells lots from shares: a size sent in shares would be 100 or more. With 3 lots, for
    // example, the click below must give "300".
    EXPECT_LT(lots, 100) << "a market maker's size is in lots";
    ClickCell(bid, 1, 3);
    EXPECT_EQ(trade->GetTradeWnd().GetEntryText(ITradePanel::Entry::Shares), QString::number(lots * 100));
}

TEST_F(Level2View, ARightClickOpensTheDialogAndBothSidesTakeTheResult)
{
    testserver::OrderTestServer order{AliceSeed()};
    testserver::QuoteTestServer quote{AliceSeed()};
    frmTrade* trade = OpenOnBook(order, quote);
    ASSERT_TRUE(trade);
    ScriptedPickDialogs picks;
    picks.colourAnswer = COLORREF{0x123456};
    // Two questions come up: whether to load the stored defaults as the dialog opens, and whether
    // to save as OK is pressed. Both get No.
    notify.Script({PromptAnswer::No, PromptAnswer::No});
    bool seen = false;
    // The right click below does not return until the modal dialog closes, so the steps inside the
    // dialog are queued first and run in the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<dlgCfgLv2Color*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen = true;
        auto* bands = dialog->findChild<Lv2TierBands*>("1063");
        QTest::mouseClick(bands, Qt::LeftButton, {}, bands->BandRect(0).center());
        QTest::mouseClick(dialog->findChild<QPushButton*>("1"), Qt::LeftButton);
    });
    ClickCell(Ask(trade), 1, 0, Qt::RightButton);
    // If no dialog came up, the queued steps returned early and the colour checks below would mean
    // nothing.
    ASSERT_TRUE(seen);
    EXPECT_EQ(Ask(trade).Settings().bandColours[0], COLORREF{0x123456});
    EXPECT_EQ(Bid(trade).Settings().bandColours[0], COLORREF{0x123456});
    // The settings change at once, but the bid grid is rebuilt on a later turn of the event loop,
    // so its colour has to be waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Bid(trade).Grid()->GetItemBkColour(1, 2) == COLORREF{0x123456}; }, kTestWaitMs));
    EXPECT_EQ(Ask(trade).Grid()->GetItemBkColour(1, 2), COLORREF{0x123456});
    EXPECT_EQ(Setting("L2Color", "Brand0"), "65535"); // OK answered No: nothing stored
}

TEST_F(Level2View, AnEditionOfOneLeavesTheStockBookEmptyWhileTheOptionBookFills)
{
    StartApp();
    const int32_t edition = GetClientConfig().uiVersion;
    GetClientConfig().uiVersion = 1;
    // The view reads the edition as it is constructed and keeps it. The shared value is therefore
    // 1 just around this line and is put back before anything else uses it.
    ViewLv2 view;
    GetClientConfig().uiVersion = edition;
    view.Init(IBookPane::kBid, nullptr);
    IssueInfo* record = GetIssueInfo("ED1", 1);
    CQuoteLst::InitPool();
    record->marketMakers[0].Update(0, 0x5144534E, QuoteLstEntry::kComplete | 'A', 10.0, 100, 0);
    view.ShowBook(*record);
    view.Flush();
    // The record holds a quote, yet the grid has its header alone, even after Flush has forced the
    // rebuild that was due.
    EXPECT_EQ(view.Grid()->GetRowCount(), 1);
    OptInfo* option = GetOptInfoForRoot("ED1", "ED1\\26A100");
    ASSERT_TRUE(option);
    option->UpdateExchQuote(1, 'C', 'A', 1.5, 10);
    view.ShowOptionBook(*option);
    view.Flush();
    ASSERT_EQ(view.Grid()->GetRowCount(), 2);
    EXPECT_EQ(view.Grid()->GetItemText(1, 2), "1.5");
    record->marketMakers[0].RemoveAll();
}

TEST_F(Level2View, TheFontColorSwitchWritesTheExchangeListAndALaterViewReadsItsFirst50)
{
    StartApp({{"<FontColor>0</FontColor>", "<FontColor>1</FontColor>"}});
    // Constructing the view is what writes the list, with the switch set to 1 in the
    // configuration.
    ViewLv2 first;
    const std::string written = Setting("Level2", "BKMON1LST");
    EXPECT_EQ(written, ViewLv2::kExchangeList);
    EXPECT_EQ(written.size(), 53u);
    EXPECT_TRUE(first.Settings().monitor1List.empty()); // its own list stays as it was
    ViewLv2 later;
    // The full list of 53 characters is stored, but a view takes in 50, so the last three are lost
    // to it.
    EXPECT_EQ(later.Settings().monitor1List, written.substr(0, 50));
}

TEST_F(Level2View, TheLoadQuestionPicksTheStoredDefaultsOrTheCallersValues)
{
    StartApp();
    // The caller's 42 and 0.05 differ from the stored 10 and 0, so the box texts tell which set
    // was loaded.
    BookSettings caller = Lv2Defaults();
    caller.isbNum = 42;
    caller.colorBand = 0.05;
    notify.Script({PromptAnswer::No});
    {
        dlgCfgLv2Color dialog(caller);
        dialog.OfferStoredDefaults();
        EXPECT_EQ(dialog.findChild<QLineEdit*>("1244")->text(), "42");
        EXPECT_EQ(dialog.findChild<QLineEdit*>("1281")->text(), "0.05");
    }
    notify.Script({PromptAnswer::Yes});
    dlgCfgLv2Color dialog(caller);
    dialog.OfferStoredDefaults();
    EXPECT_EQ(dialog.findChild<QLineEdit*>("1244")->text(), "10");
    EXPECT_EQ(dialog.findChild<QLineEdit*>("1281")->text(), "0");
    EXPECT_EQ(notify.Texts(), (std::vector<std::string>{dlgCfgLv2Color::kLoadQuestion, dlgCfgLv2Color::kLoadQuestion}));
}

TEST_F(Level2View, OkAnsweredNoReturnsTheFieldsAndWritesNothing)
{
    StartApp();
    // The whole configuration file is compared before and after, so a write to any setting would
    // show.
    const std::string before = dir.ReadFile("QelConfig.xml");
    notify.Script({PromptAnswer::No, PromptAnswer::No});
    dlgCfgLv2Color dialog(Lv2Defaults());
    dialog.OfferStoredDefaults();
    dialog.findChild<QLineEdit*>("1244")->setText("3");
    dialog.findChild<QLineEdit*>("1281")->setText("0.05");
    dialog.findChild<QCheckBox*>("1774")->setChecked(true);
    // Of the first five lines, "AB" and "Q" are too short and are dropped. The others move up
    // without gaps, which matters because the ignore list is read only up to its first empty
    // entry.
    dialog.findChild<QPlainTextEdit*>("1773")->setPlainText("AB\nEDGX\nARCAX\nNSD\nQ\nBATS\nCDRG");
    QTest::mouseClick(dialog.findChild<QPushButton*>("1"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const BookSettings& f = dialog.Fields();
    EXPECT_EQ(f.isbNum, 3);
    EXPECT_DOUBLE_EQ(f.colorBand, 0.05);
    EXPECT_TRUE(f.ignore);
    // Two characters dropped, four kept, five cut to four; lines after the fifth unread.
    EXPECT_EQ(f.ignoredEcns, (std::array<std::string, 5>{"EDGX", "ARCA", "NSD", "", ""}));
    EXPECT_EQ(dir.ReadFile("QelConfig.xml"), before);
    EXPECT_EQ(notify.Texts().back(), dlgCfgLv2Color::kSaveQuestion);
}

// The three number boxes are read from their whole texts by the shared rule: a text
// with letters after its digits or an exponent is refused naming the box, the dialog
// stays open and asks nothing; a step of a twentieth of a thousandth shows whole again.
TEST_F(Level2View, TheNumberBoxesTakeTheWholeTypedNumberOrRefuseNamingTheBox)
{
    StartApp();
    const std::string isb = "Total View(ISB) Num must be empty or a whole number from 0 to 2147483647.";
    const std::string aca = "ARCA Book Num must be empty or a whole number from 0 to 2147483647.";
    const std::string step = "Color Grouping must be empty or a number of at least 0.";
    const struct
    {
        // The object names stand for the boxes: 1244 is the order-book row limit, 1247 the
        // price-level row limit and 1281 the colour step.
        const char* id;
        const char* typed;
        std::string refusal; // empty: taken
    } cases[] = {
        {"1244", "3abc", isb},   {"1244", "3.5", isb},     {"1247", "1e1", aca},     {"1247", "-2", aca},
        {"1281", "0.05x", step}, {"1281", "1e-2", step},   {"1244", "1,000", ""},    {"1281", "0.00005", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " '" + c.typed + "'");
        notify.Script({PromptAnswer::No, PromptAnswer::No});
        dlgCfgLv2Color dialog(Lv2Defaults());
        dialog.OfferStoredDefaults();
        dialog.findChild<QLineEdit*>(QLatin1String(c.id))->setText(QLatin1String(c.typed));
        // Drops the load question from the recorded texts, so what remains is what accept() itself
        // brings up.
        notify.Clear();
        dialog.accept();
        // One message comes either way: the save question if the text is taken, or the refusal
        // alone, with the dialog not accepted.
        const std::string shown = c.refusal.empty() ? dlgCfgLv2Color::kSaveQuestion : c.refusal;
        EXPECT_EQ(notify.Texts(), std::vector<std::string>{shown});
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.refusal.empty());
    }
    notify.Script({PromptAnswer::No, PromptAnswer::No});
    dlgCfgLv2Color dialog(Lv2Defaults());
    dialog.OfferStoredDefaults();
    dialog.findChild<QLineEdit*>("1244")->setText("1,000");
    dialog.findChild<QLineEdit*>("1281")->setText("0.00005");
    dialog.accept();
    EXPECT_EQ(dialog.Fields().isbNum, 1000);
    EXPECT_EQ(dialog.Fields().colorBand, 0.00005);
    notify.Script({PromptAnswer::No});
    dlgCfgLv2Color again(dialog.Fields());
    again.OfferStoredDefaults();
    // The usual short form of this number is 5e-05, which has an exponent and would be refused by
    // the same box when read back.
    EXPECT_EQ(again.findChild<QLineEdit*>("1281")->text(), "0.00005");
    EXPECT_EQ(again.findChild<QLineEdit*>("1244")->text(), "1000");
}

TEST_F(Level2View, ABandClickChangesThatTierOnlyAndSetAsDefaultReachesALaterWindow)
{
    StartApp();
    ScriptedPickDialogs picks;
    picks.colourAnswer = COLORREF{0x0A0B0C};
    notify.Script({PromptAnswer::No});
    const BookSettings start = Lv2Defaults();
    dlgCfgLv2Color dialog(start);
    dialog.OfferStoredDefaults();
    // The bands need a real size on screen, since the clicks below are aimed at their rectangles.
    dialog.resize(600, 500);
    dialog.show();
    auto* bands = dialog.findChild<Lv2TierBands*>("1063");
    ASSERT_TRUE(bands);
    QTest::mouseClick(bands, Qt::LeftButton, {}, bands->BandRect(7).center());
    std::array<COLORREF, 8> expected = start.bandColours;
    expected[7] = 0x0A0B0C;
    EXPECT_EQ(dialog.Fields().bandColours, expected);
    // The picker opens on the tier's present colour, and a single entry means it opened once.
    EXPECT_EQ(picks.colourOpenedOn, (std::vector<COLORREF>{start.bandColours[7]}));
    // Two pixels below band 7, where no tier lies: the click must not open the picker.
    QTest::mouseClick(bands, Qt::LeftButton, {}, QPoint(bands->width() / 2, bands->BandRect(7).bottom() + 2));
    EXPECT_EQ(picks.colourOpenedOn.size(), 1u); // below the last band

    dialog.findChild<QLineEdit*>("1281")->setText("0.05");
    dialog.findChild<QLineEdit*>("1400")->setText("GSCO MSCO");
    // Set as default stores the values at once, without OK. Colours are written as decimal
    // numbers, and the configuration in memory changes too, so a view built later has them without
    // a restart.
    QTest::mouseClick(dialog.findChild<QPushButton*>("1058"), Qt::LeftButton);
    EXPECT_EQ(Setting("L2Color", "Brand7"), std::to_string(0x0A0B0C));
    EXPECT_EQ(Setting("L2Color", "Brand6"), std::to_string(start.bandColours[6]));
    EXPECT_EQ(Setting("Level2", "ColorBand"), "0.05");
    EXPECT_EQ(Setting("Level2", "BKMON1LST"), "GSCO MSCO");
    EXPECT_EQ(GetClientConfig().l2BandColours[7], 0x0A0B0Cu);

    ViewLv2 later;
    EXPECT_EQ(later.Settings().bandColours, expected);
    EXPECT_DOUBLE_EQ(later.Settings().colorBand, 0.05);
    EXPECT_EQ(later.Settings().monitor1List, "GSCO MSCO");
}

TEST_F(Level2View, AnOptionSymbolShowsItsExchangeQuotesOnBothSides)
{
    testserver::OrderTestServer order{AliceSeed()};
    testserver::QuoteTestServer quote{AliceSeed()};
    quote.Reference() = testserver::DemoReferenceData();
    ASSERT_TRUE(StartLoggedOn(order, quote, "alice", "alice1"));
    frmTrade* trade = OpenTrade();
    ASSERT_TRUE(trade);
    trade->SetSymbol("+DEMO\\26C20\\40.0", 1);
    // The header and two exchanges on each side; both panes are waited for, as they are checked
    // together.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Bid(trade).Grid()->GetRowCount() == 3 && Ask(trade).Grid()->GetRowCount() == 3; }, kTestWaitMs));
    // The demo chain quotes C40 (DEMO at 44) 4.00 x 4.10, on exchange C at that quote and on
    // A a nickel wider on each side.
    const std::string cboe = ClientConfig::GetOptionExchangeName('C');
    const std::string amex = ClientConfig::GetOptionExchangeName('A');
    // The better price comes first on each side, the higher bid and the lower ask. Sizes are shown
    // as sent, not in hundreds.
    EXPECT_EQ(BookLines(*Bid(trade).Grid()), (Lines{cboe + " 4 10", amex + " 3.95 10"}));
    EXPECT_EQ(BookLines(*Ask(trade).Grid()), (Lines{cboe + " 4.1 10", amex + " 4.15 10"}));
}

} // namespace
