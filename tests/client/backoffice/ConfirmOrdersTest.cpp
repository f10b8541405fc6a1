// The order confirmation screen against the test servers: which orders it lists and
// how their changes and events reach the rows, who may act, the requests Confirm,
// Close and Change Route send, and what the screen keeps of its window.
#include "client/backoffice/confirm/ConfirmOrderColumns.h"
#include "client/backoffice/confirm/dlgChangeRoute.h"
#include "client/backoffice/confirm/frmAdmConfirmOrders.h"
#include "client/backoffice/confirm/viewAdmConfirmOrders.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenManager.h"
#include "client/shell/frame/LayoutBytes.h"
#include "core/DBHelper.h"
#include "core/ScreenLayoutFile.h"
#include "records/StatusText.h"
#include "records/itemOrder.h"
#include "records/itemOrderEvent.h"
#include "records/itemTrader.h"
#include "tests/client/GridCellColours.h"
#include "tests/client/SeedLogonFixture.h"
#include "tests/support/TestWait.h"
#include "tools/testserver/PeerPacket.h"
#include "ui/grid/CGridCtrl.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace confirmcol = confirmorders;
using testpeer::Bytes;
using testpeer::PacketWriter;

// Bob's IBM sale the demo server holds from the start.
constexpr uint32_t kHeldOrder = 3016;
// Drives the order confirmation screen with orders stored directly in the client and with one the
// demo server holds, and checks the rows, the messages and the requests that arrive. Tests open
// the screen through Open, OpenWithHeldOrder or OpenEmpty. The action handlers work on the focus
// row, so Focus comes before them. Store and Tell play the server's part for changes and events,
// while Actions and WaitForActions read what was really sent. Rows are known by the order id kept
// as item data, because the text of the id column may turn into a state such as "Modified".
constexpr uint32_t kWaitingBuy = itemOrder::kOpen | itemOrder::kBuy | itemOrder::kConfirming;

Bytes ConfirmBytes(uint32_t id) { return PacketWriter::Order(1020).U8(10).U32(id).Done(); }
// The number after the id is 0 though the held order has 300 shares: a close names no quantity.
Bytes CloseBytes(uint32_t id) { return PacketWriter::Order(1020).U8(4).U32(id).I32(0).Done(); }
Bytes RouteBytes(uint32_t id, const char* route) { return PacketWriter::Order(1020).U8(1).U32(id).Str(route).Done(); }

class ConfirmOrders : public SeedLogonFixture
{
protected:
    // Orders are kept in a store outside the fixture; those left behind could be listed by the
    // next test's screen.
    void TearDown() override
    {
        DeleteAllOrders();
        SeedLogonFixture::TearDown();
    }

    // Also opens the screen again after CloseScreen, so frame and view are looked up anew each
    // time. Single finds the screen the command opened and gives null if there is none.
    void OpenScreen()
    {
        theApp.OnCommand(33214);
        const ScreenDef& def = *FindScreenByClass("frmAdmConfirmOrders");
        frame = dynamic_cast<frmAdmConfirmOrders*>(theApp.Screens()->Single(def));
        // A plain trader is refused the command; a screen layout can still open it.
        if (!frame)
            frame = dynamic_cast<frmAdmConfirmOrders*>(theApp.Screens()->Create(def));
        ASSERT_NE(frame, nullptr);
        view = frame->Confirmations();
        ASSERT_TRUE(view->IsSetUp());
    }

    void Open(const char* user, const char* password)
    {
        LogOn(user, password);
        OpenScreen();
    }

    // The administrator with bob's held order listed.
    void OpenWithHeldOrder()
    {
        LogOn("ann", "ann1");
        // The order must be stored before the screen is created, so that its row is there without
        // a further wait.
        ASSERT_TRUE(QTest::qWaitFor([] { return FindOrder(kHeldOrder) != nullptr; }, kTestWaitMs));
        OpenScreen();
        ASSERT_EQ(view->RowOf(kHeldOrder), 1);
    }

    // The administrator with an empty store, for orders stored by the test.
    void OpenEmpty()
    {
        // The held order is awaited first; otherwise it could arrive in the middle of a test.
        // Deleting the orders leaves their rows in the grid, so OnFilter has to rebuild the list
        // down to its header.
        OpenWithHeldOrder();
        DeleteAllOrders();
        view->OnFilter();
        ASSERT_EQ(Grid().GetRowCount(), 1);
    }

    // Closing also writes the window's settings. The screen may go a little later than the close
    // call, hence the wait, and the pointers are reset because what they pointed to is gone.
    void CloseScreen()
    {
        frame->SubWindow()->close();
        ASSERT_TRUE(QTest::qWaitFor(
            [] { return theApp.Screens()->Single(*FindScreenByClass("frmAdmConfirmOrders")) == nullptr; }, kTestWaitMs));
        frame = nullptr;
        view = nullptr;
    }

    CGridCtrl& Grid() const { return *view->Grid(); }

    // ASSERT cannot be used in a function that returns a value, so a missing control is reported
    // here and the null still reaches the caller.
    template <class W>
    W* Control(const char* id) const
    {
        auto* widget = view->findChild<W*>(QString::fromLatin1(id));
        EXPECT_NE(widget, nullptr) << id;
        return widget;
    }

    void Focus(uint32_t id)
    {
        const int row = view->RowOf(id);
        ASSERT_GT(row, 0) << id;
        Grid().SetFocusCell(row, confirmcol::kSymbol);
    }

    std::vector<uint32_t> RowIds() const
    {
        std::vector<uint32_t> ids;
        for (int row = 1; row < Grid().GetRowCount(); ++row)
            ids.push_back(static_cast<uint32_t>(Grid().GetItemData(row, 0)));
        return ids;
    }

    // The confirm, close and route change requests the server received, in order.
    std::vector<Bytes> Actions() const
    {
        std::vector<Bytes> found;
        for (const testpeer::PeerPacket& packet : order->Peer().PacketsWithCode(1020)) {
            // The sub-code follows the four-byte head; -1 stands for a packet too short to have
            // one. Other sub-codes of 1020 do not count as actions.
            const int sub = packet.bytes.size() > 4 ? packet.bytes[4] : -1;
            if (sub == 1 || sub == 4 || sub == 10)
                found.push_back(packet.bytes);
        }
        return found;
    }

    // Waits for at least `count` requests and then returns the whole list, so one too many shows
    // up in the caller's comparison. With 0 it does not wait.
    std::vector<Bytes> WaitForActions(size_t count) const
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return Actions().size() >= count; }, kTestWaitMs));
        return Actions();
    }

    // A waiting buy that the tests alter as needed. Its owner, account and branch matter to the
    // filters: account 1001 is ALC01, while an order of bob's has trader 102, account 2001 and
    // branch 2.
    static itemOrder Order(uint32_t id)
    {
        itemOrder o;
        o.orderid = id;
        o.trid = o.entrid = 101;
        o.accid = 1001;
        o.brid = 1;
        CopyText(o.route, "ARCA");
        CopyText(o.secsym, "IBM");
        o.status = kWaitingBuy;
        o.qty = o.lvsqty = 100;
        o.price = 10;
        return o;
    }

    // The mask names the changed fields, and the view rewrites a listed row's columns by it. The
    // default marks all of them, as for a new order.
    static void Store(const itemOrder& o, uint32_t mask = 0xFFFFFFFF) { UpdateOrder(o, mask); }

    // The event is a local that lives for the Notify call alone; the order record itself is not
    // touched.
    static void Tell(uint32_t id, int code)
    {
        itemOrderEvent event;
        event.orderid = id;
        event.flags = static_cast<uint32_t>(code);
        event.Notify();
    }

    frmAdmConfirmOrders* frame = nullptr;
    viewAdmConfirmOrders* view = nullptr;
};

// Plain functions for the tables (a pointer to a member of the view made from the
// fixture misleads GCC's vptr check).
void PressConfirm(viewAdmConfirmOrders& view) { view.OnConfirm(); }
void PressCloseOrder(viewAdmConfirmOrders& view) { view.OnCloseOrder(); }
void PressChangeRoute(viewAdmConfirmOrders& view) { view.OnChangeRoute(); }

TEST_F(ConfirmOrders, TheHeldOrderIsListedWithEveryColumnInItsSidesColour)
{
    OpenWithHeldOrder();
    const char* titles[] = {"", "Time", "Branch", "Trader", "Symbol", "B/S", "Qty", "Price", "L/M", "Route", "Broker",
                            "TIF", "Acct #"};
    // Checked first, because the loop below indexes `titles` up to kCount.
    ASSERT_EQ(Grid().GetColumnCount(), confirmcol::kCount);
    for (int col = 0; col < confirmcol::kCount; ++col)
        EXPECT_EQ(Grid().GetItemText(0, col), titles[col]);
    const struct
    {
        int col;
        const char* text;
    } cells[] = {
        {confirmcol::kId, "3016"},   {confirmcol::kBranch, "LA"}, {confirmcol::kTrader, "bob"},  {confirmcol::kSymbol, "IBM"},
        {confirmcol::kSide, "S"},    {confirmcol::kQty, "300"},   {confirmcol::kPrice, "141"},   {confirmcol::kType, "L"},
        {confirmcol::kRoute, "ARCA"}, {confirmcol::kTif, "DAY"},  {confirmcol::kAccount, "BOB01"},
    };
    for (const auto& c : cells)
        EXPECT_EQ(Grid().GetItemText(1, c.col), c.text) << c.col;
    // A sale is written in dark red across the whole row; the next test expects dark blue for a
    // buy.
    for (int col = 0; col < confirmcol::kCount; ++col)
        EXPECT_EQ(CellTextColour(Grid(), 1, col), RGB(128, 0, 0)) << col;
    for (int id : {1735, 1169, 1737, 1156, 1311, 1312, 1369})
        EXPECT_TRUE(view->Button(id)->isEnabled()) << id;
    // Nor the family's Export To CSV and Statistic.
    EXPECT_EQ(view->Button(2059), nullptr);
    EXPECT_EQ(view->Button(1370), nullptr); // Statistic
    EXPECT_EQ(ComboTexts(Control<QComboBox>("1337")), (QStringList{"Both", "Real", "Training"}));
}

TEST_F(ConfirmOrders, AnOrderTurningConfirmingEntersOnTopAndAChangeRewritesOnlyItsColumns)
{
    OpenEmpty();
    itemOrder first = Order(901);
    // Open but without kConfirming, so it gets no row; setting that bit is what brings it in.
    first.status = itemOrder::kOpen | itemOrder::kAccepted | itemOrder::kBuy;
    Store(first);
    EXPECT_EQ(Grid().GetRowCount(), 1) << "not waiting for confirmation";
    first.status = kWaitingBuy;
    Store(first, itemOrder::kBitStatus);
    // 902 is stored later and goes above 901, which moves to row 2. Such a shift is why the index
    // is then compared with the grid.
    Store(Order(902));
    EXPECT_EQ(RowIds(), (std::vector<uint32_t>{902, 901}));
    EXPECT_TRUE(view->IndexAgreesWithGrid());
    // The status change alone brought every column of the new row.
    for (int col : {confirmcol::kTrader, confirmcol::kSymbol, confirmcol::kQty, confirmcol::kRoute, confirmcol::kAccount})
        EXPECT_FALSE(Grid().GetItemText(2, col).isEmpty()) << col;
    EXPECT_EQ(CellTextColour(Grid(), 2, confirmcol::kQty), RGB(0, 0, 128));

    const struct
    {
        const char* name;
        uint32_t mask;
        std::function<void(itemOrder&)> change;
        std::set<int> columns;
    } cases[] = {
        {"shares", itemOrder::kBitQty, [](itemOrder& o) { o.qty = 700; }, {confirmcol::kQty}},
        {"status", itemOrder::kBitStatus, [](itemOrder& o) { o.status |= itemOrder::kMarket; }, {confirmcol::kSide, confirmcol::kType}},
        {"route", itemOrder::kBitRoute, [](itemOrder& o) { CopyText(o.route, "INET"); }, {confirmcol::kRoute}},
        {"account", itemOrder::kBitAccount, [](itemOrder& o) { o.accid = 1002; }, {confirmcol::kAccount}},
        {"leaves: no column", itemOrder::kBitLeaves, [](itemOrder& o) { o.lvsqty = 5; }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The marker text shows which cells are written: a column the change touches loses "hand",
        // the others keep it. New shares, for instance, may rewrite kQty alone, while the status
        // feeds both the side and the type. Column 0 is not marked.
        for (int col = 1; col < confirmcol::kCount; ++col)
            Grid().SetItemText(1, col, QStringLiteral("hand"));
        // Starts from the stored record, so the changes of earlier cases stay and one field
        // differs.
        itemOrder changed = *FindOrder(902);
        c.change(changed);
        Store(changed, c.mask);
        ASSERT_EQ(view->RowOf(902), 1);
        for (int col = 1; col < confirmcol::kCount; ++col)
            EXPECT_EQ(Grid().GetItemText(1, col) == "hand", !c.columns.count(col)) << col;
    }
    // An order that stops waiting keeps its row as it was.
    itemOrder done = *FindOrder(902);
    done.status &= ~itemOrder::kConfirming;
    Store(done, itemOrder::kBitStatus);
    EXPECT_EQ(view->RowOf(902), 1);
    // The last case touched no column, so "hand" still stood here, and its survival shows that
    // this status change did not rewrite the side.
    EXPECT_EQ(Grid().GetItemText(1, confirmcol::kSide), "hand");
}

TEST_F(ConfirmOrders, EventsOfAListedOrderMarkOrRemoveItsRow)
{
    OpenEmpty();
    // The order of the cases matters: 14 expects the route that 13 brought, and 11 comes last
    // because it removes the row. Events 10 and 2 leave the id and the route as they are.
    const struct
    {
        int code;
        const char* id;   // column 0 afterwards; null: the row is gone
        const char* route;
    } cases[] = {
        {10, "901", "ARCA"},       {2, "901", "ARCA"},       {12, "ConfirmRej", "ARCA"},
        {13, "Modified", "INET"},  {14, "ModifyRej", "INET"}, {11, nullptr, nullptr},
    };
    Store(Order(901));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Put back each time, so that a text left by the case before cannot pass for this one's.
        Grid().SetItemText(1, confirmcol::kId, QStringLiteral("901"));
        // The record changes quietly: only the event shows the new route.
        if (c.code == 13)
            CopyText(FindOrder(901)->route, "INET");
        Tell(901, c.code);
        if (!c.id) {
            EXPECT_EQ(view->RowOf(901), -1);
            EXPECT_TRUE(view->IndexAgreesWithGrid());
            continue;
        }
        EXPECT_EQ(Grid().GetItemText(1, confirmcol::kId), c.id);
        EXPECT_EQ(Grid().GetItemText(1, confirmcol::kRoute), c.route);
    }
    // Events of an order without a row, or unknown, change nothing.
    Tell(901, 12);
    Tell(999, 11);
    EXPECT_EQ(Grid().GetRowCount(), 1);
}

TEST_F(ConfirmOrders, FilterRules)
{
    OpenEmpty();
    // Orders 2 to 6 each depart from the plain order 1 in one respect, order 3 by being bob's, so
    // a filter's result tells what it picked out. Order 6 is not open and appears in no result.
    const auto make = [](uint32_t id, std::function<void(itemOrder&)> edit) {
        itemOrder o = Order(id);
        edit(o);
        Store(o);
    };
    make(1, [](itemOrder&) {});
    make(2, [](itemOrder& o) { o.status |= itemOrder::kCFD; });
    make(3, [](itemOrder& o) { o.trid = 102, o.accid = 2001, o.brid = 2; });
    make(4, [](itemOrder& o) { CopyText(o.secsym, "MSFT"); });
    make(5, [](itemOrder& o) { CopyText(o.route, "INET"); });
    make(6, [](itemOrder& o) { o.status &= ~itemOrder::kOpen; });
    // Indexes 1 and 2 are Real and Training, and kCFD is what makes order 2 a training one. " bob
    // " is found in spite of its blanks. The route case has to stay last: the checks after the
    // loop rely on the list it leaves, order 5 alone.
    const struct
    {
        const char* name;
        std::function<void(viewAdmConfirmOrders&)> set;
        std::set<uint32_t> ids;
    } cases[] = {
        {"nothing", [](viewAdmConfirmOrders&) {}, {1, 2, 3, 4, 5}},
        {"real", [](viewAdmConfirmOrders& v) { v.FilterPanel().RealTraining()->setCurrentIndex(1); }, {1, 3, 4, 5}},
        {"training", [](viewAdmConfirmOrders& v) { v.FilterPanel().RealTraining()->setCurrentIndex(2); }, {2}},
        {"trader", [](viewAdmConfirmOrders& v) { v.FilterPanel().Trader()->setText(" bob "); }, {3}},
        {"account", [](viewAdmConfirmOrders& v) { v.FilterPanel().Account()->setText("ALC01"); }, {1, 2, 4, 5}},
        {"branch", [](viewAdmConfirmOrders& v) { ManagerFilterPanel::SelectByPrefix(*v.FilterPanel().Branch(), "LA"); },
         {3}},
        {"in house", [](viewAdmConfirmOrders& v) { ManagerFilterPanel::SelectByPrefix(*v.FilterPanel().Branch(), "In"); },
         {}},
        {"symbol", [](viewAdmConfirmOrders& v) { v.FilterPanel().Symbol()->setText("MSFT"); }, {4}},
        {"route", [](viewAdmConfirmOrders& v) { v.FilterPanel().Route()->setEditText("INET"); }, {5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clear comes first, or the conditions of earlier cases would add up.
        view->OnClear();
        c.set(*view);
        view->OnFilter();
        const std::vector<uint32_t> rows = RowIds();
        EXPECT_EQ(std::set<uint32_t>(rows.begin(), rows.end()), c.ids);
    }
    // A name that matches nothing says so and leaves the list as it was.
    const struct
    {
        const char* name;
        QLineEdit* (ManagerFilterPanel::*box)() const;
        const char* text;
    } refusals[] = {
        {"trader", &ManagerFilterPanel::Trader, "Trader Does Not Exist!"},
        {"account", &ManagerFilterPanel::Account, "Account is not exist!"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.name);
        view->OnClear();
        (view->FilterPanel().*r.box)()->setText("NOBODY");
        notify.Clear();
        view->OnFilter();
        EXPECT_EQ(notify.Texts(), std::vector<std::string>{r.text});
        EXPECT_EQ(RowIds(), (std::vector<uint32_t>{5}));
    }
    // Clear empties the fields without filtering again.
    view->OnClear();
    EXPECT_TRUE(view->FilterPanel().Symbol()->text().isEmpty());
    EXPECT_EQ(RowIds(), (std::vector<uint32_t>{5}));
}

TEST_F(ConfirmOrders, ConfirmSendsTheRequestAndTheRowStaysUntilTheServerConfirms)
{
    OpenWithHeldOrder();
    Focus(kHeldOrder);
    // Confirm asks nothing and leaves the row, which goes when event 11 comes back; Close, in
    // contrast, removes it at once.
    view->OnConfirm();
    EXPECT_EQ(view->RowOf(kHeldOrder), 1);
    EXPECT_EQ(WaitForActions(1), std::vector<Bytes>{ConfirmBytes(kHeldOrder)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->RowOf(kHeldOrder) < 0; }, kTestWaitMs));
    // The server tells event 11 (which removes the row) before the accepted order.
    EXPECT_TRUE(QTest::qWaitFor([] { return !FindOrder(kHeldOrder)->IsConfirming(); }, kTestWaitMs));
    EXPECT_TRUE(notify.Texts().empty());
}

TEST_F(ConfirmOrders, CloseAsksThenRemovesTheRowAtOnceAndCancelsAllShares)
{
    OpenWithHeldOrder();
    Focus(kHeldOrder);
    // The question spells out the order: id, side, symbol, shares, price and route.
    const std::string question = "Close this order 3016, S IBM 300 @141 ARCA?";
    notify.Script({PromptAnswer::Cancel});
    view->OnCloseOrder();
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{question});
    EXPECT_EQ(view->RowOf(kHeldOrder), 1);

    notify.Clear();
    notify.Script({PromptAnswer::Ok});
    view->OnCloseOrder();
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{question});
    EXPECT_EQ(view->RowOf(kHeldOrder), -1);
    // Exactly one request after both rounds: the cancelled one sent nothing.
    EXPECT_EQ(WaitForActions(1), std::vector<Bytes>{CloseBytes(kHeldOrder)});
    ASSERT_TRUE(QTest::qWaitFor([] { return !FindOrder(kHeldOrder)->IsActive(); }, kTestWaitMs));
    EXPECT_EQ(Grid().GetRowCount(), 1);
}

TEST_F(ConfirmOrders, ChangeRouteSendsOnlyANewRouteAndConfirmsWhenAsked)
{
    OpenWithHeldOrder();
    // The cases build on each other and cannot be reordered: after the third the order's route is
    // INET, so the fourth picks the route it already has and adds just the confirmation.
    const struct
    {
        const char* name;
        const char* route; // null: none chosen, then Cancel Change
        bool andConfirm;
        std::vector<std::string> texts;
        std::vector<Bytes> sent; // all requests so far
    } cases[] = {
        {"nothing chosen", nullptr, false, {"Please select new route..."}, {}},
        {"the same route", "ARCA", false, {}, {}},
        {"a new route", "INET", false, {}, {RouteBytes(kHeldOrder, "INET")}},
        {"the same route, and confirm", "INET", true, {},
         {RouteBytes(kHeldOrder, "INET"), ConfirmBytes(kHeldOrder)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        notify.Clear();
        Focus(kHeldOrder);
        QString current;
        // OnChangeRoute does not return until the dialog closes, so the code that works the dialog
        // is set up before the call. It refers to locals of this round, which are still alive
        // then.
        WhenShown<dlgChangeRoute>([&](dlgChangeRoute& dialog) {
            current = dialog.findChild<QLineEdit*>(QStringLiteral("1738"))->text();
            auto* routes = dialog.findChild<QComboBox*>(QStringLiteral("1739"));
            if (!c.route) {
                // With nothing chosen the dialog complains and stays open; reject is what closes
                // it and lets OnChangeRoute return.
                dialog.OnChangeOnly();
                dialog.reject();
                return;
            }
            // A route that is not offered makes findText give -1, which selects nothing.
            routes->setCurrentIndex(routes->findText(QLatin1String(c.route)));
            c.andConfirm ? dialog.OnChangeAndConfirm() : dialog.OnChangeOnly();
        });
        view->OnChangeRoute();
        EXPECT_EQ(notify.Texts(), c.texts);
        EXPECT_EQ(WaitForActions(c.sent.size()), c.sent);
        // The client's record takes the new route at once; the row says "Modified" when the
        // server's event has come.
        if (c.route && std::string(c.route) == "INET" && !c.andConfirm) {
            EXPECT_EQ(current, "ARCA");
            EXPECT_EQ(TextOf(FindOrder(kHeldOrder)->route), "INET");
            ASSERT_TRUE(QTest::qWaitFor([&] { return Grid().GetItemText(1, confirmcol::kId) == "Modified"; }, kTestWaitMs));
            EXPECT_EQ(Grid().GetItemText(1, confirmcol::kRoute), "INET");
        }
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->RowOf(kHeldOrder) < 0; }, kTestWaitMs));
}

TEST_F(ConfirmOrders, TheNewRouteListOffersTheRoutesOfTheOrdersOwnKind)
{
    OpenEmpty();
    // The demo's regular table has equity routes ARCA and INET and option route ARCA.
    char optionRoute[] = "O:OPRA,,LIMIT:DAY,NONE;";
    // The length leaves out the closing null that sizeof counts. Parse adds to the table rather
    // than replacing it: the option order below is still offered ARCA.
    GetClientConfig().GetRouteCfg(0).Parse(optionRoute, static_cast<int>(sizeof optionRoute - 1));
    itemOrder option = Order(902);
    // This symbol makes the order an option, so INET, an equity route, is not offered to it, while
    // OPRA is.
    CopyText(option.secsym, "+IBM\\24A19\\150");
    Store(Order(901));
    Store(option);
    const struct
    {
        uint32_t id;
        QStringList offered;
    } cases[] = {
        {901, {"ARCA", "INET"}},
        {902, {"ARCA", "OPRA"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        Focus(c.id);
        QStringList offered;
        WhenShown<dlgChangeRoute>([&](dlgChangeRoute& dialog) {
            offered = ComboTexts(dialog.findChild<QComboBox*>(QStringLiteral("1739")));
            dialog.reject();
        });
        view->OnChangeRoute();
        EXPECT_EQ(offered, c.offered);
    }
}

TEST_F(ConfirmOrders, APlainTraderMayNotActAndTheHandlersSaySo)
{
    Open("alice", "alice1");
    EXPECT_FALSE(view->Button(1735)->isEnabled());
    EXPECT_FALSE(view->Button(1169)->isEnabled());
    EXPECT_TRUE(view->Button(1737)->isEnabled());
    Store(Order(901));
    ASSERT_EQ(view->RowOf(901), 1);
    Focus(901);
    // The handlers are called directly, since a click on a disabled button would not reach them.
    const struct
    {
        const char* name;
        void (*run)(viewAdmConfirmOrders&);
        const char* text;
    } cases[] = {
        {"Confirm", PressConfirm, "Only Admin can CONFIRM this order!"},
        {"Close", PressCloseOrder, "Only Admin can cancel/close this order!"},
        {"Change Route", PressChangeRoute, "Only Admin can cancel/close this order!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        notify.Clear();
        c.run(*view);
        EXPECT_EQ(notify.Texts(), std::vector<std::string>{c.text});
    }
    EXPECT_EQ(view->RowOf(901), 1);
    EXPECT_TRUE(Actions().empty());
}

TEST_F(ConfirmOrders, TheServerHoldsAConfirmTradersLargeOrdersOnly)
{
    Open("alice", "alice1");
    // The limit lies between the two: 3999 shares go straight through and 4000 wait for
    // confirmation.
    const struct
    {
        int32_t qty;
        bool waits;
    } cases[] = {{3999, false}, {4000, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.qty);
        // Id 0, because the server assigns the id. The stored order is therefore found by its
        // quantity, which differs between the cases.
        itemOrder o = Order(0);
        o.qty = c.qty;
        // Replaces kWaitingBuy: whether the order waits is for the server to decide.
        o.status = itemOrder::kBuy;
        o.SetTIFText("DAY"); // a day order rests; the default 0 is immediate-or-cancel
        const int before = GetOrderCount();
        ASSERT_EQ(o.SendNew(), 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return GetOrderCount() > before; }, kTestWaitMs));
        const itemOrder* stored = nullptr;
        ForEachOrder([&](itemOrder& each) {
            if (each.qty == c.qty)
                stored = &each;
        });
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->IsConfirming(), c.waits);
        EXPECT_TRUE(stored->IsActive());
        EXPECT_EQ(view->RowOf(stored->orderid) > 0, c.waits);
    }
}

TEST_F(ConfirmOrders, ARowWhoseOrderIsGoneSaysSo)
{
    OpenEmpty();
    Store(Order(901));
    Focus(901);
    // The rows outlive their orders, which is the state wanted here: the handlers get the id from
    // the row and find no record for it.
    DeleteAllOrders();
    for (auto run : {PressConfirm, PressCloseOrder, PressChangeRoute}) {
        notify.Clear();
        run(*view);
        EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Cannot find this order(901)!"});
    }
    // No focus row: nothing at all.
    Grid().SetFocusCell(-1, -1);
    notify.Clear();
    view->OnConfirm();
    EXPECT_TRUE(notify.Texts().empty());
}

TEST_F(ConfirmOrders, SortFlipsByTheFocusColumnAndFitNeedsARow)
{
    OpenEmpty();
    for (uint32_t id : {901, 902, 903}) {
        itemOrder o = Order(id);
        // 901 has 900 shares, 902 has 50 and 903 has 100. By number that gives 902, 903, 901 or
        // the reverse; compared as text, "100" would come before "50", and neither accepted order
        // would result.
        o.qty = static_cast<int32_t>(id == 902 ? 50 : id == 901 ? 900 : 100);
        Store(o);
    }
    Grid().SetFocusCell(1, confirmcol::kQty);
    view->OnSort();
    const std::vector<uint32_t> first = RowIds();
    view->OnSort();
    const std::vector<uint32_t> second = RowIds();
    EXPECT_EQ(std::vector<uint32_t>(first.rbegin(), first.rend()), second);
    // Either direction may come first; what counts is that the second sort turns it round.
    EXPECT_TRUE((first == std::vector<uint32_t>{902, 903, 901}) || (first == std::vector<uint32_t>{901, 903, 902}));
    EXPECT_TRUE(view->IndexAgreesWithGrid());
}

TEST_F(ConfirmOrders, TheWindowAndColumnWidthsComeBackFromTheSettings)
{
    OpenWithHeldOrder();
    frame->SubWindow()->setGeometry(QRect(30, 40, 640, 430));
    for (int col = 0; col < confirmcol::kCount; ++col)
        Grid().SetColumnWidth(col, 40 + col);
    Grid().SetColumnWidth(2, 0); // hidden
    CloseScreen();
    DBHelper& db = DBHelper::GetInstance();
    // Top, bottom, left and right: 40, 40 + 430 = 470, 30 and 30 + 640 = 670.
    EXPECT_EQ(db.GetValue("CONFIRM", "POS"), "40, 470, 30, 670");
    EXPECT_EQ(db.GetValue("CONFIRM", "COL"), "40,41,0,43,44,45,46,47,48,49,50,51,52");
    // A negative stored width (the grid never holds one) comes back as a hidden column.
    db.SetValue("CONFIRM", "COL", "40,41,-5,43,44,45,46,47,48,49,50,51,52");

    OpenScreen();
    EXPECT_EQ(frame->SubWindow()->geometry(), QRect(30, 40, 640, 430));
    for (int col = 0; col < confirmcol::kCount; ++col)
        EXPECT_EQ(Grid().GetColumnWidth(col), col == 2 ? 0 : 40 + col) << col;

    // A width that is no whole number keeps the column's own width; the others are taken.
    CloseScreen();
    db.SetValue("CONFIRM", "COL", "");
    OpenScreen();
    const int own1 = Grid().GetColumnWidth(1);
    const int own3 = Grid().GetColumnWidth(3);
    CloseScreen();
    // "4l" ends in a letter and "1e2" is not written as a whole number, so columns 1 and 3 keep
    // their own widths. The text is set after the screen has closed, because closing writes the
    // current widths over it.
    db.SetValue("CONFIRM", "COL", "40,4l,0,1e2,44,45,46,47,48,49,50,51,52");
    OpenScreen();
    EXPECT_EQ(Grid().GetColumnWidth(0), 40);
    EXPECT_EQ(Grid().GetColumnWidth(1), own1);
    EXPECT_EQ(Grid().GetColumnWidth(3), own3);
    EXPECT_EQ(Grid().GetColumnWidth(4), 44);
}

TEST_F(ConfirmOrders, TheLayoutBlobIsRectangleAndWidthsReadAsFarAsItHoldsThem)
{
    OpenWithHeldOrder();
    frame->SubWindow()->setGeometry(QRect(10, 20, 500, 300));
    for (int col = 0; col < confirmcol::kCount; ++col)
        Grid().SetColumnWidth(col, 30 + col);
    std::vector<uint8_t> blob(screenfile::kRecordBufferSize);
    const int written = frame->SaveLayout(blob.data(), 0);
    // 16 bytes of rectangle, 4 for the column count, then 4 for each width: 20 + 4 * 13 = 72. The
    // width of column 5 thus starts at byte 40 and is 30 + 5 = 35.
    ASSERT_EQ(written, 20 + 4 * confirmcol::kCount);
    EXPECT_EQ(GetInt32LE(blob.data() + 16), confirmcol::kCount);
    EXPECT_EQ(GetInt32LE(blob.data() + 20 + 4 * 5), 35);
    const std::vector<uint8_t> saved(blob.begin(), blob.begin() + written);

    // `used` is the number of bytes LoadLayout reports as taken. Nine bytes are no rectangle and
    // give 0; twelve bytes after the count give three widths. A count of 40 takes 20 + 160 = 180
    // bytes, though just the grid's thirteen columns get a width and the rest is stepped over.
    const struct
    {
        const char* name;
        std::function<std::vector<uint8_t>()> make;
        int used;
        int widthsRead; // of the first columns
    } cases[] = {
        {"whole", [&] { return saved; }, written, confirmcol::kCount},
        {"rectangle only", [&] { return std::vector<uint8_t>(saved.begin(), saved.begin() + 16); }, 16, 0},
        {"too short for a rectangle", [&] { return std::vector<uint8_t>(saved.begin(), saved.begin() + 9); }, 0, 0},
        {"three widths of thirteen",
         [&] { return std::vector<uint8_t>(saved.begin(), saved.begin() + 20 + 12); }, 20 + 12, 3},
        {"more columns than the grid", [&] {
             std::vector<uint8_t> more = saved;
             PutInt32LE(more.data() + 16, 40);
             more.resize(20 + 4 * 40, 0);
             return more;
         }, 20 + 4 * 40, confirmcol::kCount},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The saved widths run from 30 to 42, so a column still at 7 was not read.
        for (int col = 0; col < confirmcol::kCount; ++col)
            Grid().SetColumnWidth(col, 7);
        const std::vector<uint8_t> bytes = c.make();
        EXPECT_EQ(frame->LoadLayout(bytes.data(), static_cast<int>(bytes.size())), c.used);
        for (int col = 0; col < confirmcol::kCount; ++col)
            EXPECT_EQ(Grid().GetColumnWidth(col), col < c.widthsRead ? 30 + col : 7) << col;
    }
    // Each case either restores this rectangle or leaves it alone.
    EXPECT_EQ(frame->SubWindow()->geometry(), QRect(10, 20, 500, 300));
}

} // namespace
