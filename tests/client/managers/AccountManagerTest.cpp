#include "client/managers/accounts/AccountColumns.h"
#include "client/managers/accounts/AccountRowFigures.h"
#include "client/managers/accounts/ViewAccount.h"
#include "client/managers/accounts/dlgCfgAcctMng.h"
#include "client/managers/accounts/frmAccount.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenManager.h"
#include "client/shell/frame/CDetachFrame.h"
#include "core/ClientConfig.h"
#include "core/DBHelper.h"
#include "net/quote/CSocketQuoteServer.h"
#include "records/IssueInfo.h"
#include "records/itemAccount.h"
#include "records/itemAcctLink.h"
#include "records/itemPosition.h"
#include "tests/client/GridCellColours.h"
#include "tests/client/SeedLogonFixture.h"
#include "tests/client/managers/CellWrites.h"
#include "tests/support/RecordingPrintDialog.h"
#include "tests/support/TestWait.h"
#include "ui/grid/CGridCellBase.h"
#include "ui/grid/CGridCtrlEx.h"
#include "ui/sheet/CSheetFrame.h"

#include <QFileInfo>
#include <QListWidget>
#include <QMdiSubWindow>

#include <algorithm>

namespace {

namespace col = accountcolumns;

// The account manager of the demo firm's manager mark (links to alice's ALC01 and the
// desk's margin, cash and CFD accounts; positions in IBM, MSFT, AAPL, DEMO and SPY).
class AccountManager : public SeedLogonFixture
{
protected:
    void Open(std::map<std::string, std::string> more = {})
    {
        LogOn("mark", "mark1", std::move(more));
        theApp.OnCommand(32777);
        frame = dynamic_cast<frmAccount*>(theApp.Screens()->Single(*FindScreenByClass("frmAccount")));
        ASSERT_NE(frame, nullptr);
        view = frame->Sheet();
        // Ticks driven by the test: every position downloaded has its row.
        ASSERT_TRUE(QTest::qWaitFor(
            [this] {
                view->OnTimerTick();
                return Positions().GetRowCount() >= 6 && Accounts().GetRowCount() == 5;
            },
            kTestWaitMs));
    }

    // Ticks while the quote server sends until the positions show their first quotes.
    void WaitForFirstQuotes()
    {
        const int spy = PositionRow("SPY", 3);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                quote->SendGenerated(50);
                view->OnTimerTick();
                return Positions().GetItemText(spy, PositionCol(col::kBid)) != "0.00";
            },
            kTestWaitMs));
    }

    // A position stored as the server's update brings it.
    static void StorePosition(uint32_t account, const char* symbol, uint8_t type, int32_t shares, double cost)
    {
        itemPosition position;
        position.accid = account;
        std::snprintf(position.secsym, sizeof position.secsym, "%s", symbol);
        position.type = type;
        position.shares = shares;
        position.avgCost = cost;
        UpdatePosition(position, 0xFFFFFFFF);
    }

    CGridCtrlEx& Positions() const { return *view->PositionGrid(); }
    CGridCtrlEx& Accounts() const { return *view->AccountGrid(); }

    int PositionCol(const char* name) { return view->PositionColumns().GetColumnIndex(name); }
    int AccountCol(const char* name) { return view->AccountColumns().GetColumnIndex(name); }

    // "SYMBOL/type" of every position row, in order.
    std::vector<std::string> PositionKeys()
    {
        std::vector<std::string> keys;
        for (int row = 1; row < Positions().GetRowCount(); ++row)
            keys.push_back(Positions().GetItemText(row, PositionCol(col::kSymbol)).toStdString() + "/" +
                           Positions().GetItemText(row, PositionCol(col::kType)).toStdString());
        return keys;
    }

    std::vector<uint32_t> AccountIds()
    {
        std::vector<uint32_t> ids;
        for (int row = 1; row < Accounts().GetRowCount(); ++row)
            ids.push_back(static_cast<uint32_t>(Accounts().GetItemData(row, AccountCol(col::kAccount))));
        return ids;
    }

    int PositionRow(const std::string& symbol, int type)
    {
        for (int row = 1; row < Positions().GetRowCount(); ++row)
            if (Positions().GetItemText(row, PositionCol(col::kSymbol)).toStdString() == symbol &&
                Positions().GetItemData(row, PositionCol(col::kType)) == type)
                return row;
        return -1;
    }

    frmAccount* frame = nullptr;
    ViewAccount* view = nullptr;
};

TEST_F(AccountManager, FirstStartShowsTheLinkedAccountsAndTheirPositionsInTheDefaultColours)
{
    Open();
    // Accounts in display-name order, each with its figures.
    EXPECT_EQ(AccountIds(), (std::vector<uint32_t>{1001, 1004, 1005, 1006}));
    EXPECT_EQ(Accounts().GetItemText(4, AccountCol(col::kType)), "2-CFD");
    EXPECT_EQ(Accounts().GetItemText(3, AccountCol(col::kType)), "1");
    // Cash: divided by the logon's multiplier.
    char openBP[32];
    std::snprintf(openBP, sizeof openBP, "%10.2f", 10000.0 / GetClientConfig().bpMultiplier);
    EXPECT_EQ(Accounts().GetItemText(3, AccountCol(col::kOpenBP)).toStdString(), openBP);
    EXPECT_EQ(Accounts().GetItemText(2, AccountCol(col::kOpenBP)), "  50000.00"); // margin: as sent
    EXPECT_EQ(Accounts().GetItemText(2, AccountCol(col::kRealized)), "$364.50");
    EXPECT_EQ(CellTextColour(Accounts(), 2, AccountCol(col::kRealized)), 0x00FF00u);
    EXPECT_EQ(CellTextColour(Accounts(), 3, AccountCol(col::kRealized)), 0x0000FFu);
    EXPECT_EQ(CellTextColour(Accounts(), 1, AccountCol(col::kType)), 0u);
    EXPECT_EQ(Accounts().GetItemBkColour(1, AccountCol(col::kType)), 0xFFFFFFu);
    EXPECT_EQ(Accounts().GetItemText(1, AccountCol(col::kShares)), "0");
    EXPECT_EQ(Accounts().GetItemText(1, AccountCol(col::kAddedLiquidity)), "");

    // Positions by account and symbol; the shipped settings show zero-share positions.
    std::vector<std::string> symbols;
    for (const std::string& key : PositionKeys())
        symbols.push_back(key.substr(0, key.find('/')));
    EXPECT_EQ(symbols, (std::vector<std::string>{"IBM", "IBM", "MSFT", "NOVA", "AAPL", "DEMO", "SPY"}));
    const struct
    {
        const char* symbol;
        int type;
        COLORREF text;
    } colours[] = {{"AAPL", 1, 0}, {"IBM", 2, 0x800000}, {"IBM", 3, 0x80}};
    for (const auto& c : colours) {
        const int row = PositionRow(c.symbol, c.type);
        ASSERT_GT(row, 0) << c.symbol;
        EXPECT_EQ(CellTextColour(Positions(), row, PositionCol(col::kSymbol)), c.text) << c.symbol;
        EXPECT_EQ(Positions().GetItemBkColour(row, PositionCol(col::kSymbol)), 0xFFFFFFu);
    }
    EXPECT_EQ(Positions().GetItemText(PositionRow("SPY", 3), PositionCol(col::kShares)), "-50");
    EXPECT_EQ(Positions().GetItemText(PositionRow("IBM", 2), PositionCol(col::kAvgCost)), "140.25");
    EXPECT_EQ(CellTextColour(Positions(), PositionRow("IBM", 2), PositionCol(col::kRealized)), 0x00FF00u);

    // One subscription per symbol, however many rows use it.
    EXPECT_EQ(view->SubscribedSymbols(), (std::set<std::string>{"AAPL", "DEMO", "IBM", "MSFT", "NOVA", "SPY"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return quote->IsSubscribed("SPY", 0); }, kTestWaitMs));
    EXPECT_EQ(std::count(quote->SubscriptionLog().begin(), quote->SubscriptionLog().end(), "+IBM/0"), 1);
    // Live quotes reach the rows.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            quote->SendGenerated(50);
            view->OnTimerTick();
            return Positions().GetItemText(PositionRow("IBM", 2), PositionCol(col::kBid)) != "0.00";
        },
        kTestWaitMs));
}

// Every cell's text fits its column.
void ExpectUncut(const CGridCtrlEx& grid, const char* what)
{
    for (int col = 0; col < grid.GetColumnCount(); ++col)
        for (int row = 0; row < grid.GetRowCount(); ++row) {
            const QString text = grid.GetItemText(row, col);
            EXPECT_LE(grid.GetTextExtent(row, col, text).width(), grid.GetColumnWidth(col))
                << what << " row " << row << " column " << col << " \"" << text.toStdString() << "\"";
        }
}

TEST_F(AccountManager, ColumnsStartAsWideAsTheirFiguresUnlessALayoutIsStored)
{
    Open();
    ExpectUncut(Positions(), "positions");
    ExpectUncut(Accounts(), "accounts");
}

// The Type column holds a CFD account's type whole ("2-" and the CFD word) whichever
// accounts were linked at the fit, as Risk Control's does.
TEST_F(AccountManager, TheTypeColumnHoldsACfdAccountsType)
{
    Open();
    const int type = AccountCol(col::kType);
    ASSERT_GE(type, 0);
    const QString widest = QString::fromStdString(accountfigures::WidestAccountTypeText(GetClientConfig().cfdLabel));
    EXPECT_GT(Accounts().GetColumnWidth(type), Accounts().GetTextExtent(1, type, widest).width()) << widest.toStdString();
}

// The first quotes of the positions move the P/L figures after the first fill: Total
// P/L stays whole.
TEST_F(AccountManager, TotalPLStaysWholeWhenTheFirstQuotesArrive)
{
    Open();
    WaitForFirstQuotes();
    ExpectUncut(Positions(), "positions");
    ExpectUncut(Accounts(), "accounts");
}

// Rows that come after the columns were fitted, an option bought and an account linked
// later, show their symbol and account whole; so do figures larger than the first ones.
TEST_F(AccountManager, RowsAndFiguresThatComeAfterTheFitShowWhole)
{
    Open();
    itemAccount* account = FindAccount(1002);
    ASSERT_NE(account, nullptr);
    std::snprintf(account->main.note, sizeof account->main.note, "#overnight desk#");
    itemAcctLink link;
    link.traderId = CurrentTrader.id;
    link.accountId = 1002;
    link.flags = itemAcctLink::kEnable;
    CreateAcctLink(link);
    StorePosition(1002, "+DEMO\\26L125", 2, 2, 1.31);
    view->OnTimerTick();
    ASSERT_GT(PositionRow("+DEMO\\26L125", 2), 0);
    ASSERT_GT(Accounts().GetRowCount(), 5);
    ExpectUncut(Positions(), "positions");
    ExpectUncut(Accounts(), "accounts");
    // A row already there whose figures grow: a million realized on the desk's MSFT.
    itemPosition msft = *FindPosition(1004, "MSFT", 2);
    msft.shares = 9000;
    msft.realized = -1250000.5;
    UpdatePosition(msft, 0xFFFFFFFF);
    view->OnTimerTick();
    ExpectUncut(Positions(), "positions");
    ExpectUncut(Accounts(), "accounts");
}

// Once the first quotes are in, a position comes that gets no quote, and the figures of
// others grow: a million realized on the desk's MSFT, and the desk's totals with it. A
// position without a quote is a figure that has not moved: the ticks write the rows of
// what moved, and the figures that grew show whole.
TEST_F(AccountManager, AFigureThatGrowsBesideAnUnquotedPositionShowsWhole)
{
    Open();
    WaitForFirstQuotes();
    StorePosition(1004, "NOQTE", 2, 300, 4.5);
    view->OnTimerTick();
    ASSERT_GT(PositionRow("NOQTE", 2), 0);
    {
        CellWrites positions(Positions()), accounts(Accounts());
        view->OnTimerTick();
        EXPECT_TRUE(positions.Rows().empty());
        EXPECT_TRUE(accounts.Rows().empty());
    }
    CellWrites positions(Positions());
    itemPosition msft = *FindPosition(1004, "MSFT", 2);
    msft.realized = -1250000.5;
    UpdatePosition(msft, 0xFFFFFFFF);
    view->OnTimerTick();
    EXPECT_EQ(positions.Rows(), std::vector<int>{PositionRow("MSFT", 2)});
    ExpectUncut(Positions(), "positions");
    ExpectUncut(Accounts(), "accounts");
}

// A position that comes after the fit widens the columns to its own texts only: the rows
// already there are not measured again.
TEST_F(AccountManager, ANewPositionWidensTheColumnsToItsOwnTextsOnly)
{
    Open();
    CGridCtrlEx& grid = Positions();
    const int symbolCol = PositionCol(col::kSymbol);
    ASSERT_GT(grid.GetRowCount(), 1);
    // A cell of a row already there wider than its column.
    const QString wide(40, QLatin1Char('W'));
    grid.SetItemText(1, symbolCol, wide);
    const int wideWidth = grid.GetTextExtent(1, symbolCol, wide).width();
    ASSERT_GT(wideWidth, grid.GetColumnWidth(symbolCol));
    StorePosition(1001, "+DEMO\\26L125X", 2, 2, 0);
    view->OnTimerTick();
    const int row = PositionRow("+DEMO\\26L125X", 2);
    ASSERT_GT(row, 0);
    EXPECT_GE(grid.GetColumnWidth(symbolCol), grid.GetTextExtent(row, symbolCol, "+DEMO\\26L125X").width());
    EXPECT_LT(grid.GetColumnWidth(symbolCol), wideWidth);
}

TEST_F(AccountManager, AStoredLayoutKeepsItsWidths)
{
    Open({{"<ZEROSHARE>1</ZEROSHARE>",
           "<ZEROSHARE>1</ZEROSHARE><ACCOUNTGRID><Columns><Column index=\"0\" title=\"Account\" width=\"31\"/>"
           "<Column index=\"1\" title=\"Open BP\" width=\"33\"/></Columns></ACCOUNTGRID>"}});
    ASSERT_EQ(AccountCol(col::kOpenBP), 1);
    EXPECT_EQ(Accounts().GetColumnWidth(0), 31);
    EXPECT_EQ(Accounts().GetColumnWidth(1), 33);
}

struct ZeroShareCase
{
    const char* stored;
    bool shown;
    const char* after;
};

class AccountManagerZeroShare : public AccountManager, public ::testing::WithParamInterface<ZeroShareCase>
{
};

TEST_P(AccountManagerZeroShare, ShowsZeroSharePositionsByTheSwitch)
{
    const ZeroShareCase& c = GetParam();
    Open({{"<ZEROSHARE>1</ZEROSHARE>", c.stored}});
    EXPECT_EQ(PositionRow("DEMO", 1) > 0, c.shown);
    // A section without the key gets it, with 1.
    EXPECT_EQ(Setting("ACCMGMT", "ZEROSHARE"), c.after);
}

INSTANTIATE_TEST_SUITE_P(Stored, AccountManagerZeroShare,
                         ::testing::Values(ZeroShareCase{"", true, "1"}, ZeroShareCase{"<ZEROSHARE>0</ZEROSHARE>", false, "0"},
                                           ZeroShareCase{"<ZEROSHARE>1</ZEROSHARE>", true, "1"}));

TEST_F(AccountManager, LinkChangesOfTheTraderAndOfOthers)
{
    Open();
    // Another trader's link to a shown account changes nothing.
    itemAcctLink* alices = FindAcctLink(101, 1001);
    ASSERT_NE(alices, nullptr);
    alices->flags = 0;
    alices->Notify(2);
    EXPECT_EQ(AccountIds(), (std::vector<uint32_t>{1001, 1004, 1005, 1006}));
    // The trader's own link losing its flags removes the row; its positions stay.
    itemAcctLink* own = FindAcctLink(CurrentTrader.id, 1005);
    ASSERT_NE(own, nullptr);
    own->flags = 0;
    own->Notify(2);
    EXPECT_EQ(AccountIds(), (std::vector<uint32_t>{1001, 1004, 1006}));
    view->OnTimerTick();
    EXPECT_EQ(AccountIds(), (std::vector<uint32_t>{1001, 1004, 1006}));
    EXPECT_GT(PositionRow("AAPL", 1), 0);
}

TEST_F(AccountManager, ANewPositionGoesBeforeAnOlderOneOfTheSameSymbol)
{
    Open();
    // A cash position in IBM beside the margin and short ones.
    itemPosition position;
    position.accid = 1004;
    std::snprintf(position.secsym, sizeof position.secsym, "IBM");
    position.type = 1;
    position.shares = 10;
    position.avgCost = 100;
    view->UpdatePositionRow(position);
    EXPECT_EQ(PositionKeys().front(), "IBM/1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return quote->IsSubscribed("SPY", 0) && quote->IsSubscribed("IBM", 0); }, kTestWaitMs));
    EXPECT_EQ(std::count(quote->SubscriptionLog().begin(), quote->SubscriptionLog().end(), "+IBM/0"), 1);
    // Closed to 0 shares with the zero-share switch on: kept with 0 shares.
    position.shares = 0;
    view->UpdatePositionRow(position);
    EXPECT_EQ(Positions().GetItemText(1, PositionCol(col::kShares)), "0");
}

TEST_F(AccountManager, ConfigOkOnThePositionPageRebuildsTheRowsInTheNewOrder)
{
    Open();
    const int rows = Positions().GetRowCount();
    WhenShown<dlgCfgAcctMng>([](dlgCfgAcctMng& dialog) {
        auto* inUse = dialog.findChild<QListWidget*>("2100");
        auto* bid = inUse->findItems("Bid", Qt::MatchExactly).front();
        inUse->setCurrentItem(bid);
        bid->setSelected(true);
        dialog.MoveToRemain();
        dialog.accept();
    });
    view->OnCommand(32853);
    EXPECT_EQ(Positions().GetRowCount(), 1);
    EXPECT_EQ(PositionCol(col::kBid), -1);
    EXPECT_EQ(Positions().GetItemText(0, PositionCol(col::kAsk)), "Ask");
    view->OnTimerTick();
    EXPECT_EQ(Positions().GetRowCount(), rows);
    EXPECT_EQ(Positions().GetColumnCount(), 11);
    // The layout and the settings are in the file.
    pugi::xml_node columns = DBHelper::GetInstance().FindSection("ACCMGMT").child("POSITIONGRID").child("Columns");
    EXPECT_TRUE(columns);
    EXPECT_FALSE(columns.find_child_by_attribute("Column", "title", "Bid"));
    EXPECT_EQ(Setting("ACCMGMT", "NEVER"), "123");
    EXPECT_EQ(Setting("ACCMGMT", "COLP2"), std::to_string(0x800000));
}

TEST_F(AccountManager, ConfigCancelChangesNothing)
{
    Open();
    const int rows = Positions().GetRowCount();
    WhenShown<dlgCfgAcctMng>([](dlgCfgAcctMng& dialog) { dialog.reject(); });
    view->OnCommand(32853);
    EXPECT_EQ(Positions().GetRowCount(), rows);
    EXPECT_EQ(Setting("ACCMGMT", "NEVER"), "0");
}

TEST_F(AccountManager, PrintRestoresTheScreenColoursAlsoWhenCancelled)
{
    Open({{"<COLBK>0</COLBK>", "<COLBK>4210752</COLBK>"}, {"<COLACCBK>0</COLACCBK>", "<COLACCBK>2105376</COLACCBK>"}});
    const COLORREF positionBack = Positions().GetItemBkColour(1, 1);
    EXPECT_EQ(positionBack, 4210752u);
    RecordingPrintDialog printer;
    for (const std::string& file : {dir.File("positions.pdf"), std::string()}) {
        printer.outputFile = QString::fromStdString(file);
        view->OnCommand(32852);
        EXPECT_EQ(Positions().GetItemBkColour(1, 1), positionBack);
        EXPECT_EQ(view->Settings().accountBack, 2105376u);
    }
    EXPECT_EQ(printer.openedFor.size(), 2u);
    EXPECT_GT(QFileInfo(QString::fromStdString(dir.File("positions.pdf"))).size(), 0);
}

TEST_F(AccountManager, ClosingUnsubscribesEachSymbolOnceAndStoresBothLayouts)
{
    Open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return quote->IsSubscribed("SPY", 0); }, kTestWaitMs));
    frame->SubWindow()->close();
    QCoreApplication::processEvents();
    for (const char* symbol : {"AAPL", "DEMO", "IBM", "MSFT", "SPY"})
        EXPECT_EQ(g_QuoteServer.GetReferenceCount(symbol, 0), 0u) << symbol;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !quote->IsSubscribed("SPY", 0); }, kTestWaitMs));
    EXPECT_EQ(std::count(quote->SubscriptionLog().begin(), quote->SubscriptionLog().end(), "-IBM/0"), 1);
    const pugi::xml_node section = DBHelper::GetInstance().FindSection("ACCMGMT");
    EXPECT_TRUE(section.child("POSITIONGRID").child("Columns"));
    EXPECT_TRUE(section.child("ACCOUNTGRID").child("Columns"));
}

TEST_F(AccountManager, ThePageIsKeptInTheScreenLayout)
{
    Open();
    frame->SheetFrame()->SelectTab(ViewAccount::kAccountPage);
    EXPECT_EQ(frame->accountTab, 1);
    EXPECT_TRUE(Accounts().isVisible() || !frame->isVisible());
    uint8_t blob[5000];
    const int length = frame->SaveLayout(blob, 0);
    frame->SheetFrame()->SelectTab(ViewAccount::kPositionPage);
    EXPECT_EQ(view->Page(), 0);
    frame->LoadLayout(blob, length);
    EXPECT_EQ(view->Page(), 1);
}

TEST_F(AccountManager, DetachWindowOpensOnThePageTheFrameShows)
{
    Open();
    for (const int page : {ViewAccount::kAccountPage, ViewAccount::kPositionPage}) {
        SCOPED_TRACE(page);
        frame->SheetFrame()->SelectTab(page);
        frame->Detach();
        ASSERT_TRUE(frame->IsDetached());
        auto* twin = frame->GetDetachFrame()->findChild<ViewAccount*>();
        ASSERT_NE(twin, nullptr);
        EXPECT_EQ(twin->Page(), page);
        frame->GetDetachFrame()->AttachBack();
        QApplication::processEvents();
        ASSERT_FALSE(frame->IsDetached());
    }
}

TEST_F(AccountManager, AnAccountSubscribesAndReleasesItsPositionQuotes)
{
    LogOn("mark", "mark1");
    ASSERT_TRUE(QTest::qWaitFor([] { return FindPosition(1004, "NOVA", 2) != nullptr; }, kTestWaitMs));
    const itemAccount* account = FindAccount(1004);
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(account->SubscribePositionQuotes(), 4);
    EXPECT_EQ(g_QuoteServer.GetReferenceCount("IBM", 0), 2u);
    EXPECT_EQ(g_QuoteServer.GetReferenceCount("MSFT", 0), 1u);
    EXPECT_EQ(account->UnsubscribePositionQuotes(), 4);
    EXPECT_EQ(g_QuoteServer.GetReferenceCount("IBM", 0), 0u);
}

// 2,000 positions of the trader's accounts arriving in no order: every one gets its own
// row, the rows stay in account and symbol order, and a later change of each reaches
// its own row (the row index moves with every row that comes before it).
TEST_F(AccountManager, TwoThousandArrivingPositionsKeepTheirOrderAndTheirRows)
{
    Open();
    const uint32_t accounts[] = {1001, 1004, 1005, 1006};
    constexpr int kArriving = 2000;
    std::vector<itemPosition> arriving;
    for (int n = 0; n < kArriving; ++n) {
        itemPosition position;
        position.accid = accounts[n % 4];
        const int symbol = (n * 7919) % 4999;
        std::snprintf(position.secsym, sizeof position.secsym, "Z%04d", symbol);
        position.type = static_cast<uint8_t>(1 + n % 2); // cash and margin: no sign on the shares
        position.shares = 10 + n;
        position.avgCost = 10;
        arriving.push_back(position);
    }
    const int before = Positions().GetRowCount();
    for (const itemPosition& position : arriving)
        view->UpdatePositionRow(position);
    ASSERT_EQ(Positions().GetRowCount(), before + kArriving);
    // In order: account text, then symbol.
    const int accountCol = PositionCol(col::kAccount);
    const int symbolCol = PositionCol(col::kSymbol);
    for (int row = 2; row < Positions().GetRowCount(); ++row) {
        const std::string a0 = Positions().GetItemText(row - 1, accountCol).toStdString();
        const std::string a1 = Positions().GetItemText(row, accountCol).toStdString();
        ASSERT_TRUE(a0 < a1 || (a0 == a1 && Positions().GetItemText(row - 1, symbolCol).toStdString() <=
                                                Positions().GetItemText(row, symbolCol).toStdString()))
            << row;
    }
    // Every position's change reaches its own row.
    const int sharesCol = PositionCol(col::kShares);
    for (itemPosition& position : arriving) {
        position.shares += 100000;
        view->UpdatePositionRow(position);
    }
    int found = 0;
    for (int row = 1; row < Positions().GetRowCount(); ++row) {
        if (!Positions().GetItemText(row, symbolCol).startsWith(QLatin1Char('Z')))
            continue;
        const uint32_t account = static_cast<uint32_t>(Positions().GetItemData(row, accountCol));
        const int type = Positions().GetItemData(row, PositionCol(col::kType));
        const QString symbol = Positions().GetItemText(row, symbolCol);
        const auto it = std::find_if(arriving.begin(), arriving.end(), [&](const itemPosition& p) {
            return p.accid == account && p.type == type && symbol == QLatin1String(p.secsym);
        });
        ASSERT_NE(it, arriving.end()) << row;
        EXPECT_EQ(Positions().GetItemText(row, sharesCol), QString::number(it->shares)) << row;
        ++found;
    }
    EXPECT_EQ(found, kArriving);
}

// Each position keeps finding its own row through a header sort, a position leaving from
// the middle and a new one arriving: every change then lands on its own row.
TEST_F(AccountManager, EachPositionFindsItsRowThroughASortAndPositionsLeavingAndArriving)
{
    Open({{"<ZEROSHARE>1</ZEROSHARE>", "<ZEROSHARE>0</ZEROSHARE>"}});
    const auto position = [](int n, int32_t shares) {
        itemPosition p;
        p.accid = 1004;
        std::snprintf(p.secsym, sizeof p.secsym, "Y%03d", n);
        p.type = 1;
        p.shares = shares;
        p.avgCost = 10;
        return p;
    };
    std::vector<itemPosition> held;
    for (int n = 0; n < 300; ++n) {
        held.push_back(position(n, 10 + n));
        view->UpdatePositionRow(held.back());
    }
    const int sharesCol = PositionCol(col::kShares);
    Positions().SortTextItems(sharesCol, false);
    ASSERT_NE(PositionRow("Y001", 1), PositionRow("Y000", 1) + 1); // the symbols no longer in order

    held[150].shares = 0;
    view->UpdatePositionRow(held[150]);
    EXPECT_EQ(PositionRow("Y150", 1), -1);
    held.erase(held.begin() + 150);
    held.push_back(position(999, 7));
    view->UpdatePositionRow(held.back());
    const int rows = Positions().GetRowCount();

    for (itemPosition& p : held) {
        p.shares += 5000;
        view->UpdatePositionRow(p);
    }
    EXPECT_EQ(Positions().GetRowCount(), rows);
    for (const itemPosition& p : held) {
        const int row = PositionRow(p.secsym, 1);
        ASSERT_GT(row, 0) << p.secsym;
        EXPECT_EQ(Positions().GetItemText(row, sharesCol), QString::number(p.shares)) << p.secsym;
    }
}

// A tick writes the rows of what moved since the last one: none when nothing did; after
// a quote of IBM both IBM rows of DSK01 and DSK01's totals, no other row.
TEST_F(AccountManager, ATickWritesTheRowsOfTheSymbolWhoseQuoteMovedAndTheirAccountsTotalsOnly)
{
    Open();
    // Once the first quotes are in, a tick writes no cell.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            CellWrites positions(Positions()), accounts(Accounts());
            view->OnTimerTick();
            return positions.Rows().empty() && accounts.Rows().empty();
        },
        kTestWaitMs));
    const int unrealizedCol = AccountCol(col::kUnrealized);
    const int dsk01 = 2, dsk02 = 3; // the rows of 1004 and 1005
    ASSERT_EQ(AccountIds(), (std::vector<uint32_t>{1001, 1004, 1005, 1006}));
    const QString dsk01Before = Accounts().GetItemText(dsk01, unrealizedCol);
    const QString dsk02Before = Accounts().GetItemText(dsk02, unrealizedCol);

    CellWrites positions(Positions()), accounts(Accounts());
    ASSERT_TRUE(QTest::qWaitFor([&] { return quote->SendLevel1("IBM", 150.25, 150.27, 150.26, 139.00); }, kTestWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([] { return GetIssueInfo("IBM", 0) && GetIssueInfo("IBM", 0)->bid == 150.25; }, kTestWaitMs));
    view->OnTimerTick();
    EXPECT_EQ(positions.Rows(), (std::vector<int>{PositionRow("IBM", 2), PositionRow("IBM", 3)}));
    for (const int type : {2, 3})
        EXPECT_EQ(Positions().GetItemText(PositionRow("IBM", type), PositionCol(col::kBid)), "150.25") << type;
    EXPECT_EQ(accounts.Rows(), (std::vector<int>{dsk01}));
    EXPECT_NE(Accounts().GetItemText(dsk01, unrealizedCol), dsk01Before) << "the account's totals follow the quote";
    EXPECT_EQ(Accounts().GetItemText(dsk02, unrealizedCol), dsk02Before);
}

} // namespace
