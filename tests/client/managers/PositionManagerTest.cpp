/*
 * Drives the position manager screen end to end: the client logs on to the test servers, the
 * screen is opened by its command, and the grid is compared with the client's stored positions,
 * quotes and links. Data arrives from the servers or is put straight into the client's store, and
 * it reaches the cells when a refresh runs, either through Tick or by advancing the fake timers.
 * Tests therefore change something, wait for the store where a server is involved, refresh, and
 * then look rows up again by account, symbol and type.
 */
#include "client/managers/accounts/AccountColumns.h"
#include "client/managers/accounts/dlgCfgAcctMng.h"
#include "client/managers/accountgrids/PositionManagerColumns.h"
#include "client/managers/accountgrids/PositionManagerRows.h"
#include "client/managers/accountgrids/frmMngPositions.h"
#include "client/managers/accountgrids/viewMngPositions.h"
#include "client/shell/CMainFrame.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenManager.h"
#include "core/DBHelper.h"
#include "net/quote/CSocketQuoteServer.h"
#include "records/IssueInfo.h"
#include "records/itemAcctLink.h"
#include "records/itemPosition.h"
#include "records/itemTrader.h"
#include "tests/client/FrameFixture.h"
#include "tests/client/SeedLogonFixture.h"
#include "tests/client/managers/CellWrites.h"
#include "tests/client/managers/ColumnSizingChecks.h"
#include "tests/support/TestWait.h"
#include "tests/ui/FakeControlTimers.h"
#include "ui/grid/CGridCellBase.h"
#include "ui/grid/CGridCtrlEx.h"
#include "ui/grid/GridDefs.h"

#include <QCheckBox>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

namespace acc = accountcolumns;
namespace pos = positioncolumns;

// The position manager of the demo firm's manager mark (links to ALC01 and the desk
// accounts DSK01-DSK03), with a short of 300 AAPL on DSK01 beside the seed positions.
class PositionManager : public SeedLogonFixture
{
protected:
    // The 300 shares are stored as a positive number; it is type 3 that makes the position a short
    // and the grid show -300.
    void AdjustSeed(testserver::Seed& seed) override
    {
        seed.positions.push_back({1004, "AAPL", 3, 300, 90.00, 0});
    }

    // `rows` counts the header too, so the default of 7 stands for six positions. A test that
    // expects fewer rows must pass a smaller number, or the second wait runs out. The wait ticks
    // on each pass because the fake timers do not move by themselves.
    void Open(std::map<std::string, std::string> more = {}, int rows = 7)
    {
        LogOn("mark", "mark1", std::move(more));
        theApp.OnCommand(33193); // Trade > More Managers > Positions
        frame = dynamic_cast<frmMngPositions*>(theApp.Screens()->Single(*FindScreenByClass("frmMngPositions")));
        ASSERT_NE(frame, nullptr);
        view = frame->PositionView();
        // Every position of the download is stored, then listed.
        ASSERT_TRUE(QTest::qWaitFor([] { return FindPosition(1006, "SPY", 3) && FindPosition(1004, "AAPL", 3); }, kTestWaitMs));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Tick(), Grid().GetRowCount() >= rows; }, kTestWaitMs));
    }

    // Refreshes at once, without moving the fake clock. Colours are applied after the figures, so
    // that those depending on a figure's sign match what was just written.
    void Tick()
    {
        view->RefreshAll();
        view->ApplyColours();
    }

    CGridCtrlEx& Grid() const { return *view->GridEx(); }
    int Col(const char* name) const { return view->Columns().GetColumnIndex(name); }
    std::string Text(int row, const char* column) const { return Grid().GetItemText(row, Col(column)).toStdString(); }

    // The account is matched by the id kept as item data, not by the shown name, which may be a
    // display name or the id as text. Gives the first match from the top, or -1. Sorting and new
    // rows move positions, so a row number has to be fetched again after either.
    int Row(uint32_t accid, const std::string& symbol, int type) const
    {
        for (int row = 1; row < Grid().GetRowCount(); ++row)
            if (static_cast<uint32_t>(Grid().GetItemData(row, Col(acc::kAccount))) == accid &&
                Text(row, acc::kSymbol) == symbol && Grid().GetItemData(row, Col(acc::kType)) == type)
                return row;
        return -1;
    }

    // A link of the user to `accid`, and a stored position of 25 shares of it.
    static itemAcctLink OwnLink(uint32_t accid)
    {
        // Takes the user from CurrentTrader, so it can only be used after the logon.
        itemAcctLink link;
        link.traderId = CurrentTrader.id;
        link.accountId = accid;
        link.flags = 0x9;
        return link;
    }
    // Writes into the client's store directly, with no server involved; the grid learns of the
    // position at the next refresh. False means the store gave no position back.
    static bool StorePosition(uint32_t accid, const char* symbol)
    {
        itemPosition position;
        position.accid = accid;
        std::snprintf(position.secsym, sizeof position.secsym, "%s", symbol);
        position.type = 1;
        position.shares = 25;
        return UpdatePosition(position, 0xFFF) != nullptr;
    }

    // A filled order of mark on a desk account, booked by the order test server.
    void Fill(uint32_t account, const char* symbol, uint32_t side, int32_t qty, double price)
    {
        // The order is entered on the server side, not by this client, and is filled whole. `side`
        // is orderflow::kBuy for a buy and 0 for a sell. The client hears of the fill later, so a
        // caller has to wait for the position or its row to change.
        orderflow::Order o;
        o.trader = o.enteredBy = 201;
        o.account = account;
        o.branch = 1;
        o.route = "ARCA";
        o.symbol = symbol;
        o.status = side;
        o.qty = qty;
        o.price = price;
        ASSERT_TRUE(order->Flow().Fill(order->Flow().PlaceElsewhere(o)));
    }

    FakeControlTimers timers; // the refresh runs when the test says
    frmMngPositions* frame = nullptr;
    viewMngPositions* view = nullptr;
};

// Follows the screen from opening to closing. AAPL is held in two accounts, 1004 and 1005, which
// makes it the symbol that shows whether subscriptions are shared between rows or made once for
// each row.
TEST_F(PositionManager, ListsThePositionsWithTheirFiguresAndSubscribesEachSymbolOnce)
{
    Open();
    // Accounts by display name; within DSK01 the Part's insertion order.
    const int shortRow = Row(1004, "AAPL", 3);
    ASSERT_GT(shortRow, 0);
    EXPECT_EQ(Text(shortRow, acc::kShares), "-300");
    EXPECT_EQ(Text(shortRow, acc::kType), "3");
    EXPECT_EQ(Text(shortRow, acc::kAccount), "DSK01");
    EXPECT_EQ(Text(Row(1004, "IBM", 2), acc::kAvgCost), "140.25");
    EXPECT_EQ(Text(Row(1005, "AAPL", 1), acc::kRealized), "$120.75");
    EXPECT_EQ(Grid().GetColumnCount(), 16);
    EXPECT_EQ(Grid().GetItemText(0, Col(pos::kSellAverage)), "Sell AvgPx");

    // Short rows in their dark red, the bought figures in green.
    const auto textColour = [&](int row, const char* column) { return Grid().GetCell(row, Col(column))->GetTextClr(); };
    // Colour values carry red in the lowest byte: 0x80 is a dark red, 0x0000FF full red and
    // 0x00FF00 green.
    EXPECT_EQ(textColour(shortRow, acc::kSymbol), 0x80u);
    EXPECT_EQ(textColour(shortRow, pos::kBuyShares), 0x00FF00u);
    EXPECT_EQ(textColour(shortRow, pos::kSellShares), 0x0000FFu);
    EXPECT_EQ(Grid().GetItemBkColour(shortRow, 0), 0xFFFFFFu);

    // With quotes the short is worth a negative value.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Prices come from the generator, so the condition looks for a minus sign and not for
            // a certain figure. Quotes are sent again on each pass, as the first ones may go out
            // before the subscriptions have reached the server.
            quote->SendGenerated(50);
            Tick();
            return Text(shortRow, acc::kPositionValue).find('-') != std::string::npos;
        },
        kTestWaitMs));

    // One subscription per symbol on the wire, given back at close.
    ASSERT_TRUE(QTest::qWaitFor([&] { return quote->IsSubscribed("SPY", 0) && quote->IsSubscribed("AAPL", 0); }, kTestWaitMs));
    // Kept as a reference, so the entry written after the close is seen in the same log further
    // down.
    const auto& log = quote->SubscriptionLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), "+AAPL/0"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "+IBM/0"), 1);
    frame->SubWindow()->close();
    QCoreApplication::processEvents();
    // The client's own count drops to zero with the closing of the screen, but the server hears of
    // it only over the connection, which is why the log is checked after another wait.
    for (const char* symbol : {"AAPL", "DEMO", "IBM", "MSFT", "SPY"})
        EXPECT_EQ(g_QuoteServer.GetReferenceCount(symbol, 0), 0u) << symbol;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !quote->IsSubscribed("AAPL", 0); }, kTestWaitMs));
    EXPECT_EQ(std::count(log.begin(), log.end(), "-AAPL/0"), 1);
}

// The screen's own size of 1200 x 500 is larger than the 900 x 450 main window in both directions,
// so it fits only if it is shrunk or placed to suit the area.
TEST_F(PositionManager, OpensWhollyInsideAMainWindowNarrowerThanItsSize)
{
    LogOn("mark", "mark1");
    CMainFrame* main = theApp.MainFrame();
    ASSERT_NE(main, nullptr);
    main->showNormal();
    main->resize(900, 450);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main, kTestWaitMs));
    QMdiArea* area = theApp.Screens()->Area();
    // The resize reaches the MDI area through later events. Opening the screen before the viewport
    // has its new width would place it by the old one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return area->viewport()->width() > 0 && area->viewport()->width() <= 900; }, kTestWaitMs))
        << area->viewport()->width() << " " << main->width() << " " << area->isVisible() << " " << main->windowState();
    theApp.OnCommand(33193); // 1200 x 500 by its screen's size
    frame = dynamic_cast<frmMngPositions*>(theApp.Screens()->Single(*FindScreenByClass("frmMngPositions")));
    ASSERT_NE(frame, nullptr);
    const QRect visible = area->viewport()->rect();
    const QRect placed = frame->SubWindow()->geometry();
    EXPECT_TRUE(visible.contains(placed)) << placed.x() << "," << placed.y() << " " << placed.width() << "x"
                                          << placed.height() << " in " << visible.width() << "x" << visible.height();
}

// A position sold down to nothing is still in the store, so whether its row stays depends on the
// setting alone. The row count must not change while the setting is on.
TEST_F(PositionManager, AClosedPositionStaysWhileZeroShareIsOnAndLeavesOnceItIsOff)
{
    Open();
    const int rows = Grid().GetRowCount();
    Fill(1004, "MSFT", 0, 150, 102.00); // sells the whole margin position
    ASSERT_TRUE(QTest::qWaitFor([] { return FindPosition(1004, "MSFT", 2)->shares == 0; }, kTestWaitMs));
    timers.AdvanceMs(viewMngPositions::kPeriodMs); // timer 100
    EXPECT_EQ(Text(Row(1004, "MSFT", 2), acc::kShares), "0");
    EXPECT_EQ(Grid().GetRowCount(), rows);

    // The answer to the dialog is prepared before the command that opens it. The setting is read
    // right after the command returns, so the dialog has to be finished by then.
    WhenShown<dlgCfgAcctMng>([](dlgCfgAcctMng& dialog) {
        dialog.findChild<QCheckBox*>("2123")->setChecked(false);
        dialog.accept();
    });
    view->OnCommand(static_cast<int>(viewMngPositions::Command::Config));
    // The switch is kept under ACCMGMT, while this grid's column layout is kept under POSMGMT.
    EXPECT_EQ(Setting("ACCMGMT", "ZEROSHARE"), "0");
    Tick();
    EXPECT_EQ(Row(1004, "MSFT", 2), -1);
    EXPECT_EQ(Row(1005, "DEMO", 1), -1) << "the seed's zero-share position too";
    EXPECT_GT(Row(1004, "IBM", 2), 0);
}

// Both commands start from widths that are clearly wrong, 30 for the first and 500 for the second,
// so a command that did nothing could not pass.
TEST_F(PositionManager, FitInScreenFillsTheWidthAndExpandColsSizesTheColumnsToTheirCells)
{
    Open();
    SetShownWidths(Grid(), 30);
    EXPECT_TRUE(view->OnCommand(static_cast<int>(viewMngPositions::Command::FitInScreen)));
    ExpectFitted(Grid(), -1); // the fixed columns too
    SetShownWidths(Grid(), 500);
    EXPECT_TRUE(view->OnCommand(static_cast<int>(viewMngPositions::Command::ExpandCols)));
    ExpectExpanded(Grid());
}

TEST_F(PositionManager, OnlyIntradayShowsThePositionsTradedToday)
{
    // One row, the header, is enough for Open here, since the setting hides most of the download.
    // The count of 2 below is the header and NOVA.
    Open({{"<ONLYINTRA>0</ONLYINTRA>", "<ONLYINTRA>1</ONLYINTRA>"}}, 1);
    // DSK01's NOVA, bought and partly sold today, is shown; the carried positions are not.
    EXPECT_EQ(Grid().GetRowCount(), 2) << "carried positions without trades today are hidden";
    Fill(1004, "DEMO", orderflow::kBuy, 100, 25.00);
    Fill(1004, "DEMO", 0, 100, 26.00);
    // The two fills arrive one after the other. The first wait makes sure the row exists, so the
    // second can read its sold shares without looking up row -1.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Tick(), Row(1004, "DEMO", 2) > 0; }, kTestWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Tick(), Text(Row(1004, "DEMO", 2), pos::kSellShares) == "100"; }, kTestWaitMs));
    const int row = Row(1004, "DEMO", 2);
    // Bought 100 and sold 100 leaves no shares, yet the row stays because the position was traded
    // today. It brings the count from 2 to 3.
    EXPECT_EQ(Text(row, acc::kShares), "0");
    EXPECT_EQ(Text(row, pos::kBuyShares), "100");
    EXPECT_EQ(Text(row, pos::kBuyAverage), "25");
    EXPECT_EQ(Text(row, pos::kSellAverage), "26");
    EXPECT_EQ(Grid().GetRowCount(), 3);
}

// Account 1099 gets a link but no account record, so there is no name to show. Its text 1099
// begins with a digit, which sorts before the letters of ALC01 and the desk names and puts the row
// right under the header.
TEST_F(PositionManager, APositionOfAnAccountWithoutARecordShowsTheAccountId)
{
    Open();
    ASSERT_NE(CreateAcctLink(OwnLink(1099)), nullptr);
    ASSERT_TRUE(StorePosition(1099, "IBM"));
    Tick();
    const int row = Row(1099, "IBM", 1);
    ASSERT_GT(row, 0);
    EXPECT_EQ(Text(row, acc::kAccount), "1099");
    EXPECT_EQ(row, 1) << "the id text sorts before the account names";
}

// A link of the user that the administration removes takes its account's positions out,
// and the refresh after it leaves them out; linked again, they come back once.
TEST_F(PositionManager, ARemovedLinkTakesItsAccountsPositionsOutUntilLinkedAgain)
{
    Open();
    const itemAcctLink link = OwnLink(1099);
    ASSERT_NE(CreateAcctLink(link), nullptr);
    for (const char* symbol : {"IBM", "MSFT"})
        ASSERT_TRUE(StorePosition(1099, symbol));
    Tick();
    const int rows = Grid().GetRowCount();
    ASSERT_GT(Row(1099, "IBM", 1), 0);
    ASSERT_GT(Row(1099, "MSFT", 1), 0);

    itemAcctLink removed = link; // as a removal message brings it
    removed.flags = 0;
    // The notice goes out while the link is still stored, and the link is taken out after it. The
    // rows have to be gone at this point already, before a refresh has run.
    removed.Notify(3);
    ASSERT_EQ(RemoveAcctLink(CurrentTrader.id, 1099), 1);
    EXPECT_EQ(Row(1099, "IBM", 1), -1);
    EXPECT_EQ(Row(1099, "MSFT", 1), -1);
    EXPECT_EQ(Grid().GetRowCount(), rows - 2) << "the other accounts' rows stay";
    // Both positions are still in the store, so this refresh would list them again if it looked at
    // positions without regard to their links.
    Tick();
    EXPECT_EQ(Grid().GetRowCount(), rows - 2);

    // The positions are not stored a second time: only the link returns, and the refresh finds
    // them where they were. The count equal to `rows` shows that each came back once.
    ASSERT_NE(CreateAcctLink(link), nullptr);
    link.Notify(2);
    Tick();
    EXPECT_GT(Row(1099, "IBM", 1), 0);
    EXPECT_GT(Row(1099, "MSFT", 1), 0);
    EXPECT_EQ(Grid().GetRowCount(), rows);
}

// Positions that arrive in any order take their rows in the order of account text,
// symbol and type, among the rows already there; the rows of every position are listed
// once.
TEST_F(PositionManager, NewRowsRunByAccountSymbolAndType)
{
    Open();
    const int listed = Grid().GetRowCount();
    int added = 0;
    // Account 1005 is filled and listed first, so the rows of 1004, shown as DSK01, must then go
    // in above rows that are already there. Symbols and types are out of order as well, with IBN
    // and IBM differing in the last letter only.
    for (uint32_t accid : {1005u, 1004u}) {
        for (const char* symbol : {"ZZZ", "AAA", "MMM", "IBN", "AAB", "IBM"}) {
            for (uint8_t type : {3, 1}) {
                // Some of these positions come with the seed. They are skipped and not counted, or
                // the expected number of rows would be too high.
                if (FindPosition(accid, symbol, type))
                    continue;
                itemPosition position;
                position.accid = accid;
                std::snprintf(position.secsym, sizeof position.secsym, "%s", symbol);
                position.type = type;
                position.shares = 10;
                ASSERT_NE(UpdatePosition(position, 0xFFF), nullptr);
                ++added;
            }
        }
        Tick();
    }
    ASSERT_EQ(Grid().GetRowCount(), listed + added);
    const auto keyOf = [&](int row) {
        return positionrows::RowKey{Text(row, acc::kAccount), Text(row, acc::kSymbol),
                                    Grid().GetItemData(row, Col(acc::kType))};
    };
    // Comparing each row with the one above it covers the whole grid. It starts at 2 because row 1
    // has only the header above it.
    for (int row = 2; row < Grid().GetRowCount(); ++row)
        EXPECT_TRUE(keyOf(row - 1).Before(keyOf(row))) << row << ": " << keyOf(row - 1).account << " "
                                                       << keyOf(row - 1).symbol << " before " << keyOf(row).account
                                                       << " " << keyOf(row).symbol;
    Tick();
    EXPECT_EQ(Grid().GetRowCount(), listed + added) << "a refresh makes no row twice";
}

// One click and what it should pass on. `code` is the grid notification and `col` the column
// clicked; `symbol` and `account` tell whether a linked frame should receive each of them.
struct PositionLinkCase
{
    int mode; // MouseClickMode
    int code;
    int col;
    bool symbol;
    bool account;
};

class PositionManagerLinks : public PositionManager, public ::testing::WithParamInterface<PositionLinkCase>
{
};

// The second frame joins link group 2 and records what it is sent, so it shows exactly what the
// click passed on. The click is given to the grid as a notification, not as a mouse event, and
// thus needs no visible cell.
TEST_P(PositionManagerLinks, ClicksLinkByTheMouseClickMode)
{
    const PositionLinkCase& c = GetParam();
    Open();
    auto* other = new TestFrame(frame->SubWindow()->mdiArea());
    other->SetLinkID(2);
    other->AddToFrameList();
    frame->SetLinkID(2);
    GetClientConfig().mouseClickMode = c.mode;
    const int row = Row(1004, "IBM", 3);
    ASSERT_GT(row, 0);
    Grid().notification(c.code, row, c.col);
    EXPECT_EQ(other->symbols.size(), c.symbol ? 1u : 0u);
    if (c.symbol && !other->symbols.empty()) {
        EXPECT_EQ(other->symbols.front().first, "IBM");
    }
    EXPECT_EQ(other->accounts, c.account ? std::vector<uint32_t>{1004} : std::vector<uint32_t>{});
    delete other->SubWindow();
}

// In mode 1 a left click on column 0 passes both symbol and account, and on column 1 nothing. In
// mode 0 a left click passes nothing, a right click on column 1 passes both, and a right click on
// column 0 passes the symbol without the account.
INSTANTIATE_TEST_SUITE_P(Modes, PositionManagerLinks,
                         ::testing::Values(PositionLinkCase{1, NM_CLICK, 0, true, true},
                                           PositionLinkCase{0, NM_CLICK, 0, false, false},
                                           PositionLinkCase{0, NM_RCLICK, 1, true, true},
                                           PositionLinkCase{0, NM_RCLICK, 0, true, false},
                                           PositionLinkCase{1, NM_CLICK, 1, false, false}));

// A refresh writes the rows whose figures moved, wherever the trader sorted them, and
// finds each row again after the writes changed the profit signs of every row.
TEST_F(PositionManager, ARefreshWritesTheMovedRowsWhereverTheyWereSorted)
{
    Open();
    const int rows = Grid().GetRowCount();
    // After this sort the rows no longer run by account, symbol and type. A refresh that still
    // relied on that order would miss rows and add them again.
    ASSERT_TRUE(Grid().SortNumericItems(Col(acc::kShares), false));
    const auto quoteAll = [](double price) {
        for (const char* symbol : {"AAPL", "DEMO", "IBM", "MSFT", "NOVA", "SPY"}) {
            IssueInfo* info = GetIssueInfo(symbol, 1);
            info->bid = price;
            info->ask = price + 0.02;
            info->last = price + 0.01;
        }
    };
    // The price goes from far below the average costs to far above and back, so the profit of each
    // holding changes its sign twice.
    for (const double price : {1.0, 900.0, 1.5}) {
        quoteAll(price);
        Tick();
        ASSERT_EQ(Grid().GetRowCount(), rows) << price << ": a refresh makes no row twice";
        for (int row = 1; row < rows; ++row) {
            const auto accid = static_cast<uint32_t>(Grid().GetItemData(row, Col(acc::kAccount)));
            const std::string symbol = Text(row, acc::kSymbol);
            const auto type = static_cast<uint8_t>(Grid().GetItemData(row, Col(acc::kType)));
            const itemPosition* position = FindPosition(accid, symbol, type);
            ASSERT_NE(position, nullptr) << row;
            // Row gives the first match from the top, so for a doubled position the lower row
            // would get the upper one's number here.
            EXPECT_EQ(Row(accid, symbol, type), row) << symbol << ": one row a position";
            std::string bid = Text(row, acc::kBid);
            // Large prices may be shown with a currency sign and thousands separators, which
            // std::stod cannot read through.
            std::erase_if(bid, [](char c) { return c == '$' || c == ','; });
            EXPECT_EQ(std::stod(bid), price) << row << " " << symbol;
            // The profit's colour follows its sign.
            const bool gains = (position->type == 3) == (price < 90.0);
            // Without shares there is no profit to colour, and a cost outside 1.5 to 900 would not
            // lie between the low and high prices, so the expected sign would not hold.
            if (position->shares != 0 && position->avgCost > 1.5 && position->avgCost < 900.0) {
                EXPECT_EQ(Grid().GetCell(row, Col(acc::kUnrealized))->GetTextClr(), gains ? 0x00FF00u : 0x0000FFu)
                    << row << " " << symbol << " at " << price;
            }
        }
    }
}

// The 600 ms tick writes the rows whose quote or records moved since the last one: none
// when nothing did; after a quote of AAPL the AAPL rows of both accounts, no other row.
TEST_F(PositionManager, ATickWritesEveryRowOfTheSymbolWhoseQuoteMovedAndNoOther)
{
    Open();
    // Data from the logon may still be coming in after Open. Ticks are run until one writes
    // nothing, so that the writes counted afterwards come from the AAPL quote alone.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            CellWrites writes(Grid());
            timers.AdvanceMs(viewMngPositions::kPeriodMs);
            return writes.Rows().empty();
        },
        kTestWaitMs));
    CellWrites writes(Grid());
    IssueInfo* aapl = GetIssueInfo("AAPL", 1);
    aapl->bid = 77.25;
    aapl->ask = 77.27;
    aapl->last = 77.26;
    // Setting the fields is not the whole change: the notice is part of it and is sent before the
    // tick, as it would be for a quote from the server.
    aapl->NotifyLevel1(0);
    timers.AdvanceMs(viewMngPositions::kPeriodMs);
    std::vector<int> rows{Row(1004, "AAPL", 3), Row(1005, "AAPL", 1)};
    // The recorded rows are compared as a list, so the expected ones are put in ascending order. A
    // row not found would be -1 and come to the front, where the next check catches it.
    std::sort(rows.begin(), rows.end());
    ASSERT_GT(rows.front(), 0);
    EXPECT_EQ(writes.Rows(), rows);
    for (const int row : rows)
        EXPECT_EQ(Text(row, acc::kBid), "77.25") << row;
}

// The wait neither ticks nor advances the fake timers, so the new figures must come with the
// ticket itself. The row starts with 0 bought shares, and one ticket of 40 at 141.5 sets both the
// count and the average.
TEST_F(PositionManager, ATicketRefreshesTheDayFiguresOfItsRow)
{
    Open();
    const int row = Row(1004, "IBM", 2);
    ASSERT_GT(row, 0);
    EXPECT_EQ(Text(row, pos::kBuyShares), "0");
    orderflow::Trade trade;
    trade.id = 9901;
    trade.trader = 201;
    trade.account = 1004;
    trade.order = 5901;
    trade.branch = 1;
    trade.route = "ARCA";
    trade.status = orderflow::kBuy | orderflow::kOpen;
    trade.qty = 40;
    trade.price = 141.5;
    trade.symbol = "IBM";
    order->Flow().SendTicket(trade, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Text(row, pos::kBuyShares) == "40"; }, kTestWaitMs));
    EXPECT_EQ(Text(row, pos::kBuyAverage), "141.5");
    EXPECT_EQ(Text(row, pos::kSellShares), "0");
    EXPECT_EQ(Grid().GetCell(row, Col(pos::kBuyShares))->GetTextClr(), 0x00FF00u);
}

TEST_F(PositionManager, TheColumnLayoutSurvivesCloseAndReopen)
{
    Open();
    Grid().SetColumnWidth(Col(acc::kSymbol), 77);
    frame->SubWindow()->close();
    // Lets the closing finish, so that the layout is stored and the command below opens a new
    // screen. The old frame and view pointers must not be used after this.
    QCoreApplication::processEvents();
    EXPECT_TRUE(DBHelper::GetInstance().FindSection("POSMGMT").child("POSITIONGRID").child("Columns"));
    theApp.OnCommand(33193);
    frame = dynamic_cast<frmMngPositions*>(theApp.Screens()->Single(*FindScreenByClass("frmMngPositions")));
    ASSERT_NE(frame, nullptr);
    view = frame->PositionView();
    EXPECT_EQ(Grid().GetColumnWidth(Col(acc::kSymbol)), 77);
}

TEST_F(PositionManager, TheColumnWidthsTravelInTheScreenLayoutAndComeBackFromTheTwin)
{
    Open();
    const int symbolCol = Col(acc::kSymbol);
    Grid().SetColumnWidth(symbolCol, 66);
    uint8_t blob[5000];
    const int length = frame->SaveLayout(blob, 0);
    // The least length comes to 88 bytes: 16 + 4 + 64 + 4.
    ASSERT_GE(length, 16 + 4 + 16 * 4 + 4) << "rectangle, 16 widths, link group";
    // A different width is set between saving and loading, so the 66 can only come back from the
    // saved bytes.
    Grid().SetColumnWidth(symbolCol, 20);
    EXPECT_EQ(frame->LoadLayout(blob, length), length);
    EXPECT_EQ(Grid().GetColumnWidth(symbolCol), 66);

    // The twin has a view of its own; what its user sets comes back with it.
    frame->Detach();
    auto* twin = dynamic_cast<viewMngPositions*>(frame->CurrentView());
    ASSERT_TRUE(twin && twin != view);
    EXPECT_EQ(twin->GridEx()->GetRowCount(), Grid().GetRowCount());
    twin->GridEx()->SetColumnWidth(symbolCol, 88);
    // The width of 88 was set on the twin alone, so finding it in the first view shows that it was
    // carried over on the way back.
    frame->GetDetachFrame()->AttachBack();
    EXPECT_EQ(Grid().GetColumnWidth(symbolCol), 88);
    EXPECT_GT(Row(1004, "AAPL", 3), 0) << "the rows are refilled";
    // Qt leaves deferred deletions until control returns to the event loop. Running them here
    // clears away what the detaching left behind before the fixture is torn down.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

#include "client/managers/accountgrids/frmMngAccounts.h"
#include "client/managers/accountgrids/viewMngAccount.h"

namespace {

// Does not use Open, which logs on first. Here both screens exist before there is a user, a
// position or a connection, and they must fill and subscribe once the logon is through.
TEST_F(PositionManager, BothScreensOpenedBeforeTheLogonGetTheirQuotesAfterIt)
{
    StartApp(Settings(0));
    theApp.OnCommand(33193);
    theApp.OnCommand(33192);
    auto* positions = dynamic_cast<frmMngPositions*>(theApp.Screens()->Single(*FindScreenByClass("frmMngPositions")));
    auto* accounts = dynamic_cast<frmMngAccounts*>(theApp.Screens()->Single(*FindScreenByClass("frmMngAccounts")));
    ASSERT_TRUE(positions && accounts);
    // The fixture's own logon step is put aside and replaced by one that enters mark's details in
    // the dialog.
    loginRunner = nullptr;
    theApp.loginRunner = [this](DlgLogin& dialog) {
        dialog.firmEdit->setText("DEMO");
        dialog.userEdit->setText("mark");
        dialog.passwordEdit->setText("mark1");
        QTest::mouseClick(dialog.okButton, Qt::LeftButton);
        WaitForLogon(dialog);
    };
    theApp.OnLogon();
    ASSERT_TRUE(loggedOn) << notices;
    view = positions->PositionView();
    viewMngAccount& list = *accounts->AccountView();
    const int unrealizedCol = list.Columns().GetColumnIndex(acc::kUnrealized);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            quote->SendGenerated(50);
            timers.AdvanceMs(1200); // both timers 100
            const int row = Row(1004, "IBM", 2);
            // Both screens have to be ready in the same pass: a bid on the IBM row of the
            // positions, and in the account list the header with four accounts and a profit that
            // has moved from zero.
            return row > 0 && Text(row, acc::kBid) != "0" && list.GridEx()->GetRowCount() == 5 &&
                   list.GridEx()->GetItemText(2, unrealizedCol) != "$0.00";
        },
        kTestWaitMs))
        << testing::PrintToString(quote->SubscriptionLog());
    EXPECT_TRUE(quote->IsSubscribed("SPY", 0));
}

} // namespace
