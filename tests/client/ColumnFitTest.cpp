// Columns that show their texts whole: the list screens a new user fills or fits, each
// checked for a header or cell painted cut (an ellipsis in place of its end) in the
// font it paints with. Run offscreen with the other screen tests, and under a real X
// server by the Xvfb grab script (its fonts are the display's).
#include "client/backoffice/branches/frmBranch.h"
#include "client/backoffice/branches/viewBranch.h"
#include "client/backoffice/branches/viewBranchlst.h"
#include "client/backoffice/confirm/frmAdmConfirmOrders.h"
#include "client/backoffice/confirm/viewAdmConfirmOrders.h"
#include "client/backoffice/exposure/SymExpoObj.h"
#include "client/backoffice/exposure/frmAdmSymExpo.h"
#include "client/backoffice/exposure/viewAdmSymExpo.h"
#include "client/backoffice/orders/frmAdmOrders.h"
#include "client/backoffice/orders/viewAdmOrders.h"
#include "client/backoffice/positions/frmPosition.h"
#include "client/backoffice/positions/viewPosition.h"
#include "client/backoffice/reconcile/PositionCheckGrid.h"
#include "client/backoffice/reconcile/dlgPositionCheck.h"
#include "client/backoffice/trades/frmAdmTrades.h"
#include "client/backoffice/trades/viewAdmTrades.h"
#include "client/managers/accounts/ViewAccount.h"
#include "client/managers/accounts/frmAccount.h"
#include "client/managers/trade/ViewOrders.h"
#include "client/managers/trade/frmOrders.h"
#include "client/market/minder/MinderSettings.h"
#include "client/market/minder/frmMKTMinderNew.h"
#include "client/market/minder/viewMKTMinder.h"
#include "client/market/tickers/frmL1TickerNew.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenManager.h"
#include "client/shell/ShellCommands.h"
#include "net/order/CSocketOrderServer.h"
#include "records/IssueInfo.h"
#include "records/itemBranch.h"
#include "records/itemOrder.h"
#include "records/itemPosition.h"
#include "tests/client/SeedLogonFixture.h"
#include "tests/support/TestWait.h"
#include "tests/ui/GridTextCuts.h"
#include "ui/controls/MultiLineEdit.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/CGridCtrlEx.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include <cstring>
#include <string>
#include <vector>

// A namespace of its own: unity batches put other tests beside it.
namespace columnfittest {
namespace {

// Declared ahead because the two types need each other: Case holds a function taking a ColumnFit,
// and ColumnFit takes Case as its test parameter.
class ColumnFit;

// What a new user did to one screen, and the grids that show the result.
struct Case
{
    // Also becomes the last part of the test's name, so it must be unique in the table and hold
    // only characters GoogleTest accepts there.
    const char* name;
    const char* user;
    const char* password;
    // Brings the screen to the state to be checked and returns its grids, still owned by the
    // screen. An empty vector means the screen could not be reached, and the test then fails.
    std::vector<const CGridCtrl*> (*run)(ColumnFit&);
};

// Logs on through the seed fixture and lends the scenario functions their helpers. The scenarios
// are free functions, not members, which is why the helpers and GiveTheScreensRoom are public
// here.
class ColumnFit : public SeedLogonFixture, public ::testing::WithParamInterface<Case>
{
public:
    using SeedLogonFixture::GiveTheScreensRoom;

    // Runs a menu command, then looks the window up by class name and casts it to the expected
    // type. A wrong type or no window records a failure and returns null, so callers must test the
    // result before using it. The class name has to be one that FindScreenByClass knows, as its
    // result is dereferenced directly.
    template <class Frame>
    Frame* OpenSingle(int command, const char* frameClass)
    {
        theApp.OnCommand(command);
        auto* frame = dynamic_cast<Frame*>(theApp.Screens()->Single(*FindScreenByClass(frameClass)));
        EXPECT_NE(frame, nullptr) << frameClass;
        // Lets queued layout and paint events run, so that callers work on a window that has
        // settled.
        QApplication::processEvents();
        return frame;
    }

    // A null button ends only this helper: ASSERT returns from Press, and the calling scenario
    // carries on with the failure recorded.
    static void Press(QWidget* button)
    {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // The quote server sends a level 1 of `symbol`, and the client holds it.
    void Quote(const std::string& symbol, double last)
    {
        // The order matters: wait for the client's subscription, send, then wait until the
        // client's own record shows the price. For 1234.5 the message carries 1234.49, 1234.51,
        // 1234.5 and 1851.75. A failed step returns from Quote only, not from its caller.
        ASSERT_TRUE(QTest::qWaitFor([&] { return quote->IsSubscribed(symbol, 0); }, kTestWaitMs)) << symbol;
        ASSERT_TRUE(quote->SendLevel1(symbol, last - 0.01, last + 0.01, last, last * 1.5));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // The record may not exist yet, hence the null test. Prices are compared within
                // 1e-6, not for equality, as they are floating point.
                const IssueInfo* info = GetIssueInfo(symbol, 0);
                return info && std::abs(info->last - last) < 1e-6;
            },
            kTestWaitMs));
    }

    // Builds an order that differs only in id, symbol, status and quantities; trader, account,
    // branch, route and price are fixed. The symbol is copied without a length check, so it must
    // fit the record's field.
    static itemOrder AliceOrder(uint32_t id, const char* symbol, uint32_t status, int32_t qty, int32_t leaves)
    {
        itemOrder o;
        o.orderid = id;
        o.trid = o.entrid = 101;
        o.accid = 1001;
        o.brid = 1;
        std::strcpy(o.route, "ARCA");
        std::strcpy(o.secsym, symbol);
        o.status = status;
        o.qty = qty;
        o.lvsqty = leaves;
        o.price = 1.25;
        return o;
    }

    // Owned by the fixture and deleted in TearDown. It stays null in the cases that do not open
    // the dialog, and deleting null does nothing.
    dlgPositionCheck* positionCheck = nullptr;

protected:
    void TearDown() override
    {
        // The dialog goes first, while the lists and the session it was filled from still exist.
        // Orders and exposures are then cleared before the base fixture ends the session, so the
        // next case does not inherit them.
        delete positionCheck;
        DeleteAllOrders();
        FreeExposureList();
        SeedLogonFixture::TearDown();
    }
};

std::vector<const CGridCtrl*> AdminPositionsAfterFilter(ColumnFit& t)
{
    // Completion of the download is not relied on alone: the wait also asks for one known
    // position, so the filter has something to list.
    EXPECT_TRUE(QTest::qWaitFor([] { return g_OrderServer.IsDownloadComplete() && FindPosition(1004, "MSFT", 2); }, kTestWaitMs));
    auto* frame = t.OpenSingle<frmPosition>(32799, "frmPosition");
    if (!frame)
        return {};
    viewPosition* view = frame->Positions();
    // Clicks the real button, so the wiring from button to filter is exercised too; the order and
    // trade scenarios call their handlers directly.
    t.Press(view->Button(1156)); // Filter
    QApplication::processEvents();
    return {view->Grid()};
}

std::vector<const CGridCtrl*> AdminOrdersAfterFilterAndFit(ColumnFit& t)
{
    EXPECT_TRUE(QTest::qWaitFor([] { return g_OrderServer.IsDownloadComplete(); }, kTestWaitMs));
    auto* frame = t.OpenSingle<frmAdmOrders>(32800, "frmAdmOrders");
    if (!frame)
        return {};
    viewAdmOrders* view = frame->Orders();
    // Filter must come before Fit, because Fit can only measure the rows that are already in the
    // grid.
    view->OnFilter();
    view->OnFit();
    return {view->Grid()};
}

// The order manager's columns as its Filter fills them, before any Fit.
std::vector<const CGridCtrl*> AdminOrdersAfterFilter(ColumnFit& t)
{
    EXPECT_TRUE(QTest::qWaitFor([] { return g_OrderServer.IsDownloadComplete(); }, kTestWaitMs));
    auto* frame = t.OpenSingle<frmAdmOrders>(32800, "frmAdmOrders");
    if (!frame)
        return {};
    // No OnFit follows, unlike the scenario above, so the widths must already be right when the
    // filter returns.
    frame->Orders()->OnFilter();
    return {frame->Orders()->Grid()};
}

// The account manager's accounts and positions as it opens on the desk's rows.
std::vector<const CGridCtrl*> AccountManagerAtOpening(ColumnFit& t)
{
    EXPECT_TRUE(QTest::qWaitFor([] { return g_OrderServer.IsDownloadComplete(); }, kTestWaitMs));
    auto* frame = t.OpenSingle<frmAccount>(32777, "frmAccount");
    if (!frame)
        return {};
    ViewAccount& view = *frame->Sheet();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Ticks the view by hand on every poll rather than waiting for its own timer. Row 0 is
            // the header, so more than one row means that at least one account has arrived.
            view.OnTimerTick();
            return view.AccountGrid()->GetRowCount() > 1;
        },
        kTestWaitMs));
    return {view.AccountGrid()};
}

std::vector<const CGridCtrl*> AdminTradesAfterFilterAndFit(ColumnFit& t)
{
    EXPECT_TRUE(QTest::qWaitFor([] { return g_OrderServer.IsDownloadComplete(); }, kTestWaitMs));
    auto* frame = t.OpenSingle<frmAdmTrades>(32801, "frmAdmTrades");
    if (!frame)
        return {};
    viewAdmTrades* view = frame->Trades();
    // Same order as for the orders: fill first, then fit to what was filled.
    view->OnFilter();
    view->OnFit();
    return {view->Grid()};
}

// Alice holds a plain order, an option held for confirmation and a partly executed
// one when she opens the trade manager: its first fill fits them all.
std::vector<const CGridCtrl*> TradeManagerAtOpening(ColumnFit& t)
{
    // The orders go straight into the client's order list before the window opens, since it is the
    // fill at opening that is being checked.
    UpdateOrder(ColumnFit::AliceOrder(900001, "IBM", itemOrder::kOpen | itemOrder::kBuy | itemOrder::kAccepted, 100, 100),
                0xFFFFFFFF);
    UpdateOrder(ColumnFit::AliceOrder(900002, "+DEMO\\26C40", itemOrder::kOpen | itemOrder::kBuy | itemOrder::kConfirming,
                                      100, 100),
                0xFFFFFFFF);
    // 200 of 500 left open means 300 are done, so this row has different quantities to show, where
    // the other two have 100 and 100.
    UpdateOrder(ColumnFit::AliceOrder(900003, "MSFT", itemOrder::kOpen | itemOrder::kExecuted, 500, 200), 0xFFFFFFFF);
    auto* frame = t.OpenSingle<frmOrders>(32802, "frmOrders");
    if (!frame)
        return {};
    const ViewOrders* view = frame->Sheet();
    // The header plus the three orders above make 4. More is allowed, as the session may hold
    // other orders.
    EXPECT_GE(view->OrdersGrid()->GetRowCount(), 4);
    return {view->OrdersGrid()};
}

std::vector<const CGridCtrl*> MarketWatchWithQuotes(ColumnFit&)
{
    pugi::xml_node element = FindMinderElement(0);
    // The saved symbol list is replaced, not extended, and this happens before the window is
    // opened, so the rows do not depend on what the settings held.
    element.remove_child("Symbols");
    pugi::xml_node symbols = element.append_child("Symbols");
    int index = 1;
    for (const char* symbol : {"MSFT", "AAPL", "SPY", "IBM"}) {
        pugi::xml_node item = symbols.append_child("Symbol");
        item.append_attribute("secsym").set_value(symbol);
        // Numbering starts at 1 because row 0 is the header: MSFT gets 1 and IBM gets 4, the same
        // rows that the wait below reads.
        item.append_attribute("rowindex").set_value(index++);
        item.append_attribute("note").set_value("");
    }
    theApp.OnScreenCommand(cmd::MarketWatchFirst);
    QApplication::processEvents();
    auto* frame = dynamic_cast<frmMKTMinderNew*>(theApp.Screens()->MarketWatch(0).data());
    if (!frame) {
        ADD_FAILURE() << "no market watch";
        return {};
    }
    // Casting to a reference throws if the pane is of another type, so the test fails here instead
    // of going on with a null pointer.
    auto& view = dynamic_cast<viewMKTMinder&>(frame->Pane());
    // The quotes of all the rows are in (the refresh timer writes them, and fits the
    // columns once they are).
    const int bid = view.ColumnOf("Bid");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Rows 1 to 4 exist only once the count reaches 5, so the count is tested before any
            // cell is read.
            if (view.Grid().GetRowCount() <= 4)
                return false;
            for (int row = 1; row <= 4; ++row)
                if (view.Grid().GetItemText(row, bid).trimmed().isEmpty())
                    return false;
            return true;
        },
        kTestWaitMs));
    return {&view.Grid()};
}

// The ticker fits its columns once, to their titles, when it opens.
std::vector<const CGridCtrl*> L1TickerAtOpening(ColumnFit&)
{
    theApp.OnCommand(32845); // Trade > L1 Ticker
    const std::vector<frmL1TickerNew*> windows = frmL1TickerNew::OpenWindows();
    // Exactly one window is required: none means the command failed, and two would leave it
    // unclear which one to check.
    if (windows.size() != 1u) {
        ADD_FAILURE() << "no ticker";
        return {};
    }
    return {windows.front()->Grid()};
}

std::vector<const CGridCtrl*> SymbolExposureDrillDown(ColumnFit& t)
{
    EXPECT_TRUE(QTest::qWaitFor([] { return g_OrderServer.IsDownloadComplete() && FindPosition(1004, "MSFT", 2); }, kTestWaitMs));
    auto* frame = t.OpenSingle<frmAdmSymExpo>(33315, "frmAdmSymExpo");
    if (!frame)
        return {};
    viewAdmSymExpo* view = frame->Exposure();
    // The price is in before the rows are listed, so the IBM row can be filled with it and its
    // columns have wide numbers to hold.
    t.Quote("IBM", 1234.5);
    view->OnShowAll();
    // Looks for IBM by its text, since its row depends on the list's order. Without a match the
    // focus stays where it was.
    for (int row = 1; row < view->MainGrid().GetRowCount(); ++row)
        if (view->MainGrid().GetItemText(row, viewAdmSymExpo::kSymbol) == "IBM")
            view->MainGrid().SetFocusCell(row, viewAdmSymExpo::kSymbol);
    // Calls the selection handler directly, then expects at least one row under the header in both
    // detail grids. Without rows they would prove nothing about cell widths.
    view->OnMainItemChanged();
    EXPECT_GT(view->LongGrid().GetRowCount(), 1);
    EXPECT_GT(view->ShortGrid().GetRowCount(), 1);
    return {&view->MainGrid(), &view->LongGrid(), &view->ShortGrid()};
}

// A symbol picked, the list sorted and its price moved to more digits: the main grid
// keeps every column whole and in view while the window has room for them.
std::vector<const CGridCtrl*> SymbolExposureAfterPickSortAndTick(ColumnFit& t)
{
    // Starts from the finished drill-down. The grids it returns belong to the same window, so they
    // can be returned again after the sort and the tick.
    std::vector<const CGridCtrl*> grids = SymbolExposureDrillDown(t);
    auto* frame = dynamic_cast<frmAdmSymExpo*>(theApp.Screens()->Single(*FindScreenByClass("frmAdmSymExpo")));
    if (!frame || grids.empty())
        return {};
    viewAdmSymExpo* view = frame->Exposure();
    // At the size it opens at, in a main window of a common desktop.
    t.GiveTheScreensRoom();
    frame->SubWindow()->resize(frame->DefaultSize());
    QApplication::processEvents();
    view->MainGrid().SortTextItems(viewAdmSymExpo::kSymbol, false);
    t.Quote("IBM", 9876.54);
    // Runs the refresh by hand, so the new price is handled now and the result does not depend on
    // when the timer fires.
    view->OnTimer(viewAdmSymExpo::kTimerId);
    QApplication::processEvents();
    const CGridCtrl& main = view->MainGrid();
    // The cut check looks at texts within their columns; this one compares the width of all
    // columns with the visible width, and so catches a column pushed out of view.
    EXPECT_LE(main.GetVirtualWidth(), main.viewport()->width()) << "the main grid hides part of its columns";
    return grids;
}

std::vector<const CGridCtrl*> PositionCheckAfterCompare(ColumnFit& t)
{
    EXPECT_TRUE(QTest::qWaitFor([] { return g_OrderServer.IsDownloadComplete() && FindPosition(4002, "MSFT", 1); }, kTestWaitMs));
    // This dialog is created here and not through the screen manager, so it is handed to the
    // fixture at once and gets deleted even if a later step fails.
    t.positionCheck = new dlgPositionCheck;
    t.positionCheck->show();
    t.positionCheck->SourceBox()->setCurrentText(QStringLiteral("Jefferies"));
    // Replaces the file chooser, which would wait for a user, with a fixed answer. The directory
    // macro is joined to the file name as a literal, so it must end with a separator.
    t.positionCheck->pickOpenFile = [](const QString&, const QString&) {
        return QStringLiteral(VARENTA_SAMPLES_DIR "positions-fixed-width.txt");
    };
    t.positionCheck->OnCompare();
    // A row here shows that the file was read and compared. The test body asks the same of all
    // three grids.
    EXPECT_GT(t.positionCheck->MismatchGrid()->Grid()->GetRowCount(), 1);
    return {t.positionCheck->MismatchGrid()->Grid(), t.positionCheck->OwnOnlyGrid()->Grid(),
            t.positionCheck->FileOnlyGrid()->Grid()};
}

std::vector<const CGridCtrl*> ConfirmOrdersAtOpening(ColumnFit& t)
{
    // Nothing is pressed in this scenario, so the order must have arrived before the window opens
    // and fills itself.
    EXPECT_TRUE(QTest::qWaitFor([] { return FindOrder(3016) != nullptr; }, kTestWaitMs));
    auto* frame = t.OpenSingle<frmAdmConfirmOrders>(33214, "frmAdmConfirmOrders");
    if (!frame)
        return {};
    EXPECT_GT(frame->Confirmations()->Grid()->GetRowCount(), 1);
    return {frame->Confirmations()->Grid()};
}

std::vector<const CGridCtrl*> BranchesAfterCommitAndFilter(ColumnFit& t)
{
    EXPECT_TRUE(QTest::qWaitFor([] { return FindBranch(2) != nullptr; }, kTestWaitMs));
    theApp.OnCommand(32780);
    frmBranch* frame = frmBranch::Open();
    if (!frame) {
        ADD_FAILURE() << "no branch screen";
        return {};
    }
    CGridCtrl& grid = frame->List().Grid();
    const int row = frame->List().RowOf(2);
    grid.SetFocusCell(row, 2);
    // Moving the focus in the grid is not relied on to fill the form; branch 2 is loaded
    // explicitly so that the commit edits that branch.
    frame->Form().Load(2);
    // Long name and note texts make the columns need more width than short ones would.
    const char* name = "The Los Angeles Office, Wilshire Boulevard West";
    frame->Form().findChild<QLineEdit*>("1040")->setText(QLatin1String(name));
    frame->Form().findChild<QPlainTextEdit*>("1042")->setPlainText(
        QStringLiteral("Opened in the spring; the desk trades the west coast's morning session"));
    t.Press(frame->Form().Button(viewBranch::Command::Commit));
    // The commit is awaited through the grid, where the new name must appear. The row is looked up
    // again on each poll because an update may move it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid.GetItemText(frame->List().RowOf(2), 2) == QLatin1String(name); }, kTestWaitMs));
    // The list fits its columns when it is filled: Clear, then Filter lists them all.
    t.Press(frame->Form().Button(viewBranch::Command::Clear));
    // Refilled only after the new name has shown up, so the fit sees the long text.
    t.Press(frame->Form().Button(viewBranch::Command::Filter));
    return {&grid};
}

// Runs one scenario and checks its grids. A failed logon or an empty result stops the test, while
// cut texts are collected with EXPECT, so one run reports the cuts of every grid.
TEST_P(ColumnFit, NoShownHeaderOrCellIsCut)
{
    const Case& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(LogOn(c.user, c.password));
    const std::vector<const CGridCtrl*> grids = c.run(*this);
    ASSERT_FALSE(grids.empty());
    for (const CGridCtrl* grid : grids) {
        ASSERT_NE(grid, nullptr);
        // A grid with only its header would pass the cut check without showing any cell, so it
        // counts as a failure.
        EXPECT_GT(grid->GetRowCount(), 1) << grid->objectName().toStdString() << ": no rows to fit";
        const QStringList cuts = CutCells(*grid);
        EXPECT_TRUE(cuts.isEmpty()) << grid->objectName().toStdString() << ":\n" << cuts.join(u'\n').toStdString();
    }
}

// Each row pairs a scenario with the user it needs. The account manager is run for three users,
// because each log-on may bring other rows and so other widths.
const Case kCases[] = {
    {"AdminPositionsAfterFilter", "ann", "ann1", AdminPositionsAfterFilter},
    {"AdminOrdersAfterFilterAndFit", "ann", "ann1", AdminOrdersAfterFilterAndFit},
    {"AdminOrdersAfterFilter", "ann", "ann1", AdminOrdersAfterFilter},
    {"AdminTradesAfterFilterAndFit", "ann", "ann1", AdminTradesAfterFilterAndFit},
    {"AccountManagerOfAlice", "alice", "alice1", AccountManagerAtOpening},
    {"AccountManagerOfMark", "mark", "mark1", AccountManagerAtOpening},
    {"AccountManagerOfZed", "zed", "zed1", AccountManagerAtOpening},
    {"TradeManagerAtOpening", "alice", "alice1", TradeManagerAtOpening},
    {"MarketWatchWithQuotes", "alice", "alice1", MarketWatchWithQuotes},
    {"L1TickerAtOpening", "alice", "alice1", L1TickerAtOpening},
    {"SymbolExposureDrillDown", "ann", "ann1", SymbolExposureDrillDown},
    {"SymbolExposureAfterPickSortAndTick", "ann", "ann1", SymbolExposureAfterPickSortAndTick},
    {"PositionCheckAfterCompare", "ann", "ann1", PositionCheckAfterCompare},
    {"ConfirmOrdersAtOpening", "ann", "ann1", ConfirmOrdersAtOpening},
    {"BranchesAfterCommitAndFilter", "ann", "ann1", BranchesAfterCommitAndFilter},
};

// Uses the case name in place of a running index, so a failure names its scenario and reordering
// the table does not rename tests.
INSTANTIATE_TEST_SUITE_P(Screens, ColumnFit, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
} // namespace columnfittest
