#include "client/managers/risk/RiskAccountRows.h"
#include "client/managers/risk/RiskPositionRows.h"
#include "client/managers/risk/frmRiskCtrlNew.h"
#include "client/managers/risk/viewRiskCtrlNew.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenManager.h"
#include "core/DBHelper.h"
#include "net/quote/CSocketQuoteServer.h"
#include "net/quote/QuoteRequestParts.h"
#include "records/IssueInfo.h"
#include "records/itemAccount.h"
#include "records/itemOrder.h"
#include "records/itemPosition.h"
#include "tests/client/SeedLogonFixture.h"
#include "tests/client/managers/CellWrites.h"
#include "tests/client/managers/ColumnSizingChecks.h"
#include "tests/support/TestWait.h"
#include "tests/ui/GridTextCuts.h"
#include "tools/testserver/OrderFlowPackets.h"
#include "ui/controls/MultiLineEdit.h"
#include "ui/grid/CGridCellBase.h"
#include "ui/grid/CGridCtrlEx.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>

#include <algorithm>
#include <map>
#include <cstdio>
#include <cstdlib>

namespace {

// The risk control manager of the demo firm, opened by a user of the seed.
class RiskControl : public SeedLogonFixture
{
protected:
    void Open(const std::string& user, const std::string& password, size_t rows,
              std::map<std::string, std::string> more = {})
    {
        LogOn(user, password, std::move(more));
        theApp.OnCommand(32856);
        frame = dynamic_cast<frmRiskCtrlNew*>(theApp.Screens()->Single(*FindScreenByClass("frmRiskCtrlNew")));
        ASSERT_NE(frame, nullptr);
        view = frame->View();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                view->RefreshAccounts(false);
                return Names().size() == rows;
            },
            kTestWaitMs))
            << ::testing::PrintToString(Names());
    }

    CGridCtrlEx& Grid() const { return *view->AccountGrid(); }

    // The account names of the rows, sorted.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (int row = 2; row < Grid().GetRowCount(); ++row)
            names.push_back(Grid().GetItemText(row, riskrows::Account).toStdString());
        std::sort(names.begin(), names.end());
        return names;
    }

    int Row(const std::string& name) const
    {
        for (int row = 2; row < Grid().GetRowCount(); ++row)
            if (Grid().GetItemText(row, riskrows::Account).toStdString() == name)
                return row;
        return -1;
    }

    std::string Cell(const std::string& name, int col) const
    {
        const int row = Row(name);
        return row > 0 ? Grid().GetItemText(row, col).toStdString() : std::string("(no row)");
    }

    COLORREF Colour(const std::string& name) const
    {
        const CGridCellBase* cell = Grid().GetCell(Row(name), riskrows::Type);
        return cell ? cell->GetTextClr() : CLR_DEFAULT;
    }

    void Search(const char* account, const char* trader, const char* branch, bool cfd)
    {
        view->findChild<QLineEdit*>("1546")->setText(QLatin1String(account));
        view->findChild<QLineEdit*>("1679")->setText(QLatin1String(trader));
        view->findChild<QLineEdit*>("1680")->setText(QLatin1String(branch));
        view->findChild<QCheckBox*>("1907")->setChecked(cfd);
        QTest::mouseClick(view->findChild<QPushButton*>("1547"), Qt::LeftButton);
    }

    frmRiskCtrlNew* frame = nullptr;
    viewRiskCtrlNew* view = nullptr;
};

const std::vector<std::string> kOpenAccounts = {"ALC01", "ALC02", "BOB01", "BOB03", "DSK01",
                                                "DSK02", "LADESK08", "LAX1", "ZEB01", "ZEB02"};

TEST_F(RiskControl, ListsTheOpenAccountsOfEveryBranchAndFiltersByBranchTraderAndCfd)
{
    Open("ann", "ann1", kOpenAccounts.size());
    EXPECT_EQ(Names(), kOpenAccounts);
    EXPECT_EQ(Grid().GetItemText(1, riskrows::Account), "Total");
    EXPECT_EQ(view->findChild<QCheckBox*>("1907")->text(), "Show CFD");
    EXPECT_EQ(view->RefreshTimer().interval(), 2000);
    EXPECT_EQ(Cell("ZEB01", riskrows::Branch), "ZEB");
    EXPECT_EQ(Cell("BOB01", riskrows::Branch), "LA");

    // The first two letters of a three-letter short name hide the branch; a longer
    // text beginning with the whole name shows it.
    Search("", "", "ZE", false);
    EXPECT_EQ(Names(), std::vector<std::string>{});
    Search("", "", "ZEBRA", false);
    EXPECT_EQ(Names(), (std::vector<std::string>{"ZEB01", "ZEB02"}));
    // The CFD accounts show only with the box.
    Search("", "", "ZEB", true);
    EXPECT_EQ(Names(), (std::vector<std::string>{"ZEB01", "ZEB02", "ZEB03"}));
    EXPECT_EQ(Cell("ZEB03", riskrows::Type), "2-CFD");
    Search("", "", "ZEB", false);
    EXPECT_EQ(Names(), (std::vector<std::string>{"ZEB01", "ZEB02"}));
    view->OnTimer(viewRiskCtrlNew::kRefreshTimer);
    EXPECT_EQ(Names(), (std::vector<std::string>{"ZEB01", "ZEB02"})) << "a CFD account came back on the timer";

    // Trader filter: zed's accounts; "ed" occurs only inside a login.
    Search("", "zed", "", false);
    EXPECT_EQ(Names(), (std::vector<std::string>{"ZEB01", "ZEB02"}));
    Search("", "ed", "", false);
    EXPECT_EQ(Names(), std::vector<std::string>{});

    // Reset empties the filters (the branch filter too for a firm-level user).
    QTest::mouseClick(view->findChild<QPushButton*>("1549"), Qt::LeftButton);
    EXPECT_TRUE(view->findChild<QLineEdit*>("1680")->text().isEmpty());
    QTest::mouseClick(view->findChild<QPushButton*>("1547"), Qt::LeftButton);
    EXPECT_EQ(Names(), kOpenAccounts);

    // An account that closes leaves at the next refresh.
    FindAccount(1002)->main.flags &= ~3u;
    view->OnTimer(viewRiskCtrlNew::kRefreshTimer);
    EXPECT_EQ(Row("ALC02"), -1);
}

TEST_F(RiskControl, ALeverageAboveFortyPaintsTheRowRedAndTheTotalsAddUp)
{
    Open("zed", "zed1", 2);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            quote->SendLevel1("SPY", 95.00, 95.02, 95.01, 94.50);
            view->OnTimer(viewRiskCtrlNew::kRefreshTimer);
            return std::atof(Cell("ZEB01", riskrows::LiveLeverage).c_str()) > 40;
        },
        kTestWaitMs))
        << Cell("ZEB01", riskrows::LiveLeverage);
    EXPECT_EQ(Colour("ZEB01"), 0x0000FFu);
    EXPECT_EQ(Colour("ZEB02"), 0u) << "a quiet row keeps the account text colour";
    EXPECT_EQ(Grid().GetItemText(1, riskrows::OpenBP), "30000");
    EXPECT_EQ(Grid().GetItemText(1, riskrows::Realized), "150");
    EXPECT_EQ(Grid().GetItemText(1, riskrows::PosShares), "1600");
}

// A refresh tick writes the account rows whose figures moved since the last one: none
// when nothing did; after a quote of MSFT ZEB02's row (and the totals), not ZEB01's.
TEST_F(RiskControl, ATickWritesTheRowsOfTheAccountsHoldingTheSymbolWhoseQuoteMoved)
{
    Open("zed", "zed1", 2);
    view->ShowPositions(4001);
    constexpr int kFirstAccountRow = 2; // below the totals
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            CellWrites accounts(Grid()), positions(*view->PositionGrid());
            view->OnTimer(viewRiskCtrlNew::kRefreshTimer);
            return accounts.Rows(kFirstAccountRow).empty() && positions.Rows().empty();
        },
        kTestWaitMs));
    const int zeb02 = Row("ZEB02"); // where its cells are now: a row counts at its place now
    const std::string unrealized = Cell("ZEB02", riskrows::Unrealized);
    CellWrites accounts(Grid()), positions(*view->PositionGrid());
    ASSERT_TRUE(QTest::qWaitFor([&] { return quote->SendLevel1("MSFT", 99.00, 99.02, 99.01, 100.00); }, kTestWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([] { return GetIssueInfo("MSFT", 0) && GetIssueInfo("MSFT", 0)->bid == 99.00; }, kTestWaitMs));
    view->OnTimer(viewRiskCtrlNew::kRefreshTimer);
    EXPECT_EQ(accounts.Rows(kFirstAccountRow), (std::vector<int>{zeb02}));
    EXPECT_TRUE(positions.Rows().empty()) << "ZEB01's positions hold no MSFT";
    EXPECT_NE(Cell("ZEB02", riskrows::Unrealized), unrealized) << "100 MSFT at 101.00 marked at 99";
}

TEST_F(RiskControl, AutoExportRewritesTheFileEveryMinuteWithTheRefreshTimerStopped)
{
    Open("ann", "ann1", kOpenAccounts.size());
    view->exportDirectory = dir.Path();
    notify.Script({PromptAnswer::Ok});
    QTest::mouseClick(view->findChild<QCheckBox*>("2137"), Qt::LeftButton);
    ASSERT_TRUE(view->findChild<QCheckBox*>("2137")->isChecked());
    EXPECT_FALSE(view->RefreshTimer().isActive());
    EXPECT_FALSE(view->findChild<QPushButton*>("1547")->isEnabled());
    EXPECT_FALSE(view->findChild<QLineEdit*>("1680")->isEnabled());
    EXPECT_EQ(Setting("RISKCTRL", "AutoExport"), "1");

    view->OnTimer(viewRiskCtrlNew::kMinuteTimer);
    const std::string first = dir.ReadFile("RiskCtrlManager.csv");
    ASSERT_EQ(first.rfind("  ,Account,Alert,OpenBP,", 0), 0u) << first;
    EXPECT_NE(first.find("\n,Total,"), std::string::npos);
    EXPECT_NE(first.find("ZEB01"), std::string::npos);

    FindAccount(4001)->equity.openBuyingPower = 12345;
    view->OnTimer(viewRiskCtrlNew::kMinuteTimer);
    EXPECT_NE(dir.ReadFile("RiskCtrlManager.csv").find("12345.00"), std::string::npos);

    // A failing minute export: a log line and one notice, never a modal box.
    view->exportDirectory = dir.Path() + "missing/";
    notify.Clear();
    view->OnTimer(viewRiskCtrlNew::kMinuteTimer);
    view->OnTimer(viewRiskCtrlNew::kMinuteTimer);
    EXPECT_TRUE(notify.Texts().empty());
    EXPECT_EQ(view->findChildren<QLabel*>("riskNotice").size(), 1);

    // Switching it off starts the refresh again.
    QTest::mouseClick(view->findChild<QCheckBox*>("2137"), Qt::LeftButton);
    EXPECT_TRUE(view->RefreshTimer().isActive());
    EXPECT_EQ(Setting("RISKCTRL", "AutoExport"), "0");
}

TEST_F(RiskControl, TheAutoExportBoxChangesNothingForAManager)
{
    Open("zed", "zed1", 2);
    QTest::mouseClick(view->findChild<QCheckBox*>("2137"), Qt::LeftButton);
    EXPECT_FALSE(view->findChild<QCheckBox*>("2137")->isChecked());
    EXPECT_TRUE(view->RefreshTimer().isActive());
}

TEST_F(RiskControl, TheHundredAndFirstLossControlTextClearsTheLog)
{
    Open("zed", "zed1", 2);
    for (int i = 1; i <= 101; ++i)
        order->SendRiskText("text " + std::to_string(i));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->LogBox()->toPlainText().contains("text 101"); }, kTestWaitMs));
    EXPECT_EQ(view->LogBox()->toPlainText().toStdString(), "text 101\n");
    order->SendRiskText("text 102");
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->LogBox()->toPlainText().contains("text 102"); }, kTestWaitMs));
    EXPECT_EQ(view->LogBox()->toPlainText().toStdString(), "text 102\ntext 101\n");
}

TEST_F(RiskControl, ExportWritesTheGridAndReportsAFailure)
{
    Open("ann", "ann1", kOpenAccounts.size());
    Search("BOB01", "", "", false);
    ASSERT_EQ(Names(), std::vector<std::string>{"BOB01"});
    view->pickExportFile = [&] { return QString::fromStdString(dir.File("risk.csv")); };
    view->OnExportCsv();
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Exporting successful!"});
    EXPECT_EQ(dir.ReadFile("risk.csv"),
              "  ,Account,Alert,OpenBP,UnusedBP,Alert P/L,Total P/L,Alert P/G,Realized,UnRealized,MKT Value,"
              "Pos Shares,Tickets,Traders,Branch,Type,Live Leverage,Live EQ,Margin Call%,Initial Margin,"
              "Margin Ratio%,Lock\n"
              ",Total,,20000,20000,0.00,0.00,0.00,0.00,0.00,0.00,750,3,,,,,,,,,\n"
              // Live EQ is BOB01's day equity of 20500 (open equity, nothing realized, no quotes):
              // leverage 0 / 20500, margin call (20500 - 0) / 20500, ratio 20500 / 10000.
              ",BOB01,,20000.00,20000.00,0.00,0.00,0.00,0.00,0.00,0.00,750,3,ann bob,LA,2,0.00,20500.00,100.00,"
              "10000.00,205.00,N\n");

    notify.Clear();
    view->pickExportFile = [&] { return QString::fromStdString(dir.Path() + "missing/risk.csv"); };
    view->OnExportCsv();
    EXPECT_EQ(notify.Headlines(), std::vector<std::string>{"Open File Error!"});
    // The box tells which file and why, below its own message.
    ASSERT_EQ(notify.Texts().size(), 1u);
    EXPECT_NE(notify.Texts()[0].find(dir.Path() + "missing/risk.csv"), std::string::npos) << notify.Texts()[0];
}

TEST_F(RiskControl, TheLayoutKeepsTheViewsPartBetweenRectangleAndLinkId)
{
    Open("zed", "zed1", 2);
    view->AccountGrid()->SetColumnWidth(3, 77);
    uint8_t blob[5000];
    const int length = frame->SaveLayout(blob, 0);
    // Rectangle, detach flag, bar, grid, 22 widths, grid, 12 widths, link id.
    EXPECT_EQ(length, 16 + 4 + 16 + 16 + 4 + 22 * 4 + 16 + 4 + 12 * 4 + 4);
    view->AccountGrid()->SetColumnWidth(3, 50);
    EXPECT_EQ(frame->LoadLayout(blob, length), length);
    EXPECT_EQ(view->AccountGrid()->GetColumnWidth(3), 77);
    // A record cut inside the view's part reads no widths and overruns nothing.
    view->AccountGrid()->SetColumnWidth(3, 50);
    EXPECT_LE(frame->LoadLayout(blob, 60), 60);
    EXPECT_EQ(view->AccountGrid()->GetColumnWidth(3), 50);
}

} // namespace

namespace {

// The automatic flat-out with the screen open: a scripted loss on the risk desk's cash
// account (alert amount 0) cancels its working order and, four refreshes after the
// order ended, closes its position on the order test server.
TEST_F(RiskControl, AScriptedLossFlattensAZebAccountWhileTheScreenIsOpen)
{
    // The server's wall clock at noon: inside the flat-out window.
    std::time_t now = std::time(nullptr);
    std::tm noon{};
    localtime_r(&now, &noon);
    noon.tm_hour = 12;
    noon.tm_min = 0;
    order->SetServerTime(std::mktime(&noon));
    order->Flow().SetAutoFill(false);
    LogOn("zed", "zed1");
    DBHelper::GetInstance().SetValue("RISKCTRL", "ChkFlatOut", "1");
    DBHelper::GetInstance().SetValue("RISKCTRL", "REFRESH", "60"); // the test drives the refreshes
    orderflow::Order working;
    working.trader = 401;
    working.account = 4002;
    working.enteredBy = 401;
    working.branch = 4;
    working.route = "ARCA";
    working.status = orderflow::kOpen | orderflow::kBuy;
    working.qty = working.leaves = 10;
    working.symbol = "MSFT";
    working.price = 50;
    order->Flow().OnNewOrder(working);
    ASSERT_TRUE(QTest::qWaitFor(
        [] {
            bool active = false;
            ForEachOrder([&](itemOrder& o) { active = active || (o.accid == 4002 && o.IsActive()); });
            return active;
        },
        kTestWaitMs));

    theApp.OnCommand(32856);
    frame = dynamic_cast<frmRiskCtrlNew*>(theApp.Screens()->Single(*FindScreenByClass("frmRiskCtrlNew")));
    ASSERT_NE(frame, nullptr);
    view = frame->View();
    const auto cancels = [&] {
        size_t n = 0;
        for (const auto& p : order->Peer().PacketsWithCode(1020))
            n += p.bytes.size() > 4 && p.bytes[4] == 4;
        return n;
    };
    const auto newOrders = [&] {
        std::vector<testpeer::PeerPacket> found;
        for (const auto& p : order->Peer().PacketsWithCode(1020))
            if (p.bytes.size() > 4 && p.bytes[4] == 3)
                found.push_back(p);
        return found;
    };
    // MSFT falls below ZEB02's average cost: a net loss past the alert amount of 0.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            quote->SendLevel1("MSFT", 99.00, 99.02, 99.01, 100.00);
            view->OnTimer(viewRiskCtrlNew::kRefreshTimer);
            return cancels() == 1;
        },
        kTestWaitMs));
    ASSERT_TRUE(QTest::qWaitFor(
        [] {
            bool active = false;
            ForEachOrder([&](itemOrder& o) { active = active || (o.accid == 4002 && o.IsActive()); });
            return !active;
        },
        kTestWaitMs));
    for (int i = 0; i < 3; ++i)
        view->OnTimer(viewRiskCtrlNew::kRefreshTimer);
    order->Peer().WaitForPackets(order->Peer().Packets().size() + 1, 200);
    EXPECT_TRUE(newOrders().empty()) << "closed before the fourth test after the order ended";
    view->OnTimer(viewRiskCtrlNew::kRefreshTimer);
    ASSERT_TRUE(QTest::qWaitFor([&] { return newOrders().size() == 1; }, kTestWaitMs));
    EXPECT_EQ(cancels(), 1u);

    // Closed, the screen acts no more.
    frame->SubWindow()->close();
    ASSERT_TRUE(QTest::qWaitFor([] { return !theApp.Screens()->Single(*FindScreenByClass("frmRiskCtrlNew")); }, kTestWaitMs));
    quote->SendLevel1("MSFT", 90.00, 90.02, 90.01, 100.00);
    order->Peer().WaitForPackets(order->Peer().Packets().size() + 1, 300);
    EXPECT_EQ(newOrders().size(), 1u);
}

TEST_F(RiskControl, FitFillsEachGridsWidthAndExpandSizesTheColumnsToTheirCells)
{
    Open("zed", "zed1", 2);
    struct Case
    {
        const char* button;
        CGridCtrlEx* grid;
        bool fit;
        bool fixedToo; // Fit also widens the fixed columns
    } cases[] = {
        {"1791", view->AccountGrid(), true, false},
        {"1792", view->AccountGrid(), false, false},
        {"1019", view->PositionGrid(), true, true},
        {"1793", view->PositionGrid(), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Narrow columns leave the grid room to fill.
        SetShownWidths(*c.grid, c.fit ? 10 : 500);
        QTest::mouseClick(view->findChild<QPushButton*>(c.button), Qt::LeftButton);
        if (c.fit)
            ExpectFitted(*c.grid, c.fixedToo ? -1 : 10);
        else
            ExpectExpanded(*c.grid);
    }
}

// In a window too narrow for the figures, Fit leaves the columns as wide as their texts:
// it widens them to fill a grid with room to spare and never narrows one.
TEST_F(RiskControl, FitInANarrowWindowLeavesEveryFigureWhole)
{
    Open("zed", "zed1", 2);
    QRect cell;
    ASSERT_TRUE(Grid().GetCellRect(Row("ZEB02"), riskrows::Account, cell));
    QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, cell.center());
    CGridCtrlEx& positions = *view->PositionGrid();
    ASSERT_EQ(positions.GetRowCount(), 2);
    frame->SubWindow()->resize(420, 400);
    QApplication::processEvents();
    ASSERT_GT(positions.GetVirtualWidth(), positions.viewport()->width());
    ASSERT_GT(Grid().GetVirtualWidth(), Grid().viewport()->width());
    for (const char* button : {"1019", "1791"}) // position Fit, account Fit
        QTest::mouseClick(view->findChild<QPushButton*>(button), Qt::LeftButton);
    for (const CGridCtrlEx* grid : {&positions, &Grid()})
        EXPECT_EQ(CutCells(*grid).join(u'\n').toStdString(), "") << grid->objectName().toStdString();
}

// The columns are fitted to the figures the screen opened with: figures that grow later
// (a stock falling far below the accounts' costs) still show whole.
TEST_F(RiskControl, FiguresThatGrowAfterTheFitShowWhole)
{
    Open("zed", "zed1", 2);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            quote->SendLevel1("SPY", 1.00, 1.02, 1.01, 94.50);
            view->OnTimer(viewRiskCtrlNew::kRefreshTimer);
            return Cell("ZEB01", riskrows::Unrealized).size() >= 10;
        },
        kTestWaitMs))
        << Cell("ZEB01", riskrows::Unrealized);
    EXPECT_EQ(CutCells(Grid()).join(u'\n').toStdString(), "");
}

// The same for the positions of the account picked: fitted when it was picked, they move
// with the quotes.
TEST_F(RiskControl, PositionFiguresThatGrowAfterTheFitShowWhole)
{
    Open("zed", "zed1", 2);
    QRect cell;
    ASSERT_TRUE(Grid().GetCellRect(Row("ZEB01"), riskrows::Account, cell));
    QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, cell.center());
    CGridCtrlEx& positions = *view->PositionGrid();
    ASSERT_GT(positions.GetRowCount(), 1);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            quote->SendLevel1("SPY", 1.00, 1.02, 1.01, 94.50);
            view->OnTimer(viewRiskCtrlNew::kRefreshTimer);
            for (int row = 1; row < positions.GetRowCount(); ++row)
                if (positions.GetItemText(row, 0) == "SPY")
                    return positions.GetItemText(row, 5).size() >= 7;
            return false;
        },
        kTestWaitMs))
        << positions.GetItemText(1, 0).toStdString() << " " << positions.GetItemText(1, 5).toStdString();
    EXPECT_EQ(CutCells(positions).join(u'\n').toStdString(), "");
}

// The position rows of the account shown: symbol, type and shares, top to bottom.
std::vector<std::string> PositionRows(const CGridCtrl& positions)
{
    std::vector<std::string> rows;
    for (int row = 1; row < positions.GetRowCount(); ++row)
        rows.push_back(positions.GetItemText(row, 0).toStdString() + " " + positions.GetItemText(row, 1).toStdString() +
                       " " + positions.GetItemText(row, 2).toStdString());
    return rows;
}

// Each position keeps one row, found again after a header sort: a position that changes
// writes its own row, a new one gets a row of its own, an account shown anew lists its
// positions by symbol, and within a symbol short, margin, cash.
TEST_F(RiskControl, EachPositionKeepsItsOwnRowThroughSortsAndNewPositions)
{
    Open("zed", "zed1", 2);
    const itemAccount* account = FindAccountByName("ZEB01");
    ASSERT_NE(account, nullptr);
    const uint32_t accountId = account->main.id;
    const auto store = [accountId](const char* symbol, uint8_t type, int32_t shares) {
        itemPosition position;
        position.accid = accountId;
        std::snprintf(position.secsym, sizeof position.secsym, "%s", symbol);
        position.type = type;
        position.shares = shares;
        UpdatePosition(position, 0xFFFFFFFF);
    };
    store("MMM", itemPosition::kShortType, 30);
    store("MMM", itemPosition::kCash, 10);
    store("MMM", itemPosition::kMargin, 20);
    ASSERT_EQ(view->ShowPositions(accountId), 1);
    CGridCtrlEx& positions = *view->PositionGrid();
    std::vector<std::string> shown = PositionRows(positions);
    ASSERT_GE(shown.size(), 3u);
    std::vector<std::string> expected;
    ForEachPositionOf(accountId, [&](itemPosition& position) {
        expected.push_back(std::string(TextOf(position.secsym)) + " " + std::to_string(position.type) + " " +
                           std::to_string(position.IsShortPosition() ? -position.shares : position.shares));
    });
    std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
        const std::string symbolA = a.substr(0, a.find(' ')), symbolB = b.substr(0, b.find(' '));
        return symbolA != symbolB ? symbolA < symbolB : a[symbolA.size() + 1] > b[symbolB.size() + 1];
    });
    EXPECT_EQ(shown, expected);

    // Sorted by the shares column, then a change, a new position and the refresh.
    positions.SortTextItems(2, false);
    const std::vector<std::string> sorted = PositionRows(positions);
    ASSERT_NE(sorted, shown);
    store("MMM", itemPosition::kCash, 11);
    store("AAAA", itemPosition::kMargin, 5);
    view->OnTimer(viewRiskCtrlNew::kRefreshTimer);
    std::vector<std::string> after = PositionRows(positions);
    ASSERT_EQ(after.size(), sorted.size() + 1);
    for (size_t i = 0, j = 0; i < after.size(); ++i) {
        if (after[i] == "AAAA 2 5")
            continue;
        EXPECT_EQ(after[i], sorted[j] == "MMM 1 10" ? "MMM 1 11" : sorted[j]) << i;
        ++j;
    }
    EXPECT_EQ(std::count(after.begin(), after.end(), "AAAA 2 5"), 1);

    // Shown anew: in the positions' order again.
    ASSERT_EQ(view->ShowPositions(0), 0);
    ASSERT_EQ(view->ShowPositions(accountId), 1);
    shown = PositionRows(positions);
    std::vector<std::string> ordered = after;
    std::sort(ordered.begin(), ordered.end(), [](const std::string& a, const std::string& b) {
        const std::string symbolA = a.substr(0, a.find(' ')), symbolB = b.substr(0, b.find(' '));
        return symbolA != symbolB ? symbolA < symbolB : a[symbolA.size() + 1] > b[symbolB.size() + 1];
    });
    EXPECT_EQ(shown, ordered);
    EXPECT_EQ(shown.front(), "AAAA 2 5");
}

// An account of more positions than one turn lists: the rows come a part per turn of the
// event loop, each position once and in the rows' order.
TEST_F(RiskControl, AnAccountOfManyPositionsIsListedAPartPerTurn)
{
    Open("zed", "zed1", 2);
    const itemAccount* account = FindAccountByName("ZEB01");
    ASSERT_NE(account, nullptr);
    const uint32_t accountId = account->main.id;
    constexpr size_t kAdded = viewRiskCtrlNew::kRowsPerTurn + 3;
    for (size_t n = 0; n < kAdded; ++n) {
        itemPosition position;
        position.accid = accountId;
        std::snprintf(position.secsym, sizeof position.secsym, "L%05zu", kAdded / 3 - n / 3);
        position.type = static_cast<uint8_t>(1 + n % 3);
        position.shares = 1;
        UpdatePosition(position, 0xFFFFFFFF);
    }
    size_t held = 0;
    ForEachPositionOf(accountId, [&](itemPosition&) { ++held; });

    ASSERT_EQ(view->ShowPositions(accountId), 1);
    CGridCtrlEx& positions = *view->PositionGrid();
    EXPECT_EQ(positions.GetRowCount(), static_cast<int>(viewRiskCtrlNew::kRowsPerTurn) + 1);
    EXPECT_TRUE(view->IsListing());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->IsListing(); }, kTestWaitMs));
    ASSERT_EQ(positions.GetRowCount(), static_cast<int>(held) + 1);
    for (int row = 2; row < positions.GetRowCount(); ++row)
        ASSERT_TRUE(RiskPositionRows::Before(positions.GetItemText(row - 1, 0).toStdString(),
                                             positions.GetItemData(row - 1, 0),
                                             positions.GetItemText(row, 0).toStdString(),
                                             positions.GetItemData(row, 0)))
            << row;
}

// A tick subscribes the symbols of the positions stored since the last one, once each; a
// tick after it takes no second reference.
TEST_F(RiskControl, ATickSubscribesTheSymbolsOfThePositionsThatArrivedSinceTheLast)
{
    Open("zed", "zed1", 2);
    view->OnTimer(viewRiskCtrlNew::kRefreshTimer);
    const itemAccount* account = FindAccountByName("ZEB01");
    ASSERT_NE(account, nullptr);
    const uint32_t held = g_QuoteServer.GetReferenceCount("MSFT", 0);
    for (const char* symbol : {"RSKNEW", "MSFT"}) {
        itemPosition position;
        position.accid = account->main.id;
        std::snprintf(position.secsym, sizeof position.secsym, "%s", symbol);
        position.type = itemPosition::kMargin;
        position.shares = 40;
        UpdatePosition(position, 0xFFFFFFFF);
    }
    EXPECT_EQ(g_QuoteServer.GetReferenceCount("RSKNEW", 0), 0u);
    for (int tick = 0; tick < 2; ++tick) {
        view->OnTimer(viewRiskCtrlNew::kRefreshTimer);
        EXPECT_EQ(g_QuoteServer.GetReferenceCount("RSKNEW", 0), 1u) << tick;
        EXPECT_EQ(g_QuoteServer.GetReferenceCount("MSFT", 0), held) << tick;
        EXPECT_EQ(view->SubscribedSymbols().count("RSKNEW"), 1u);
    }
}

// Closing gives back one reference of every symbol the screen subscribed: the symbols only
// it watched are unsubscribed at the server, once each; a symbol another watcher holds
// stays subscribed there.
TEST_F(RiskControl, ClosingGivesBackItsSubscriptionsAndLeavesOtherWatchersTheirs)
{
    Open("ann", "ann1", kOpenAccounts.size());
    const std::vector<std::string> symbols(view->SubscribedSymbols().begin(), view->SubscribedSymbols().end());
    ASSERT_GE(symbols.size(), 2u);
    const std::string shared = symbols.front();
    g_QuoteServer.Subscribe(shared, 0); // another screen's
    std::map<std::string, uint32_t> before;
    for (const std::string& symbol : symbols)
        before[symbol] = g_QuoteServer.GetReferenceCount(symbol, 0);
    const auto gone = std::find_if(symbols.begin(), symbols.end(), [&](const std::string& s) { return before[s] == 1; });
    ASSERT_NE(gone, symbols.end());
    ASSERT_TRUE(QTest::qWaitFor([&] { return quote->IsSubscribed(*gone, 0); }, kTestWaitMs));
    const size_t logged = quote->SubscriptionLog().size();

    frame->SubWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the closed screen goes
    EXPECT_EQ(quoteparts::Waiting(), 0u);
    for (const std::string& symbol : symbols)
        EXPECT_EQ(g_QuoteServer.GetReferenceCount(symbol, 0), before[symbol] - 1) << symbol;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !quote->IsSubscribed(*gone, 0); }, kTestWaitMs));
    const std::vector<std::string> log(quote->SubscriptionLog().begin() + static_cast<std::ptrdiff_t>(logged),
                                       quote->SubscriptionLog().end());
    for (const std::string& symbol : symbols) {
        EXPECT_EQ(std::count(log.begin(), log.end(), "-" + symbol + "/0"), before[symbol] == 1 ? 1 : 0) << symbol;
        EXPECT_EQ(quote->IsSubscribed(symbol, 0), before[symbol] > 1) << symbol;
    }
    EXPECT_TRUE(quote->IsSubscribed(shared, 0));
    g_QuoteServer.Unsubscribe(shared, 0);
}

} // namespace
