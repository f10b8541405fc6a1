// The back-office order manager against the test servers: who may use which action,
// the filter rules, the requests its actions send, and how record changes reach the rows.
#include "client/backoffice/MarketTimePicker.h"
#include "client/backoffice/orders/AdmOrderColumns.h"
#include "client/backoffice/orders/dlgAdmOrderModify.h"
#include "client/backoffice/orders/frmAdmOrders.h"
#include "client/backoffice/orders/viewAdmOrders.h"
#include "client/managers/grids/BatchedCommand.h"
#include "client/managers/trade/OrderWidestTexts.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenManager.h"
#include "client/shell/frame/LayoutBytes.h"
#include "client/trading/dialogs/dlgOrderModifyRange.h"
#include "core/DBHelper.h"
#include "core/ScreenLayoutFile.h"
#include "core/time/TimeHelper.h"
#include "net/order/CSocketOrderServer.h"
#include "records/itemAcctLink.h"
#include "records/itemOrder.h"
#include "records/itemOrderEvent.h"
#include "records/itemTrader.h"
#include "tests/client/GridCellColours.h"
#include "tests/client/SeedLogonFixture.h"
#include "tests/support/TestWait.h"
#include "tests/ui/FakeControlTimers.h"
#include "tools/testserver/PeerPacket.h"
#include "ui/controls/TimeBox.h"
#include "ui/grid/CGridCtrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace ac = admorders;
using testpeer::Bytes;
using testpeer::PacketWriter;

// The side of an order lies in its bits: with kBuy it is a buy, and without it a sale. AdjustSeed
// makes kCxlsSell by leaving kBuy out, and FilterRules and the row tests build their variants by
// adding bits to this value.
constexpr uint32_t kOpenBuy = itemOrder::kOpen | itemOrder::kAccepted | itemOrder::kBuy;
// Without kOpen the order has nothing left to work. AdjustSeed then derives leaves 0 from the
// status, and a cancel or close answers that the order is not active.
constexpr uint32_t kFilledBuy = itemOrder::kExecuted | itemOrder::kAccepted | itemOrder::kBuy;
// Time in force the grid shows as "GTC". The seed gives its other orders -1. Cancel, Cancel All
// and Close put a question to the user first for an order carrying this value.
constexpr int16_t kGtc = -3;

// The tests compare message texts whole, so this must match the program's wording to the last
// character.
constexpr const char* kCheckMarketCenter =
    "Please check order status with market center first! Do you want to proceed with closing this order?";

// The count leads the sentence and the wording stays plural for one order: GtcQuestion(1) begins
// "1 GTC Orders, Are you going to". One question covers all the GTC orders of a command, so three
// kept orders give one text with a 3 and not three texts.
std::string GtcQuestion(int count)
{
    return std::to_string(count) +
           " GTC Orders, Are you going to cancel GTC order (Yes), Or save/cancel on Order Server side(No)?";
}

// The complete packet as the server receives it, header included, so that tests can compare bytes
// for equality. The byte after the code is the sub-code that Actions() reads at offset 4; here it
// is 4, followed by the order id and a zero field.
Bytes CancelBytes(uint32_t id) { return PacketWriter::Order(1020).U8(4).U32(id).I32(0).Done(); }
// Sub-code 9. Besides the close tests, ExpectNothingSent uses this packet as its end marker, with
// an id no test gives to an order.
Bytes ManualCloseBytes(uint32_t id) { return PacketWriter::Order(1020).U8(9).U32(id).U32(0).Done(); }
// Sub-code 17 carries the order id and nothing after it, unlike the cancel and the manual close,
// which end in a zero field.
Bytes CancelRangeBytes(uint32_t id) { return PacketWriter::Order(1020).U8(17).U32(id).Done(); }

// Orders the server holds for mark's desk account DSK01 (branch 1), downloaded at logon:
// symbol CXLS for the multi-row cancel, CXLA for Cancel All, CLSR for the close.
enum SeedOrderId : uint32_t
{
    kCxlsActive = 3901,
    // This id also stands as plain digits in the text that the cancel test expects, "This order
    // (3902) is not active!", so a new value here must be carried over there.
    kCxlsFilled = 3902,
    kCxlsSell = 3903,
    kCxlaGtc1 = 3911,
    kCxlaGtc2 = 3912,
    kCxlaGtc3 = 3913,
    kCxlaDay = 3914,
    // Executed and GTC at once: Cancel All must leave it out of its GTC question, which counts 3
    // for this symbol and not 4.
    kCxlaFilledGtc = 3915,
    // AdjustSeed adds this order last and LogOnAs waits for it as the sign that the seeded orders
    // have arrived. An order added to the seed belongs before it.
    kClsrGtcRange = 3921,
};

// Fixture that logs a user on, opens the order manager and drives it through its controls, then
// reads at the test server what was sent. The usual order is LogOnAs, OpenScreen, a filter, a
// focus or selection, a click, and then WaitForActions or ExpectNothingSent. The helpers that
// assert return void, as fatal gtest assertions require, and leave their results in frame and
// view.
class OrderManager : public SeedLogonFixture
{
protected:
    void AdjustSeed(testserver::Seed& seed) override
    {
        // Builds one order of 100 at price 10. A call without rangeKind makes a plain order; a
        // range order also gets a band around its price, high 12 and low 8.
        const auto add = [&](uint32_t id, const char* symbol, uint32_t status, int16_t tif, uint32_t rangeKind = 0) {
            testserver::SeedOrder o;
            o.id = id;
            o.traderId = 201;
            o.accountId = 1004;
            o.route = "ARCA";
            o.symbol = symbol;
            o.status = status;
            o.qty = 100;
            // The open quantity follows from the status so that the two can't disagree: kOpenBuy
            // gives 100, kFilledBuy gives 0.
            o.leaves = (status & itemOrder::kOpen) ? 100 : 0;
            o.price = 10;
            o.timeInForce = tif;
            o.rangeKind = rangeKind;
            o.high = rangeKind ? 12 : 0;
            o.low = rangeKind ? 8 : 0;
            seed.orders.push_back(o);
        };
        add(kCxlsActive, "CXLS", kOpenBuy, -1);
        add(kCxlsFilled, "CXLS", kFilledBuy, -1);
        // No kBuy bit, so this is the sale among the CXLS rows; it is active and must be canceled
        // like the open buy.
        add(kCxlsSell, "CXLS", itemOrder::kOpen | itemOrder::kAccepted, -1);
        add(kCxlaGtc1, "CXLA", kOpenBuy, kGtc);
        add(kCxlaGtc2, "CXLA", kOpenBuy, kGtc);
        add(kCxlaGtc3, "CXLA", kOpenBuy, kGtc);
        add(kCxlaDay, "CXLA", kOpenBuy, -1);
        add(kCxlaFilledGtc, "CXLA", kFilledBuy, kGtc);
        add(kClsrGtcRange, "CLSR", kOpenBuy, kGtc, itemOrder::kRangeImplement);
    }

    // The order store is reached through free functions and outlives the fixture object, so it is
    // emptied here. Otherwise a later test would start with these orders, and LogOnAs could find
    // its sentinel before the new download.
    void TearDown() override
    {
        DeleteAllOrders();
        SeedLogonFixture::TearDown();
    }

    // Returns once the last seeded order is in the client's store. Opening the screen or clearing
    // the store earlier would race with the download, and orders could still arrive in a grid the
    // test believes to be empty.
    void LogOnAs(const char* user, const char* password)
    {
        LogOn(user, password);
        ASSERT_TRUE(QTest::qWaitFor([] { return FindOrder(kClsrGtcRange) != nullptr; }, kTestWaitMs));
    }

    // Sends the application command for the screen, then looks the frame up by its class name and
    // keeps it with its view. IsSetUp is asserted because the tests go straight on to the buttons,
    // combos and grid.
    void OpenScreen()
    {
        theApp.OnCommand(32800);
        frame = dynamic_cast<frmAdmOrders*>(theApp.Screens()->Single(*FindScreenByClass("frmAdmOrders")));
        ASSERT_NE(frame, nullptr);
        view = frame->Orders();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->IsSetUp());
    }

    // For tests that need nothing between logon and opening. A test that changes the user's
    // rights, the store or the timers first calls the two steps itself.
    void Open(const char* user, const char* password)
    {
        LogOnAs(user, password);
        OpenScreen();
    }

    // Closes the screen and waits until its view is gone.
    void CloseScreen()
    {
        // A QPointer turns null when its object is destroyed. Waiting on it runs the event loop,
        // so a deletion that is deferred after close() has happened before the test goes on.
        QPointer<viewAdmOrders> gone(view);
        frame->SubWindow()->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return gone.isNull(); }, kTestWaitMs));
        // Both pointers would dangle now. Null also tells a test that no screen is open: the test
        // of confirmed commands opens a new one when view is null.
        frame = nullptr;
        view = nullptr;
    }

    // Needs an open screen: view is dereferenced without a check.
    CGridCtrl& Grid() const { return *view->Grid(); }

    // Finds a control by its object name, which on this screen is a number written as text, such
    // as "1026" for the symbol box. A missing control fails the test with the id in the message
    // and yields null; EXPECT is used because ASSERT can't stand in a function that returns a
    // value.
    template <class W>
    W* Control(const char* id) const
    {
        auto* widget = view->findChild<W*>(QString::fromLatin1(id));
        EXPECT_NE(widget, nullptr) << id;
        return widget;
    }
    QComboBox* Combo(const char* id) const { return Control<QComboBox>(id); }
    QLineEdit* Edit(const char* id) const { return Control<QLineEdit>(id); }

    // The order ids of the data rows, top down.
    std::vector<uint32_t> RowIds() const
    {
        std::vector<uint32_t> ids;
        // Row 0 is the heading. Each data row carries its order id as the item data of column 0,
        // so this works for rows whose cells are not written yet.
        for (int row = 1; row < Grid().GetRowCount(); ++row)
            ids.push_back(static_cast<uint32_t>(Grid().GetItemData(row, 0)));
        return ids;
    }
    // For tests about which orders are shown and not in what sequence; their expected lists are
    // written in ascending order.
    std::vector<uint32_t> SortedRowIds() const
    {
        std::vector<uint32_t> ids = RowIds();
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // A real click on the button and not a call of its handler, so the wiring between the two is
    // covered too.
    void Filter() { QTest::mouseClick(view->Button(1156), Qt::LeftButton); }

    // The grid shows only the orders of one symbol.
    void FilterSymbol(const char* symbol)
    {
        // Clear comes first, since criteria left from an earlier filter would narrow this one as
        // well.
        view->OnClear();
        Edit("1026")->setText(QLatin1String(symbol));
        Filter();
    }

    // Puts the focus on an order's row with nothing selected, so that a command has only the focus
    // to go by. RowOf gives -1 for an order not in the grid and row 0 is the heading, hence the
    // check for more than 0.
    void Focus(uint32_t id)
    {
        const int row = view->RowOf(id);
        ASSERT_GT(row, 0) << id;
        Grid().ResetSelectedRange();
        Grid().SetFocusCell(row, ac::kSymbol);
    }

    // The order actions the server received (cancel, manual close, cancel/replace and
    // the two range requests), in order.
    std::vector<Bytes> Actions() const
    {
        std::vector<Bytes> found;
        for (const testpeer::PeerPacket& packet : order->Peer().PacketsWithCode(1020)) {
            // The sub-code follows four header bytes. A packet too short to have one gets -1,
            // which matches none of the values below and so is left out.
            const int sub = packet.bytes.size() > 4 ? packet.bytes[4] : -1;
            if (sub == 4 || sub == 9 || sub == 14 || sub == 16 || sub == 17)
                found.push_back(packet.bytes);
        }
        return found;
    }

    // Waits for at least count actions but returns all that have come, so one request too many
    // fails the comparison as well. After a timeout it still returns what is there, and the
    // caller's EXPECT_EQ then prints the difference.
    std::vector<Bytes> WaitForActions(size_t count) const
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return Actions().size() >= count; }, kTestWaitMs));
        return Actions();
    }

    // Nothing but `before` went out ahead of the manual close of an unknown order that
    // is sent now.
    void ExpectNothingSent(std::vector<Bytes> before = {})
    {
        // That nothing was sent can't be waited for, so a marker is sent on the same connection
        // and awaited instead. Packets arrive in the order they were sent, so an unwanted request
        // would stand ahead of the marker. With one cancel in before, the server must hold exactly
        // that cancel and then the marker.
        itemOrder marker;
        marker.orderid = 999999;
        ASSERT_EQ(marker.SendManualClose(), 1);
        // The parameter is a copy, so the caller's list stays without the marker.
        before.push_back(ManualCloseBytes(999999));
        EXPECT_EQ(WaitForActions(before.size()), before);
    }

    // Neither pointer owns its window: OpenScreen sets them and CloseScreen clears them. A test
    // that closes the sub window itself must not use them until it has called OpenScreen again.
    frmAdmOrders* frame = nullptr;
    viewAdmOrders* view = nullptr;
};

// An order straight into the client's store, told to the windows as the download would.
class OrderManagerStore : public OrderManager
{
protected:
    // Two days back on the market clock, whole minutes apart per order.
    std::time_t T0() const { return base; }

    // A valid open buy of 100 IBM at 10 that a test then alters in the one respect it is about.
    // Trader 101, account 1001 and branch 1 appear in the grid as alice, ALC01 and NY.
    itemOrder Order(uint32_t id) const
    {
        itemOrder o;
        o.orderid = id;
        o.trid = o.entrid = 101;
        o.accid = 1001;
        o.brid = 1;
        CopyText(o.route, "ARCA");
        CopyText(o.secsym, "IBM");
        o.status = kOpenBuy;
        o.qty = o.lvsqty = 100;
        o.price = 10;
        // The last two digits of the id are the minutes after base: order 903 is three minutes in,
        // order 912 twelve. Created and modified times are the same. Ids that differ by a hundred
        // share a time, so a list of several hundred orders still spans at most 99 minutes.
        o.c_date = o.m_date = static_cast<uint32_t>(base + 60 * (id % 100));
        return o;
    }

    // The mask says which fields changed and so which columns are rewritten. All bits, the
    // default, suits an order not stored before; a change to a known order can pass just its own
    // bits.
    static void Store(const itemOrder& o, uint32_t mask = 0xFFFFFFFF) { UpdateOrder(o, mask); }

    // Drops the seeded orders after the logon and before the screen opens, so the test owns each
    // row it sees. The default user is the administrator, for whom all the action buttons are
    // enabled. Orders stored from here on go into the grid at once, even before the first Filter.
    void OpenEmpty(const char* user = "ann", const char* password = "ann1")
    {
        LogOnAs(user, password);
        DeleteAllOrders();
        base = kBase;
        OpenScreen();
    }

    // A pair of pickers set to a span.
    void Span(const char* fromId, const char* toId, std::time_t from, std::time_t to) const
    {
        // The two times are set as given, without ordering them, because the refusal tests need a
        // span that ends before it starts.
        SetPickerTime(*Control<TimeBox>(fromId), from);
        SetPickerTime(*Control<TimeBox>(toId), to);
    }

    // The orders' first time: a fixed day, so that the texts the time columns show (and
    // what a test finds of them) never depend on the hour the test runs.
    static constexpr std::time_t kBase = 1797292800 - 2 * 86400 + 14 * 3600 + 7 * 60; // 2026-12-13 14:07 UTC
    // Order() and T0() read this. The fit tests give it each time of FitBases() in turn, and the
    // orders made afterwards carry times counted from there.
    std::time_t base = kBase;

    // The first times of the orders of a fit test: the two mornings at which a fit once
    // came out a pixel short, and hours whose times kern ("11:11") or not, on either
    // side of the market's midnight.
    static std::vector<std::time_t> FitBases()
    {
        constexpr std::time_t kDay = 1797292800; // 2026-12-15 00:00 UTC
        // In UTC these are 09:23, 09:34, 16:05, 04:50 and 21:11. Order() adds up to 99 minutes, so
        // each entry stands for a stretch of times: the one at 04:50 runs to 06:29.
        return {kDay + 9 * 3600 + 23 * 60, kDay + 9 * 3600 + 34 * 60, kDay + 16 * 3600 + 5 * 60,
                kDay + 4 * 3600 + 50 * 60, kDay + 21 * 3600 + 11 * 60};
    }

    // The widths the grid has now, one per column in column order, in the same shape as
    // WidestCells() so that the two lists compare directly.
    std::vector<int> FittedWidths() const
    {
        std::vector<int> widths;
        for (int col = 0; col < ac::kCount; ++col)
            widths.push_back(Grid().GetColumnWidth(col));
        return widths;
    }

    // Every row written, each cell measured whole: each column's widest, where the
    // columns are wider together than the grid (so not widened to fill it).
    std::vector<int> WidestCells()
    {
        // Waiting rows hold no cells, so they are written before anything is measured. Afterwards
        // no row waits any more: a test that checks the waiting rows must do so before it calls
        // this.
        view->CompleteRows();
        std::vector<int> widest(ac::kCount, 0);
        int total = 0;
        for (int col = 0; col < ac::kCount; ++col) {
            // Starts at row 0, since a heading wider than its data decides the width of its
            // column.
            for (int row = 0; row < Grid().GetRowCount(); ++row)
                widest[size_t(col)] =
                    std::max(widest[size_t(col)], Grid().GetCell(row, col)->GetCellExtent().width());
            total += widest[size_t(col)];
        }
        // A precondition of the comparison: if the columns together were narrower than the
        // viewport, the fit would widen them to fill it and the widths would no longer equal the
        // widest cells.
        EXPECT_GT(total, Grid().viewport()->width()) << "the columns are not widened to the grid here";
        return widest;
    }
};

// The action handlers, for the tables (plain functions: GCC's vptr check misreads a
// call through a pointer to a member of the view made from the fixture).
void OnCancelAll(viewAdmOrders& view) { view.OnCancelAll(); }
void OnCancelOrders(viewAdmOrders& view) { view.OnCancelOrders(); }
void OnCancelRange(viewAdmOrders& view) { view.OnCancelRange(); }
void OnCancelReplace(viewAdmOrders& view) { view.OnCancelReplace(); }
void OnCloseAddTrade(viewAdmOrders& view) { view.OnCloseAddTrade(); }
void OnCloseAll(viewAdmOrders& view) { view.OnCloseAll(); }
void OnCloseOrder(viewAdmOrders& view) { view.OnCloseOrder(); }
void OnModifyRange(viewAdmOrders& view) { view.OnModifyRange(); }

// One expectation for an action button; id is the number that Button() takes and that is also the
// button's object name.
struct ButtonState
{
    int id;
    bool enabled;
};

void ExpectButtons(const viewAdmOrders& view, const std::vector<ButtonState>& table)
{
    // Each table has to speak about all eight action buttons, so a right that a test forgets to
    // state fails here and doesn't go unnoticed.
    ASSERT_EQ(table.size(), 8u);
    for (const ButtonState& b : table) {
        QPushButton* button = view.Button(b.id);
        ASSERT_NE(button, nullptr) << b.id;
        EXPECT_EQ(button->objectName(), QString::number(b.id));
        EXPECT_EQ(button->isEnabled(), b.enabled) << b.id;
    }
}

// The widest rights: all eight actions, and a free choice of branch. The other rights tests take
// something away from this state.
TEST_F(OrderManager, AnAdministratorMayUseEveryActionAndPickAnyBranch)
{
    Open("ann", "ann1");
    ExpectButtons(*view, {
                             {1169, true}, // Cancel
                             {1308, true}, // Cancel All
                             {1207, true}, // Close
                             {1310, true}, // Close All
                             {1170, true}, // Close/Add Trade
                             {1314, true}, // Cancel/Replace
                             {1315, true}, // Cancel Range
                             {1316, true}, // Modify Range
                         });
    QComboBox* branch = Combo("1035");
    EXPECT_TRUE(branch->isEnabled());
    EXPECT_EQ(branch->currentText(), " ");
    // The open branches, sorted; never a closed one.
    EXPECT_EQ(ComboTexts(branch), (QStringList{" ", "In House", "LA:Los Angeles Office", "NY:New York Office",
                                               "ZEB:Zebulon Desk"}));
    // The blank entry, a single space, is the choice for any branch, and the filter reads it as
    // kAny and not as branch 0, which is In House.
    EXPECT_EQ(view->Filter().branch, ManagerFilter::kAny);
    EXPECT_EQ(Grid().GetRowCount(), 1); // opens empty until Filter
    EXPECT_EQ(Grid().GetColumnCount(), ac::kCount);
    EXPECT_EQ(Grid().GetItemText(0, ac::kStatusMessage), "Status Message");
}

// Mark manages branch 1, the one shown as NY. His box is disabled yet still filled in, because the
// filter takes the branch from it; were it blank, he would see the orders of other branches.
TEST_F(OrderManager, ABranchManagerMayCancelButNotCloseAndKeepsHisBranch)
{
    Open("mark", "mark1");
    ASSERT_TRUE(CurrentTrader.IsManager());
    ExpectButtons(*view, {
                             {1169, true},
                             {1308, true},
                             {1207, false},
                             {1310, false},
                             {1170, false},
                             {1314, true},
                             {1315, true},
                             {1316, true},
                         });
    QComboBox* branch = Combo("1035");
    EXPECT_FALSE(branch->isEnabled());
    EXPECT_EQ(branch->currentText(), "NY:New York Office");
    // Clear keeps it, and Filter reads it.
    view->OnClear();
    EXPECT_EQ(branch->currentText(), "NY:New York Office");
    Filter();
    EXPECT_EQ(view->Filter().branch, 1);
}

TEST_F(OrderManager, AMgrViewOnlyManagerMayOnlyLook)
{
    LogOnAs("mark", "mark1");
    // The right is changed between logon and opening, since the table below is about the state in
    // which the screen opens.
    CurrentTrader.SetMgrViewOnly(true);
    OpenScreen();
    ExpectButtons(*view, {
                             {1169, false},
                             {1308, false},
                             {1207, false},
                             {1310, false},
                             {1170, false},
                             {1314, true}, // enabled, but its handler does nothing for him
                             {1315, false},
                             {1316, false},
                         });
    EXPECT_FALSE(Combo("1035")->isEnabled());
    EXPECT_EQ(Combo("1035")->currentText(), "NY:New York Office");
}

// Runs the handlers directly, as a disabled button lets no click through. So each handler has to
// check the user's rights for itself, and it reads them at the time of the call: the cases switch
// view-only on and off while the screen stays open.
TEST_F(OrderManager, HandlersRepeatTheirButtonsRights)
{
    LogOnAs("mark", "mark1");
    OpenScreen();
    FilterSymbol("CLSR");
    const struct
    {
        const char* name;
        bool viewOnly;
        void (*run)(viewAdmOrders&);
        // The exact texts shown. An empty list means that the handler returns without a word; of
        // the cases here, just Close by a manager with his full rights gets an explanation.
        std::vector<std::string> texts;
    } cases[] = {
        {"manager: Close", false, OnCloseOrder, {"Only Admin can close Trade!"}},
        {"manager: Close All", false, OnCloseAll, {}},
        {"manager: Close/Add Trade", false, OnCloseAddTrade, {}},
        {"view only: Cancel", true, OnCancelOrders, {}},
        {"view only: Cancel All", true, OnCancelAll, {}},
        {"view only: Close", true, OnCloseOrder, {}},
        {"view only: Cancel/Replace", true, OnCancelReplace, {}},
        {"view only: Cancel Range", true, OnCancelRange, {}},
        {"view only: Modify Range", true, OnModifyRange, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CurrentTrader.SetMgrViewOnly(c.viewOnly);
        // Focus and selection are both set so that each handler finds an order to work on. Without
        // them it could stop for want of a row and the check of the rights would not be reached.
        // The filter left one order, so it is in row 1.
        Focus(kClsrGtcRange);
        Grid().SetSelectedRange(1, 0, 1, ac::kCount - 1);
        notify.Clear();
        c.run(*view);
        EXPECT_EQ(notify.Texts(), c.texts);
        notify.Clear();
    }
    // CurrentTrader is global, so the flag is put back. The check after it covers all the cases at
    // once, since their requests would stand ahead of the marker.
    CurrentTrader.SetMgrViewOnly(false);
    ExpectNothingSent();
}

// --- filter ---

TEST_F(OrderManagerStore, FilterRules)
{
    OpenEmpty();
    std::vector<itemOrder> orders;
    // Takes the standard order, lets the case alter it and keeps it for storing, so each line
    // below shows just what sets that order apart.
    const auto make = [&](uint32_t id, std::function<void(itemOrder&)> edit) {
        itemOrder o = Order(id);
        edit(o);
        orders.push_back(o);
    };
    // An executed range order. The range status decides whether it still counts as open: 0 and 1
    // pass the "Open" filter, 3 does not. The inner lambda copies the value, because it is used
    // after the outer one has returned.
    const auto executedRange = [](uint32_t rangeStatus) {
        return [rangeStatus](itemOrder& o) {
            o.status = kFilledBuy;
            o.lvsqty = 0;
            o.rangeKind = itemOrder::kRangeImplement;
            o.rangeStatus = rangeStatus;
        };
    };
    make(901, [](itemOrder&) {});
    make(902, [](itemOrder& o) {
        o.status |= itemOrder::kMarket;
        CopyText(o.secsym, "MSFT");
    });
    // The stop and market bits combine into the order types. Stop with market is STOP, stop alone
    // is STOP LIMIT, and neither is LIMIT. Adding kStopRange gives RANGE, adding kTrailing gives
    // TRAILING. MARKET looks at the market bit alone and so finds 902, 903, 905 and 906.
    make(903, [](itemOrder& o) { o.status |= itemOrder::kStop | itemOrder::kMarket; });
    make(904, [](itemOrder& o) { o.status |= itemOrder::kStop; });
    make(905, [](itemOrder& o) { o.status |= itemOrder::kStop | itemOrder::kMarket | itemOrder::kStopRange; });
    make(906, [](itemOrder& o) { o.status |= itemOrder::kStop | itemOrder::kMarket | itemOrder::kTrailing; });
    make(907, [](itemOrder& o) { o.tmforce = kGtc; });
    make(908, [](itemOrder& o) { o.status |= itemOrder::kCFD; });
    make(909, executedRange(0));
    make(910, executedRange(1));
    make(911, executedRange(3));
    // The one order that is canceled and the one order in branch 2, so it is the whole answer for
    // "Canceled" and for the Los Angeles branch.
    make(912, [](itemOrder& o) {
        o.status = itemOrder::kCanceledBit | itemOrder::kAccepted | itemOrder::kBuy;
        o.lvsqty = 0;
        o.cxlqty = 100;
        o.brid = 2;
    });
    // Trader 201 is mark and account 1004 is DSK01. With a route and a token of its own, this
    // order is the single answer to four of the cases.
    make(913, [](itemOrder& o) {
        o.trid = 201;
        o.accid = 1004;
        CopyText(o.route, "INET");
        CopyText(o.token, "TOK913");
    });
    for (const itemOrder& o : orders)
        Store(o);
    // Thirteen orders and the heading row.
    ASSERT_EQ(Grid().GetRowCount(), 14); // every order announced before the first Filter

    using Ids = std::vector<uint32_t>;
    const Ids all = {901, 902, 903, 904, 905, 906, 907, 908, 909, 910, 911, 912, 913};
    const auto combo = [this](const char* id, const char* text) {
        return [this, id, text] {
            QComboBox* box = Combo(id);
            const int index = box->findText(QLatin1String(text));
            // An unknown text gives index -1, which would clear the box, and the case would then
            // test a different filter from the one it names.
            ASSERT_GE(index, 0) << text;
            box->setCurrentIndex(index);
        };
    };
    const auto edit = [this](const char* id, const char* text) {
        return [this, id, text] { Edit(id)->setText(QLatin1String(text)); };
    };
    const auto times = [this](const char* from, const char* to, int first, int last) {
        // Because Order() puts order 9xx at minute xx, minutes 3 to 5 must give 903, 904 and 905.
        // Both ends lie exactly on an order's time, which is what tests that they are included.
        return [=, this] { Span(from, to, T0() + 60 * first, T0() + 60 * last); };
    };
    // Each case sets one criterion on a cleared panel, and ids lists the matches in ascending
    // order. The statuses overlap on purpose: 909 and 910 show as Executed and still pass "Open".
    // In House finds nothing, as no order here has branch 0, which shows that 0 is a branch and
    // not a wildcard; an order id of 0, however, means any.
    const struct
    {
        const char* name;
        std::function<void()> set;
        Ids ids;
    } cases[] = {
        {"nothing set", [] {}, all},
        {"Open: active, and executed ranges none or partly covered",
         combo("1034", "Open"),
         {901, 902, 903, 904, 905, 906, 907, 908, 909, 910, 913}},
        {"Canceled: the status text", combo("1034", "Canceled"), {912}},
        {"Executed: the status text", combo("1034", "Executed"), {909, 910, 911}},
        {"LIMIT", combo("1038", "LIMIT"), {901, 907, 908, 909, 910, 911, 912, 913}},
        {"MARKET", combo("1038", "MARKET"), {902, 903, 905, 906}},
        {"STOP", combo("1038", "STOP"), {903}},
        {"STOP LIMIT", combo("1038", "STOP LIMIT"), {904}},
        {"RANGE", combo("1038", "RANGE"), {905}},
        {"TRAILING", combo("1038", "TRAILING"), {906}},
        {"DAY", combo("1037", "DAY"), {901, 902, 903, 904, 905, 906, 908, 909, 910, 911, 912, 913}},
        {"GTC", combo("1037", "GTC"), {907}},
        {"Real", combo("1337", "Real"), {901, 902, 903, 904, 905, 906, 907, 909, 910, 911, 912, 913}},
        {"Training", combo("1337", "Training"), {908}},
        {"RangeOrder Range", combo("1036", "Range"), {909, 910, 911}},
        {"RangeOrder None Range", combo("1036", "None Range"), {901, 902, 903, 904, 905, 906, 907, 908, 912, 913}},
        {"RangeOrder All", combo("1036", "All"), all},
        {"In House: branch 0", combo("1035", "In House"), {}},
        {"branch LA", combo("1035", "LA:Los Angeles Office"), {912}},
        {"created from 3 to 5 minutes, both included", times("1920", "1921", 3, 5), {903, 904, 905}},
        {"updated from 12 to 13 minutes", times("1922", "1923", 12, 13), {912, 913}},
        {"trader mark", edit("1138", " mark "), {913}},
        {"account DSK01", edit("1139", "DSK01"), {913}},
        {"token", edit("1313", "TOK913"), {913}},
        {"order id", edit("1495", "905"), {905}},
        {"order id 0 is any", edit("1495", "0"), all},
        {"symbol", edit("1026", "MSFT"), {902}},
        {"symbol case matters", edit("1026", "msft"), {}},
        {"route", [this] { Combo("1309")->setEditText("INET"); }, {913}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case set, so the cases do not build on each other and can stand
        // in any sequence.
        view->OnClear();
        c.set();
        notify.Clear();
        Filter();
        EXPECT_TRUE(notify.Texts().empty());
        EXPECT_EQ(SortedRowIds(), c.ids);
        // Removing and adding rows moves others, so the index from order id to row is compared
        // with the grid after each filter.
        EXPECT_TRUE(view->IndexAgreesWithGrid());
    }
}

// A refused filter must change nothing: the grid keeps the rows of the last accepted filter, and
// the criteria stay as they were, so arriving orders are still judged by them.
TEST_F(OrderManagerStore, RefusedFilterSaysWhyAndKeepsGridAndCriteria)
{
    OpenEmpty();
    Store(Order(901));
    itemOrder msft = Order(902);
    CopyText(msft.secsym, "MSFT");
    Store(msft);
    // Each case spoils one input, and the message must name that input. The spans miss by a single
    // second, and the date cases include one that has the right form but is no day of the
    // calendar.
    const struct
    {
        const char* name;
        std::function<void()> set;
        std::string message;
    } cases[] = {
        {"Time To before Time From", [this] { Span("1920", "1921", T0(), T0() - 1); },
         "Time TO must be later than time FROM!"},
        {"UpdateTo before UpdateFrom", [this] { Span("1922", "1923", T0() + 1, T0()); },
         "Update time TO must be later than time FROM!"},
        {"unknown trader", [this] { Edit("1138")->setText("nobody"); }, "Trader Does Not Exist!"},
        {"unknown account", [this] { Edit("1139")->setText("NOPE01"); }, "Account is not exist!"},
        // An order id is the whole typed number: never a leading part or a truncation.
        {"order id with letters after it", [this] { Edit("1495")->setText("902abc"); },
         "Order ID must be empty or a whole number from 0 to 4294967295."},
        {"order id with a fraction", [this] { Edit("1495")->setText("902.9"); },
         "Order ID must be empty or a whole number from 0 to 4294967295."},
        {"order id past any id", [this] { Edit("1495")->setText("99999999999"); },
         "Order ID must be empty or a whole number from 0 to 4294967295."},
        // A time box is read whole: a letter in it is no digit of the month.
        {"Time From with a letter", [this] { Edit("1920")->setText("1O/13/26 14:07:00"); },
         "Time From must be a date and time written MM/dd/yy HH:mm:ss."},
        {"Time To with a letter", [this] { Edit("1921")->setText("12/13/26 14:O7:00"); },
         "Time To must be a date and time written MM/dd/yy HH:mm:ss."},
        {"UpdateFrom on February 31", [this] { Edit("1922")->setText("02/31/26 14:07:00"); },
         "UpdateFrom must be a date and time written MM/dd/yy HH:mm:ss."},
        {"UpdateTo without its seconds", [this] { Edit("1923")->setText("12/13/26 14:07"); },
         "UpdateTo must be a date and time written MM/dd/yy HH:mm:ss."},
        {"time span checked before the names",
         [this] {
             // Two inputs are wrong here and one message is expected, which fixes the order of the
             // checks: the span first, then the names.
             Span("1920", "1921", T0(), T0() - 1);
             Edit("1138")->setText("nobody");
         },
         "Time TO must be later than time FROM!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from a filter that was accepted and shows 902 alone; it also clears the
        // bad input of the case before.
        FilterSymbol("MSFT");
        ASSERT_EQ(RowIds(), std::vector<uint32_t>{902});
        const std::time_t createdTo = view->Criteria().createdTo;
        // With the symbol box empty, a filter that was wrongly let through would show 901 as well
        // and leave the stored symbol empty. The checks below would catch both.
        Edit("1026")->clear();
        c.set();
        notify.Clear();
        Filter();
        EXPECT_EQ(notify.Texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(RowIds(), std::vector<uint32_t>{902});
        EXPECT_EQ(view->Filter().symbol, "MSFT");
        EXPECT_EQ(view->Criteria().createdTo, createdTo);
    }
}

// --- rows ---

TEST_F(OrderManagerStore, NewOrdersComeOnTopInTheirSidesColours)
{
    OpenEmpty();
    itemOrder buy = Order(901);
    // Made from market time, so the time column must show 06/03/24 09:31:05 whatever zone the
    // machine is in.
    buy.c_date = static_cast<uint32_t>(GetMarketTimer().MakeTime(2024, 6, 3, 9, 31, 5));
    Store(buy);
    itemOrder sell = Order(902);
    // kShort without kBuy: the side column shows "SS", and the row takes the colour of a sale.
    sell.status = itemOrder::kOpen | itemOrder::kAccepted | itemOrder::kShort;
    sell.price = 12.25;
    sell.tmforce = kGtc;
    Store(sell);
    EXPECT_EQ(RowIds(), (std::vector<uint32_t>{902, 901}));
    EXPECT_TRUE(view->IndexAgreesWithGrid());
    const struct
    {
        int row;
        int col;
        const char* text;
    } cells[] = {
        {1, ac::kId, "902"},          {1, ac::kSide, "SS"},           {1, ac::kPrice, "12.25"},
        {1, ac::kTif, "GTC"},         {1, ac::kTrader, "alice"},      {1, ac::kAccount, "ALC01"},
        {1, ac::kBranch, "NY"},       {1, ac::kType, "L"},            {1, ac::kStatus, "Accepted"},
        {2, ac::kSide, "B"},          {2, ac::kTime, "06/03/24 09:31:05"},
        {2, ac::kRangeKind, "NonRangeOrder"}, {2, ac::kRangeStatus, ""}, {2, ac::kCancelRejected, "No"},
        {2, ac::kTraining, "N"},      {2, ac::kHedged, "N"},
    };
    for (const auto& c : cells)
        EXPECT_EQ(Grid().GetItemText(c.row, c.col), c.text) << c.row << ":" << c.col;
    // The colour belongs to the row and must reach each of its cells: (128, 0, 0) for the sale in
    // row 1, (0, 0, 128) for the buy in row 2.
    for (int col = 0; col < ac::kCount; ++col) {
        EXPECT_EQ(CellTextColour(Grid(), 1, col), RGB(128, 0, 0)) << col;
        EXPECT_EQ(CellTextColour(Grid(), 2, col), RGB(0, 0, 128)) << col;
    }
}

// Fills the row with a marker text, stores one change with its mask, and tells from the cells that
// lost the marker which columns were rewritten. A column that keeps "hand" was not touched.
TEST_F(OrderManagerStore, AChangeRewritesOnlyTheColumnsOfItsMask)
{
    OpenEmpty();
    Store(Order(901));
    ASSERT_EQ(view->RowOf(901), 1);
    // Columns written on every change.
    std::set<int> always;
    // kUpdate is taken out because it follows its own bit, kBitModifyDate, as the last case shows.
    for (int col = ac::kTraining; col < ac::kCount; ++col)
        if (col != ac::kUpdate)
            always.insert(col);
    const struct
    {
        const char* name;
        uint32_t mask;
        std::function<void(itemOrder&)> change;
        std::set<int> columns;
    } cases[] = {
        {"leaves", itemOrder::kBitLeaves, [](itemOrder& o) { o.lvsqty = 40; }, {ac::kOpen}},
        {"status", itemOrder::kBitStatus, [](itemOrder& o) { o.status |= itemOrder::kMarket; },
         {ac::kSide, ac::kType, ac::kStatus}},
        {"symbol", itemOrder::kBitSymbol, [](itemOrder& o) { CopyText(o.secsym, "MSFT"); }, {ac::kSymbol}},
        {"token text", itemOrder::kBitTokenText, [](itemOrder& o) { CopyText(o.token, "TK"); }, {ac::kToken}},
        {"modification time", itemOrder::kBitModifyDate, [](itemOrder& o) { o.m_date += 60; }, {ac::kUpdate}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Column 0 is left out of the marking, since it holds the order id, which must still read
        // 901 after each change.
        for (int col = 1; col < ac::kCount; ++col)
            Grid().SetItemText(1, col, QStringLiteral("hand"));
        // Starts from the stored record, so changes of earlier cases stay in it. The open quantity
        // remains 40 after the first case, and later masks must not bring it to the screen.
        itemOrder changed = *FindOrder(901);
        c.change(changed);
        Store(changed, c.mask);
        ASSERT_EQ(view->RowOf(901), 1);
        EXPECT_EQ(Grid().GetItemText(1, ac::kId), "901");
        for (int col = 1; col < ac::kCount; ++col) {
            const bool rewritten = c.columns.count(col) || always.count(col);
            EXPECT_EQ(Grid().GetItemText(1, col) == "hand", !rewritten) << col;
        }
    }
    // After the last case, whose mask is the modification time, the open quantity still shows the
    // marker: a mask without kBitLeaves leaves that cell alone even though the record holds 40.
    EXPECT_EQ(Grid().GetItemText(1, ac::kOpen), "hand");
    EXPECT_EQ(Grid().GetItemText(1, ac::kTraining), "N");
    EXPECT_EQ(Grid().GetItemText(1, ac::kRangeKind), "NonRangeOrder");
}

// Once a filter has been applied, each change and each new order is judged by it. An order that no
// longer passes loses its row, and the index must then follow the rows that moved up.
TEST_F(OrderManagerStore, AnOrderThatStopsPassingLeavesAndANewOneThatPassesComesOnTop)
{
    OpenEmpty();
    Store(Order(901));
    Store(Order(902));
    Store(Order(903));
    view->OnClear();
    Combo("1034")->setCurrentIndex(Combo("1034")->findText("Open"));
    Filter();
    ASSERT_EQ(SortedRowIds(), (std::vector<uint32_t>{901, 902, 903}));
    itemOrder canceled = *FindOrder(902);
    canceled.status = itemOrder::kCanceledBit | itemOrder::kAccepted | itemOrder::kBuy;
    canceled.lvsqty = 0;
    // Two bits suffice to take the row out: the filter judges the whole record, while the mask
    // just says what changed.
    Store(canceled, itemOrder::kBitStatus | itemOrder::kBitLeaves);
    EXPECT_EQ(SortedRowIds(), (std::vector<uint32_t>{901, 903}));
    EXPECT_EQ(view->RowOf(902), -1);
    EXPECT_TRUE(view->IndexAgreesWithGrid());
    // A new canceled order stays off; a new open one goes on top.
    canceled.orderid = 904;
    // The same canceled record under a new id, stored with all bits: it is new to the grid but
    // fails the "Open" filter.
    Store(canceled);
    Store(Order(905));
    // The heading and the orders 901, 903 and 905; neither 902 nor 904 has a row.
    EXPECT_EQ(Grid().GetRowCount(), 4);
    EXPECT_EQ(RowIds().front(), 905u);
    EXPECT_TRUE(view->IndexAgreesWithGrid());
}

// The firm's orders are not the user's links: a link of the user removed, or a removal
// naming no account, leaves every row and the index that finds them, and a cancel over
// the selected rows still takes their orders.
TEST_F(OrderManagerStore, ARemovedLinkOfTheUserLeavesTheFirmsRowsAndTheirIndex)
{
    OpenEmpty();
    Store(Order(901));
    Store(Order(902));
    const std::vector<uint32_t> rows{902, 901};
    ASSERT_EQ(RowIds(), rows);
    // Account 0 stands for a removal that names no account; 1001 is the account that both orders
    // belong to, so a view that dropped rows by account would lose them here.
    for (const uint32_t account : {0u, 1001u}) {
        SCOPED_TRACE(account);
        itemAcctLink link;
        link.traderId = CurrentTrader.id;
        link.accountId = account;
        link.Notify(3);
        EXPECT_EQ(RowIds(), rows);
        EXPECT_TRUE(view->IndexAgreesWithGrid());
    }
    Grid().SelectAllCells();
    notify.Clear();
    // The question is declined, so nothing is sent. Its count of 2 is the point: the selected rows
    // still led to both orders.
    notify.Script({PromptAnswer::Cancel});
    QTest::mouseClick(view->Button(viewAdmOrders::kCancel), Qt::LeftButton);
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"2 orders will be canceled. Continue?"});
}

// Orders arriving while the manager is open: the rows below the top ones wait with
// their id alone, sort by what their orders would show, and show their order's cells
// once scrolled to, read whole or filtered.
TEST_F(OrderManagerStore, OrdersArrivingWhileOpenShowTheirCellsWhenScrolledToSortedOrFiltered)
{
    OpenEmpty();
    constexpr int kBelow = 20;
    // Exactly kBelow rows more than are written at once, so that many must be left waiting after
    // the last arrival.
    const int count = AdminManagerView::kRowsWrittenAtOnce + kBelow;
    for (int i = 0; i < count; ++i) {
        itemOrder o = Order(1000 + static_cast<uint32_t>(i));
        // Odd orders are IBM sales, even ones MSFT buys, so neighbouring rows differ in symbol,
        // side and colour, and a row written from the wrong record shows up.
        CopyText(o.secsym, i % 2 ? "IBM" : "MSFT");
        if (i % 2)
            o.status = itemOrder::kOpen | itemOrder::kAccepted;
        // Each quantity occurs once, so sorting by it has a single right result in either
        // direction.
        o.qty = o.lvsqty = 100 + i;
        Store(o);
    }
    EXPECT_EQ(view->UnwrittenRows(), kBelow);
    // Compares a row with the record its item data names, not with a fixed text, so the same check
    // holds after scrolling, sorting and filtering.
    const auto expectRow = [&](int row) {
        const itemOrder* order = FindOrder(static_cast<uint32_t>(Grid().GetItemData(row, 0)));
        ASSERT_NE(order, nullptr) << row;
        EXPECT_EQ(Grid().GetItemText(row, ac::kSymbol), QLatin1String(order->secsym)) << row;
        EXPECT_EQ(Grid().GetItemText(row, ac::kSide), order->IsBuy() ? "B" : "S") << row;
        EXPECT_EQ(Grid().GetItemText(row, ac::kQty), QString::number(order->qty)) << row;
        EXPECT_EQ(Grid().GetItemText(row, ac::kStatus), "Accepted") << row;
        const COLORREF colour = order->IsBuy() ? RGB(0, 0, 128) : RGB(128, 0, 0);
        for (int col = 0; col < ac::kCount; ++col)
            EXPECT_EQ(CellTextColour(Grid(), row, col), colour) << row << ":" << col;
    };
    // The first order, at the bottom, scrolled into view.
    const int last = Grid().GetRowCount() - 1;
    // New orders go on top, so the first one stored has sunk to the last row, among those that
    // wait.
    ASSERT_EQ(view->RowOf(1000), last);
    Grid().EnsureVisible(last, ac::kSymbol);
    // Grabbing the viewport makes it paint at once, and the row just scrolled to has its cells
    // afterwards. No turn of the event loop is needed for that.
    Grid().viewport()->grab();
    expectRow(last);
    EXPECT_EQ(Grid().GetItemText(last, ac::kQty), "100");

    // Sorted by what their orders would show, the waiting rows go on waiting.
    Grid().SetFocusCell(1, ac::kQty);
    // Counted anew, because scrolling to the bottom has written some of the waiting rows; sorting
    // must not change this number.
    const int waiting = view->UnwrittenRows();
    view->OnSort();
    EXPECT_EQ(view->UnwrittenRows(), waiting);
    EXPECT_TRUE(view->IndexAgreesWithGrid());
    view->CompleteRows();
    std::vector<int> quantities;
    for (int row = 1; row < Grid().GetRowCount(); ++row) {
        expectRow(row);
        quantities.push_back(Grid().GetItemText(row, ac::kQty).toInt());
    }
    // Whether the first sort runs up or down is left open; one of the two must hold for the entire
    // column.
    EXPECT_TRUE(std::is_sorted(quantities.begin(), quantities.end()) ||
                std::is_sorted(quantities.rbegin(), quantities.rend()));

    FilterSymbol("IBM");
    // IBM has the odd numbers, which is half of the count rounded down: of five orders, numbers 1
    // and 3. The heading adds one.
    ASSERT_EQ(Grid().GetRowCount(), count / 2 + 1);
    view->CompleteRows();
    for (int row = 1; row < Grid().GetRowCount(); ++row)
        expectRow(row);
    EXPECT_EQ(Grid().GetItemText(1, ac::kSymbol), "IBM");
}

TEST_F(OrderManagerStore, StatisticCountsBuysAndSalesWithTheirOpenAmounts)
{
    OpenEmpty();
    notify.Clear();
    QTest::mouseClick(view->Button(1370), Qt::LeftButton);
    // With no orders the text ends after the number: there are no lines for buys or sales.
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Number:0\r\n"});

    // The amounts use the open quantity and not the ordered one. The buys come to 100 * 10 + 50 *
    // 2.5 = 1125. The short sale counts as a sale with 200 * 20 = 4000.
    itemOrder a = Order(901); // buy 100 open at 10
    itemOrder b = Order(902);
    b.lvsqty = 50;
    b.price = 2.5;
    itemOrder c = Order(903);
    c.status = itemOrder::kOpen | itemOrder::kAccepted | itemOrder::kShort;
    c.lvsqty = 200;
    c.price = 20;
    for (const itemOrder& o : {a, b, c})
        Store(o);
    notify.Clear();
    QTest::mouseClick(view->Button(1370), Qt::LeftButton);
    EXPECT_EQ(notify.Texts(),
              std::vector<std::string>{"Number:3\r\nbuy:2,$amt:1125.000000\r\nsale:1,$amt:4000.000000\r\n"});
}

// --- events ---

TEST_F(OrderManagerStore, RangeRejectEventsPopTheirTextAfterTheHandlerOnlyWhileOpen)
{
    // An event box must not open inside Notify(), since that runs in the reader of the connection.
    // The text is therefore put off to the event loop, and it appears just for the two refusal
    // codes, for an order that is in the store.
    OpenEmpty();
    Store(Order(901));
    const struct
    {
        const char* name;
        int code;
        uint32_t orderid;
        const char* note;
        std::vector<std::string> texts;
    } cases[] = {
        {"range cancel refused", 21, 901, "No range to cancel", {"No range to cancel"}},
        {"range modify refused", 23, 901, "Twenty chars exactly", {"Twenty chars exactly"}},
        {"another event", 20, 901, "Range canceled", {}},
        {"an order not in the store", 21, 555, "Unknown", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        itemOrderEvent event;
        event.flags = static_cast<uint32_t>(c.code);
        event.orderid = c.orderid;
        // Copies the characters without a terminating zero and no more than the field can take.
        // The twenty-character case checks that a long text comes out whole.
        std::memcpy(event.note, c.note, std::min(std::strlen(c.note), sizeof event.note));
        notify.Clear();
        event.Notify();
        EXPECT_TRUE(notify.Texts().empty()); // never a box inside the reader
        // Lets the event loop handle what is already queued, which is when the box may open.
        QTest::qWait(0);
        EXPECT_EQ(notify.Texts(), c.texts);
    }
    frame->SubWindow()->close();
    // The close takes effect through the event loop, so the screen must really be gone before the
    // next event is sent; otherwise that event could still reach the view.
    ASSERT_TRUE(QTest::qWaitFor([] { return theApp.Screens()->Single(*FindScreenByClass("frmAdmOrders")) == nullptr; },
                                kTestWaitMs));
    itemOrderEvent event;
    event.flags = 21;
    event.orderid = 901;
    notify.Clear();
    event.Notify();
    QTest::qWait(0);
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{});
}

// --- actions ---

TEST_F(OrderManager, CancelSendsForEverySelectedActiveRowAndSaysWhichIsNot)
{
    Open("ann", "ann1");
    FilterSymbol("CXLS");
    ASSERT_EQ(SortedRowIds(), (std::vector<uint32_t>{kCxlsActive, kCxlsFilled, kCxlsSell}));
    // Rows 1 to 3 over the full width, as a user would mark them, with the executed order among
    // them.
    Grid().SetSelectedRange(1, 0, 3, ac::kCount - 1);
    notify.Clear();
    // One answer for the question; what follows it about order 3902 is a plain notice.
    notify.Script({PromptAnswer::Ok});
    QTest::mouseClick(view->Button(1169), Qt::LeftButton);
    ASSERT_EQ(notify.Messages().size(), 2u);
    EXPECT_EQ(notify.Messages()[0].text, "3 orders will be canceled. Continue?");
    EXPECT_EQ(notify.Messages()[0].buttons, PromptButtons::OkCancel);
    EXPECT_EQ(notify.Messages()[1].text, "This order (3902) is not active!");
    std::vector<Bytes> expected;
    // Built from the rows as shown, because the cancels go out in row order and not by id.
    for (uint32_t id : RowIds())
        if (id != kCxlsFilled)
            expected.push_back(CancelBytes(id));
    EXPECT_EQ(WaitForActions(2), expected);
    // The server's answers bring the cancels into the rows.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Grid().GetItemText(view->RowOf(kCxlsActive), ac::kStatus) == "Canceled"; }, kTestWaitMs));
}

TEST_F(OrderManager, CancelAllAsksOnceForTheGtcOrdersAndNoKeepsThem)
{
    Open("ann", "ann1");
    FilterSymbol("CXLA");
    // The heading and five orders: three open GTC orders, one open day order and one executed GTC
    // order.
    ASSERT_EQ(Grid().GetRowCount(), 6);
    notify.Clear();
    // Yes starts the command; No to the second question keeps the GTC orders at the server. That
    // leaves the day order as the single one to cancel.
    notify.Script({PromptAnswer::Yes, PromptAnswer::No});
    QTest::mouseClick(view->Button(1308), Qt::LeftButton);
    ASSERT_EQ(notify.Messages().size(), 2u);
    EXPECT_EQ(notify.Messages()[0].text, "Cancel All Open Order!!,Are you sure?");
    EXPECT_EQ(notify.Messages()[0].buttons, PromptButtons::YesNo);
    EXPECT_EQ(notify.Messages()[1].text, GtcQuestion(3));
    EXPECT_EQ(notify.Messages()[1].buttons, PromptButtons::YesNo);
    EXPECT_EQ(WaitForActions(1), std::vector<Bytes>{CancelBytes(kCxlaDay)});
    // The wait before this ends at the first action. The marker then shows that no cancel for a
    // GTC order followed it.
    ExpectNothingSent({CancelBytes(kCxlaDay)});
}

// The sequence matters: the range is withdrawn first and the manual close follows, so the
// comparison is on the ordered list. Both questions have to be answered yes before either request
// goes out.
TEST_F(OrderManager, CloseOfAGtcRangeOrderCancelsTheRangeThenClosesByHand)
{
    Open("ann", "ann1");
    // Checks that the download brought the range kind and the time in force; without them Close
    // would ask less and send one request fewer, and the failure would be hard to read.
    ASSERT_EQ(FindOrder(kClsrGtcRange)->rangeKind, itemOrder::kRangeImplement);
    ASSERT_EQ(FindOrder(kClsrGtcRange)->tmforce, kGtc);
    FilterSymbol("CLSR");
    Focus(kClsrGtcRange);
    notify.Clear();
    notify.Script({PromptAnswer::Yes, PromptAnswer::Ok});
    QTest::mouseClick(view->Button(1207), Qt::LeftButton);
    ASSERT_EQ(notify.Messages().size(), 2u);
    EXPECT_EQ(notify.Messages()[0].text, GtcQuestion(1));
    EXPECT_EQ(notify.Messages()[1].text, kCheckMarketCenter);
    EXPECT_EQ(notify.Messages()[1].buttons, PromptButtons::OkCancel);
    EXPECT_EQ(WaitForActions(2),
              (std::vector<Bytes>{CancelRangeBytes(kClsrGtcRange), ManualCloseBytes(kClsrGtcRange)}));
}

TEST_F(OrderManagerStore, RefusalsSayWhyAndSendNothing)
{
    OpenEmpty();
    itemOrder plain = Order(901);
    itemOrder filled = Order(902);
    filled.status = kFilledBuy;
    filled.lvsqty = 0;
    itemOrder gtc = Order(903);
    gtc.tmforce = kGtc;
    itemOrder stop = Order(904);
    stop.status |= itemOrder::kStop;
    for (const itemOrder& o : {plain, filled, gtc, stop})
        Store(o);
    // For a single order the question has its own wording, without the count that "3 orders will
    // be canceled" starts with.
    const std::string askOne = "Cancel this order?";
    // Answers holds what is scripted; a question beyond them is declined. "Close of a GTC order
    // kept" therefore stops at the GTC question and does not reach the one about the market
    // center.
    const struct
    {
        const char* name;
        uint32_t focus; // 0: no focus, no selection
        void (*run)(viewAdmOrders&);
        std::vector<PromptAnswer> answers; // then Ok to a message, No or Cancel to a question
        std::vector<std::string> texts;
    } cases[] = {
        {"Cancel Range of a plain order", 901, OnCancelRange, {}, {"This is not a Range Order."}},
        {"Modify Range of a plain order", 901, OnModifyRange, {}, {"This is not a Range Order."}},
        {"Close of a filled order", 902, OnCloseOrder, {}, {"this order is not active!"}},
        {"Close of a GTC order kept", 903, OnCloseOrder, {}, {GtcQuestion(1)}},
        {"Close not confirmed", 901, OnCloseOrder, {}, {kCheckMarketCenter}},
        {"Cancel/Replace of a stop order", 904, OnCancelReplace, {},
         {"Cannot do Cancel/Replace for Stop Orders!"}},
        {"Cancel without a selection", 0, OnCancelOrders, {},
         {"Please select one row or multiple rows for canceling"}},
        {"Cancel not confirmed", 901, OnCancelOrders, {}, {askOne}},
        {"Cancel of a filled order", 902, OnCancelOrders, {PromptAnswer::Ok},
         {askOne, "This order (902) is not active!"}},
        {"Cancel of a GTC order kept", 903, OnCancelOrders, {PromptAnswer::Ok},
         {askOne, GtcQuestion(1), "GTC order (903) cann't be canceled here."}},
        {"Close with no focus row", 0, OnCloseOrder, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes away the selection and focus of the case before. The cases with focus 0 need a
        // grid with neither.
        Grid().ResetSelectedRange();
        Grid().SetFocusCell(-1, -1);
        if (c.focus) {
            Focus(c.focus);
            const int row = view->RowOf(c.focus);
            Grid().SetSelectedRange(row, 0, row, ac::kCount - 1);
        }
        notify.Clear();
        for (PromptAnswer answer : c.answers)
            notify.Script({answer});
        c.run(*view);
        EXPECT_EQ(notify.Texts(), c.texts);
    }
    notify.Clear();
    ExpectNothingSent();
}

TEST_F(OrderManager, ARangeCancelTheServerRefusesPopsItsText)
{
    Open("ann", "ann1");
    // The client takes an order for a range order that the server does not hold.
    itemOrder o = *FindOrder(kCxlsActive);
    o.orderid = 3999;
    o.rangeKind = itemOrder::kRangeImplement;
    // Stored in the client alone. The server knows no order 3999, so it answers the range cancel
    // with a refusal, and that travels back as an event whose text is shown.
    UpdateOrder(o, 0xFFFFFFFF);
    ASSERT_EQ(view->RowOf(3999), 1);
    Focus(3999);
    notify.Clear();
    QTest::mouseClick(view->Button(1315), Qt::LeftButton);
    // The request does go out: the client judges by its own record, and the refusal comes from the
    // server.
    EXPECT_EQ(WaitForActions(1), std::vector<Bytes>{CancelRangeBytes(3999)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notify.Texts().empty(); }, kTestWaitMs));
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Not a range order"});
}

TEST_F(OrderManagerStore, RangeCommandsWhileTheOrderLinkIsDownAreDroppedWithoutAWord)
{
    OpenEmpty();
    itemOrder range = Order(901);
    range.rangeKind = itemOrder::kRangeImplement;
    range.highPrice = 12;
    range.lowPrice = 8;
    Store(range);
    Focus(901);
    // The link is cut before the clicks, so both commands find it down when they try to send.
    g_OrderServer.Disconnect();
    notify.Clear();
    QTest::mouseClick(view->Button(1315), Qt::LeftButton);
    int shown = 0;
    // Registered before the click that opens the dialog. The callback notes the order and
    // dismisses the dialog, and nothing is entered in it.
    WhenShown<dlgOrderModifyRange>([&](dlgOrderModifyRange& dialog) {
        shown = static_cast<int>(dialog.OrderId());
        dialog.reject();
    });
    QTest::mouseClick(view->Button(1316), Qt::LeftButton);
    // The dialog opens for the order in focus even though the link is down.
    EXPECT_EQ(shown, 901);
    const std::vector<std::string> texts = notify.Texts();
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "Order Server Disconnect!"), texts.end());
}

TEST_F(OrderManagerStore, CloseAddTradeWithAFillOfNothingSendsNothing)
{
    OpenEmpty();
    Store(Order(901));
    Focus(901);
    std::vector<std::string> texts;
    bool stayedOpen = false;
    WhenShown<dlgAdmOrderModify>([&](dlgAdmOrderModify& dialog) {
        EXPECT_EQ(dialog.OrderId(), 901u);
        // A fill quantity of zero is refused in the dialog itself, before a request is made.
        dialog.findChild<QLineEdit*>("1676")->setText("0");
        notify.Clear();
        notify.Script({PromptAnswer::Yes});
        QTest::mouseClick(dialog.findChild<QPushButton*>("1019"), Qt::LeftButton);
        texts = notify.Texts();
        // Read before reject() closes the dialog. The flag starts false, so it also shows that the
        // callback ran at all.
        stayedOpen = dialog.isVisible();
        dialog.reject();
    });
    QTest::mouseClick(view->Button(1170), Qt::LeftButton);
    EXPECT_EQ(texts, std::vector<std::string>{"Invalid Fill QTY!"});
    EXPECT_TRUE(stayedOpen);
    ExpectNothingSent();
}

// --- settings and layout ---

TEST_F(OrderManagerStore, AutoExportIsKeptUnderOrderManagerAndWritesItsFileEveryMinute)
{
    LogOnAs("ann", "ann1");
    DeleteAllOrders();
    // Must exist before the screen is opened, so that the export timer started there runs on the
    // fake clock. That is why the logon and the clearing are written out here and OpenEmpty() is
    // not used.
    FakeControlTimers timers;
    OpenScreen();
    Store(Order(901));
    QCheckBox* box = view->AutoExportBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->objectName(), "2140");

    // Cancel leaves it off and stores 0.
    notify.Clear();
    notify.Script({PromptAnswer::Cancel});
    box->click();
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{
                                  "System will write the window content into a file, OrderManager.csv, every one "
                                  "minute. Continue?"});
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(DBHelper::GetInstance().GetValue("AutoExport", "OrderManager"), "0");

    notify.Script({PromptAnswer::Ok});
    box->click();
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(DBHelper::GetInstance().GetValue("AutoExport", "OrderManager"), "1");
    // While the export runs, its content must not change under it, so the panel is locked:
    // actions, filter button, combos and time boxes alike.
    for (const char* id : {"1169", "1207", "1156", "2059", "1034", "1035", "1038", "1920", "1923"})
        EXPECT_FALSE(view->findChild<QWidget*>(QLatin1String(id))->isEnabled()) << id;

    const QString path = view->Export().MinutePath();
    // Removes a file left by an earlier run; finding one after the clock has moved then proves
    // that it was written now.
    QFile::remove(path);
    timers.AdvanceMs(60000);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_GE(lines.size(), 2);
    // The line starts with a comma because the heading of the id column is empty.
    EXPECT_TRUE(lines[0].startsWith(",Time,Branch,Trader,Symbol,B/S,"));
    EXPECT_TRUE(lines[1].startsWith("901,"));

    // Reopened with the switch on: checked, filled once, panel locked.
    frame->SubWindow()->close();
    ASSERT_TRUE(QTest::qWaitFor([] { return theApp.Screens()->Single(*FindScreenByClass("frmAdmOrders")) == nullptr; },
                                kTestWaitMs));
    OpenScreen();
    EXPECT_TRUE(view->AutoExportBox()->isChecked());
    // No Filter was clicked after reopening. The view fills itself when the stored switch is on,
    // as the locked panel would not let the user do it.
    EXPECT_EQ(RowIds(), std::vector<uint32_t>{901});
    EXPECT_FALSE(view->Button(1156)->isEnabled());
    view->AutoExportBox()->click();
    EXPECT_EQ(DBHelper::GetInstance().GetValue("AutoExport", "OrderManager"), "0");
    EXPECT_TRUE(view->Button(1156)->isEnabled());
    EXPECT_TRUE(view->Button(1207)->isEnabled());
}

TEST_F(OrderManagerStore, TheLayoutBlobKeepsTheStatusText)
{
    OpenEmpty();
    QComboBox* status = Combo("1034");
    status->setCurrentIndex(status->findText("P/Executed"));
    std::vector<uint8_t> blob(screenfile::kRecordBufferSize);
    const int written = frame->SaveLayout(blob.data(), 0);
    const int columns = Grid().GetColumnCount();
    // The record is 16 bytes, the column count in 4, one 4-byte width per column, and 20 bytes for
    // the status text. With 10 columns that would make 16 + 4 + 40 + 20 = 80.
    ASSERT_EQ(written, 16 + 4 + 4 * columns + 20);
    EXPECT_EQ(GetInt32LE(blob.data() + 16), columns);
    // The text field starts right behind the widths. "P/Executed" has ten characters, and the rest
    // of the twenty is filled with zeros.
    const std::string tail(reinterpret_cast<const char*>(blob.data()) + 20 + 4 * columns, 20);
    EXPECT_EQ(tail, std::string("P/Executed") + std::string(10, '\0'));

    // Status and one width are changed first, so that what is read back must come from the record
    // and not from what the screen still showed.
    status->setCurrentIndex(0);
    Grid().SetColumnWidth(3, 5);
    EXPECT_EQ(frame->LoadLayout(blob.data(), written), written);
    EXPECT_EQ(status->currentText(), "P/Executed");
    EXPECT_EQ(view->Filter().status, "P/Executed");
    // Widths start at offset 20 with four bytes each, so column 3 lies 12 bytes in, at offset 32.
    EXPECT_EQ(Grid().GetColumnWidth(3), GetInt32LE(blob.data() + 20 + 12));
}

// --- long lists: rows that wait to be written ---

// Fit over a list longer than the rows it writes at once: every column as wide as the
// widest cell of all its rows measured whole, and afterwards the rows that waited still
// wait, holding no cells.
// The first fit keeps room for the order ids and times of the rest of the day: a short
// id and today's time never leave a later one cut ("..." or "12/17...").
TEST_F(OrderManagerStore, TheFirstFitKeepsRoomForAnyOrderIdAndTime)
{
    OpenEmpty();
    itemOrder o = Order(901);
    o.c_date = static_cast<uint32_t>(GetMarketTimer().MakeTime(2024, 6, 3, 9, 31, 5));
    Store(o);
    // OnFit is not called here: the widths checked below are those that the first Filter gives the
    // columns.
    Filter();
    ASSERT_EQ(Grid().GetRowCount(), 2);
    // The cast turns the column constants into int, so that both pairs have one type and can stand
    // in one list. Each column must be wider than its widest possible text, though the one row
    // shows just 901 and a time.
    for (const auto& [col, widest] : {std::pair{int(ac::kId), orderwidest::kOrderId}, std::pair{int(ac::kTime), orderwidest::kDateTime}}) {
        EXPECT_GT(Grid().GetColumnWidth(col), Grid().GetTextExtent(1, col, QString::fromLatin1(widest)).width()) << widest;
    }
}

TEST_F(OrderManagerStore, FitTakesEveryRowsWidestTextAndLeavesTheWaitingRowsEmpty)
{
    OpenEmpty();
    // Keeps the grid narrower than its columns together; WidestCells() checks this.
    frame->resize(500, 400);
    const int count = AdminManagerView::kRowsWrittenAtOnce + 300;
    const char* const symbols[] = {"I", "IBM", "WWWWWWW", "MSFT", "il", "QQQQ"};
    const char* const routes[] = {"ARCA", "NSDQ", "W", "MMMMMMMM"};
    for (const std::time_t first : FitBases()) {
        SCOPED_TRACE(GetMarketTimer().FormatDateTime(first));
        base = first;
        for (int i = 0; i < count; ++i) {
            itemOrder o = Order(5000 + static_cast<uint32_t>(i));
            // The wide symbol at index 2 is swapped for "I" except among the last seven orders,
            // where it occurs once or twice. A fit that looked at just some of the rows could miss
            // it.
            CopyText(o.secsym, symbols[i % 6 == 2 && i < count - 7 ? 0 : i % 6]);
            CopyText(o.route, routes[i % 97 == 3 ? 3 : i % 3]);
            // Spreads the quantities between 1 and 1000003 without a visible order: i = 1 gives
            // 7920, i = 127 gives 5711. The widest text can thus be in any row.
            o.qty = o.lvsqty = 1 + (i * 7919) % 1000003;
            Store(o);
        }
        Filter();
        ASSERT_EQ(Grid().GetRowCount(), count + 1);
        const int waiting = view->UnwrittenRows();
        ASSERT_GE(waiting, count - AdminManagerView::kRowsWrittenAtOnce);
        std::vector<int> waitingRows;
        // The waiting rows are noted before the fit, so that exactly these can be checked
        // afterwards for cells the fit might have left behind.
        for (int row = 1; row < Grid().GetRowCount(); ++row)
            if (!view->IsWritten(row))
                waitingRows.push_back(row);
        view->OnFit();
        EXPECT_EQ(view->UnwrittenRows(), waiting);
        for (int row : waitingRows)
            for (int col = 0; col < ac::kCount; ++col)
                ASSERT_FALSE(Grid().HasCell(row, col)) << row << ":" << col;
        // Comes last in the round, because WidestCells() writes all the rows. The Filter of the
        // next round makes them wait again.
        EXPECT_EQ(FittedWidths(), WidestCells());
    }
}

// Fit over a long list whose orders repeat their values column by column (a few prices,
// accounts, traders, ranges, times in force), the widest of each now and then between
// repeats: the texts a row repeats are not made again, and every column still comes out
// as wide as its widest cell measured whole.
TEST_F(OrderManagerStore, FitOverRepeatedValuesTakesEachColumnsWidestText)
{
    OpenEmpty();
    frame->resize(500, 400);
    const int count = AdminManagerView::kRowsWrittenAtOnce + 400;
    const double prices[] = {10, 10.5, 9.25, 11, 10.5, 123456.789};
    const uint32_t traders[] = {101, 101, 987654321, 101, 55};
    const uint32_t accounts[] = {1001, 1001, 1001, 2000000001u, 7};
    const int16_t tifs[] = {0, 0, 1, 0, 9999, 2};
    for (const std::time_t first : FitBases()) {
        SCOPED_TRACE(GetMarketTimer().FormatDateTime(first));
        base = first;
        for (int i = 0; i < count; ++i) {
            itemOrder o = Order(7000 + static_cast<uint32_t>(i));
            // Gives runs of three equal values, and now and then the last entry of the array. For
            // pick(83, 6), i = 0 to 2 give index 0, i = 41 gives 5 and i = 42 gives 14 % 5 = 4.
            // The second argument must be the length of the array that is indexed.
            const auto pick = [i](int rare, int size) { return i % rare == rare / 2 ? size - 1 : (i / 3) % (size - 1); };
            o.price = prices[pick(83, 6)];
            o.trid = traders[pick(71, 5)];
            o.accid = accounts[pick(67, 5)];
            o.tmforce = tifs[pick(61, 6)];
            // The rare values come at a different step for each field, so the widest texts of the
            // columns fall in different rows, mostly between repeats.
            o.cxlqty = i % 59 == 11 ? 98765432 : (i / 4) % 3;
            o.highPrice = i % 53 == 3 ? 0.000123456 : 12.5 * ((i / 5) % 3);
            o.coverQty = i % 47 == 9 ? 4000000000u : 0;
            o.rangeKind = i % 43 == 21 ? itemOrder::kRangeCover | itemOrder::kRangeLossSide : (i / 7) % 2;
            o.flags2 = i % 41 == 13 ? 1u << 14 : 0;
            Store(o);
        }
        Filter();
        ASSERT_EQ(Grid().GetRowCount(), count + 1);
        view->OnFit();
        EXPECT_EQ(FittedWidths(), WidestCells());
    }
}

// The rows below the top ones hold no cells of their own, whether a Filter put them
// there or they arrived while the screen was open; each still finds its record.
TEST_F(OrderManagerStore, RowsBelowTheTopOnesHoldNoCells)
{
    OpenEmpty();
    const int count = AdminManagerView::kRowsWrittenAtOnce + 60;
    for (int i = 0; i < count; ++i)
        Store(Order(7000 + static_cast<uint32_t>(i)));
    // Counts the rows without cells and compares with the view's own count. It is called for rows
    // that arrived one by one and again for rows a Filter put there.
    const auto expectEmptyBelow = [&](const char* how) {
        SCOPED_TRACE(how);
        ASSERT_EQ(Grid().GetRowCount(), count + 1);
        EXPECT_TRUE(view->IndexAgreesWithGrid());
        const CCellRange shown = Grid().GetVisibleNonFixedCellRange();
        int empty = 0;
        for (int row = AdminManagerView::kRowsWrittenAtOnce + 1; row < Grid().GetRowCount(); ++row) {
            // Rows in view may have been written by painting, so they are passed over.
            if (row >= shown.GetMinRow() && row <= shown.GetMaxRow())
                continue;
            for (int col = 0; col < ac::kCount; ++col)
                ASSERT_FALSE(Grid().HasCell(row, col)) << row << ":" << col;
            ++empty;
        }
        // Of the 60 rows below the limit, at most ten may be in view. This keeps the check from
        // passing on an empty set.
        EXPECT_GE(empty, 50);
        EXPECT_EQ(view->UnwrittenRows(), empty);
    };
    expectEmptyBelow("arrived");
    Filter();
    expectEmptyBelow("filtered");
}

// Select All and Cancel over rows written and rows that wait: the question counts every
// row once, and the cancels go out for the rows' orders in row order, every one of
// them, though they are more than the connection has packet blocks for (400 here):
// they go a batch per turn of the event loop, the first batch at once.
TEST_F(OrderManagerStore, CancelOfAWholeLongListAsksForEveryRowAndSendsInRowOrder)
{
    OpenEmpty();
    const int count = 1200;
    for (int i = 0; i < count; ++i)
        Store(Order(8000 + static_cast<uint32_t>(i)));
    Filter();
    ASSERT_EQ(Grid().GetRowCount(), count + 1);
    // Filled by position and not in sequence: the order in row 5 takes slot 4. The check on the
    // row keeps the index in range.
    std::vector<Bytes> expected(static_cast<size_t>(count));
    for (uint32_t id = 8000; id < 8000 + static_cast<uint32_t>(count); ++id) {
        const int row = view->RowOf(id);
        ASSERT_TRUE(row >= 1 && row <= count) << id;
        expected[size_t(row - 1)] = CancelBytes(id);
    }
    Grid().SelectAllCells();
    notify.Clear();
    notify.Script({PromptAnswer::Ok});
    QTest::mouseClick(view->Button(1169), Qt::LeftButton);
    // Checked right after the click. The same check after all the cancels have arrived shows that
    // sending in batches brings up no further message.
    ASSERT_EQ(notify.Messages().size(), 1u);
    EXPECT_EQ(notify.Messages()[0].text, std::to_string(count) + " orders will be canceled. Continue?");
    EXPECT_EQ(WaitForActions(expected.size()), expected);
    EXPECT_EQ(notify.Messages().size(), 1u);
}

// Each of the three commands over a long list, the screen closed right after the user's
// answer: the requests belong to the order connection, and every one of them reaches
// the server, in row order.
TEST_F(OrderManagerStore, ConfirmedCommandsOverALongListAllGoOutThoughTheScreenClosesAtOnce)
{
    OpenEmpty();
    const int count = 2000;
    const struct
    {
        const char* name;
        int button;
        PromptAnswer answer;
        // Makes the expected packet for an order: the two cancel commands share one form, and
        // Close All sends a manual close.
        Bytes (*bytes)(uint32_t id);
    } cases[] = {
        {"Cancel", viewAdmOrders::kCancel, PromptAnswer::Ok, CancelBytes},
        {"Cancel All", viewAdmOrders::kCancelAll, PromptAnswer::Yes, CancelBytes},
        {"Close All", viewAdmOrders::kCloseAll, PromptAnswer::Yes, ManualCloseBytes},
    };
    std::vector<Bytes> expected;
    // Each command gets ids of its own, 20000, 22000 and 24000 onwards, because the server's list
    // of actions grows through the whole test and expected grows with it.
    uint32_t first = 20000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first round uses the screen from OpenEmpty(); later rounds find view null, since
        // each one ends by closing the screen.
        if (!view)
            OpenScreen();
        DeleteAllOrders();
        for (uint32_t id = first; id < first + count; ++id)
            Store(Order(id));
        Filter();
        ASSERT_EQ(Grid().GetRowCount(), count + 1);
        const size_t before = expected.size();
        expected.resize(before + count);
        // Row 1 goes to the first slot behind the packets of the commands before it.
        for (uint32_t id = first; id < first + count; ++id)
            expected[before + size_t(view->RowOf(id) - 1)] = c.bytes(id);
        Grid().SelectAllCells();
        notify.Clear();
        notify.Script({c.answer});
        QTest::mouseClick(view->Button(c.button), Qt::LeftButton);
        ASSERT_EQ(notify.Messages().size(), 1u);
        // Part of the requests must still be waiting when the screen closes; if all had gone out
        // at once, the test would show nothing.
        ASSERT_GT(OrderRequestBatches().Waiting(), 0u);
        CloseScreen();
        EXPECT_EQ(WaitForActions(expected.size()), expected);
        EXPECT_EQ(notify.Messages().size(), 1u);
        first += count;
    }
}

// Select All and Cancel over a list of which a third is executed and two are GTC orders
// the user keeps: every other active order is canceled, and one message names the
// refused ones, a line per reason with the count and the first ids.
TEST_F(OrderManagerStore, CancelOverRowsSomeNotActiveSendsEveryActiveOneAndNamesTheOthersOnce)
{
    OpenEmpty();
    const int count = 45;
    std::set<uint32_t> inactive, gtc;
    for (uint32_t id = 8000; id < 8000 + count; ++id) {
        itemOrder o = Order(id);
        // Of the ids 8000 to 8044, 8001, 8004 and so on to 8043 are executed, which makes 15.
        // Neither 8002 nor 8003 is a multiple of three, so both become GTC orders. That leaves 28
        // to cancel.
        if (id % 3 == 0) {
            o.status = kFilledBuy;
            o.lvsqty = 0;
            inactive.insert(id);
        } else if (id == 8002 || id == 8003) {
            o.tmforce = kGtc;
            gtc.insert(id);
        }
        Store(o);
    }
    Filter();
    // Taken from the grid because both the sending and the ids named in the message follow the row
    // order.
    std::vector<uint32_t> rows = RowIds();
    std::vector<Bytes> expected;
    std::vector<std::string> inactiveIds, gtcIds;
    for (uint32_t id : rows) {
        if (inactive.count(id))
            inactiveIds.push_back(std::to_string(id));
        else if (gtc.count(id))
            gtcIds.push_back(std::to_string(id));
        else
            expected.push_back(CancelBytes(id));
    }
    ASSERT_EQ(inactiveIds.size(), 15u);
    ASSERT_EQ(gtcIds.size(), 2u);
    std::string listed;
    // Ten ids are named per reason; for more than that the message goes on with "...". The two GTC
    // orders are below the limit and are named in full.
    for (size_t i = 0; i < 10; ++i)
        listed += inactiveIds[i] + ", ";
    Grid().SelectAllCells();
    notify.Clear();
    notify.Script({PromptAnswer::Ok, PromptAnswer::No});
    QTest::mouseClick(view->Button(viewAdmOrders::kCancel), Qt::LeftButton);
    EXPECT_EQ(notify.Texts(), (std::vector<std::string>{
                                  "45 orders will be canceled. Continue?", GtcQuestion(2),
                                  "15 orders are not active (" + listed + "...)!\n2 GTC orders can't be canceled here (" +
                                      gtcIds[0] + ", " + gtcIds[1] + ")."}));
    EXPECT_EQ(WaitForActions(expected.size()), expected);
    // Sends the marker behind the expected cancels, so a late request for one of the refused
    // orders would be noticed.
    ExpectNothingSent(expected);
}

// The connection lost, or a logout asked, while a confirmed cancel still runs: what was
// not handed to the connection is dropped, and the user is told how many.
class OrderManagerCut : public OrderManagerStore
{
protected:
    // Starts a cancel too long for one batch, then calls cut and compares the message with the
    // number of requests that had not gone out.
    void CutDuringALongCancel(const std::function<void()>& cut)
    {
        OpenEmpty();
        const int count = 2000;
        for (uint32_t id = 8000; id < 8000 + count; ++id)
            Store(Order(id));
        Filter();
        Grid().SelectAllCells();
        notify.Clear();
        notify.Script({PromptAnswer::Ok});
        QTest::mouseClick(view->Button(viewAdmOrders::kCancel), Qt::LeftButton);
        // Read directly after the click and before the event loop turns again. The next batch goes
        // out on such a turn, so the count is still exact when cut() runs.
        const size_t waiting = OrderRequestBatches().Waiting();
        ASSERT_GT(waiting, 0u);
        cut();
        ASSERT_TRUE(QTest::qWaitFor([&] { return notify.Texts().size() >= 2; }, kTestWaitMs));
        EXPECT_EQ(notify.Texts(), (std::vector<std::string>{"2000 orders will be canceled. Continue?",
                                                             BatchedCommand::NotSentText(waiting)}));
        // The rest is dropped and not kept for the next connection, so a later logon does not send
        // cancels from before.
        EXPECT_EQ(OrderRequestBatches().Waiting(), 0u);
    }
};

TEST_F(OrderManagerCut, ALostConnectionSaysHowManyConfirmedCancelsWereNotSent)
{
    CutDuringALongCancel([] { g_OrderServer.Disconnect(); });
}

// A logout the user asks for must report the unsent cancels just as a lost connection does, with
// the same text and count.
TEST_F(OrderManagerCut, ALogoutSaysHowManyConfirmedCancelsWereNotSent)
{
    CutDuringALongCancel([] { g_OrderServer.Logout(); });
}

} // namespace
