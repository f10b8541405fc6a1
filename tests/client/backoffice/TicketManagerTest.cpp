// The back-office ticket manager against the test servers: what Refresh asks for, byte
// for byte; the seed's tickets as the grid shows them after Filter; the filter rules;
// the commission net of its fee; and the statistic without training tickets and test
// symbols.
#include "client/backoffice/tickets/ViewAdmTickets.h"
#include "client/backoffice/tickets/frmAdmTickets.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenManager.h"
#include "core/ClientConfig.h"
#include "records/IssueLists.h"
#include "records/itemTicket.h"
#include "records/itemTrader.h"
#include "tests/client/GridCellColours.h"
#include "tests/client/SeedLogonFixture.h"
#include "tests/support/TestWait.h"
#include "tools/testserver/PeerPacket.h"
#include "ui/grid/CGridCtrl.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

// A namespace of its own: unity batches put other tests beside it.
namespace ticketmanagertest {
namespace {

using testpeer::Bytes;
using Ids = std::vector<uint32_t>;
using Col = ViewAdmTickets::Column;

constexpr int kFilter = 1156, kSort = 1311, kStatistic = 1370;
// Expected text colours of a whole row: dark blue for the buying types B and BC, dark red for the
// selling types S and SS.
constexpr COLORREF kBuyColour = RGB(0, 0, 128), kSellColour = RGB(128, 0, 0);
// Bit 21 of a ticket's status. With it set, the Comm. cell shows the stored commission as it
// stands, without taking the fee off.
constexpr uint32_t kFeeExcluded = 1u << 21;

// The seed's tickets with shares, in the order the server sends them (8006 has none).
const Ids kFirmTickets = {8001, 8002, 8003, 8004, 8005, 8007, 8008, 8009, 8010, 8011, 8012, 8013, 8014, 8015};

// The usual path of a test is Open, then Refresh to fill the client's ticket store, then
// Press(kFilter) to copy matching tickets into the grid. The store and the grid are separate, so a
// test that skips the last step sees just the header row.
class TicketManager : public SeedLogonFixture
{
protected:
    // The store is reached through free functions and not owned by the fixture, so tickets left in
    // it would reach the next test's counts and rows. They go before the base fixture takes the
    // session down.
    void TearDown() override
    {
        DeleteAllTicketsAndIndex();
        SeedLogonFixture::TearDown();
    }

    // Logs on, opens the screen by its command and looks the frame up among the open screens. The
    // checks run in the order frame, view, set up, because each relies on the one before. An
    // ASSERT here leaves Open itself, not the test that called it.
    void Open(const char* user, const char* password)
    {
        LogOn(user, password);
        theApp.OnCommand(32807);
        frame = dynamic_cast<frmAdmTickets*>(theApp.Screens()->Single(*FindScreenByClass("frmAdmTickets")));
        ASSERT_NE(frame, nullptr);
        view = frame->Tickets();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->IsSetUp());
    }

    // Refresh, and the server's answers in: the tickets and then the untradable list,
    // which the server sends after them.
    void Refresh(size_t storedTickets)
    {
        // The answers arrive through the event loop, which qWaitFor keeps running. The ticket
        // count alone would not do, since the untradable list comes later; XBADQ in that list
        // marks the end of both. The count is of stored tickets, not of rows: ann waits for 15
        // though Filter can list 14.
        QTest::mouseClick(view->Button(ViewAdmTickets::kRefreshId), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return GetTicketCount() == static_cast<int>(storedTickets) &&
                       GetIssueLists().IsUntradable("XBADQ");
            },
            kTestWaitMs));
    }

    CGridCtrl& Grid() const { return *view->Grid(); }
    void Press(int id) { QTest::mouseClick(view->Button(id), Qt::LeftButton); }

    // Finds a control by object name, which is its numeric id written as text. The check is an
    // EXPECT because ASSERT macros need a function returning void; a missing control is therefore
    // reported here and still handed back as null.
    template <class W>
    W* Control(const char* id) const
    {
        auto* widget = view->findChild<W*>(QString::fromLatin1(id));
        EXPECT_NE(widget, nullptr) << id;
        return widget;
    }

    // Ticket ids in grid order. Row 0 is the header, so reading starts at 1, and the id comes from
    // the item data of column 0, not from its text.
    Ids RowIds() const
    {
        Ids ids;
        for (int row = 1; row < Grid().GetRowCount(); ++row)
            ids.push_back(static_cast<uint32_t>(Grid().GetItemData(row, 0)));
        return ids;
    }

    // The listed tickets whatever their order (Filter walks the store in its own order).
    Ids ListedIds() const
    {
        Ids ids = RowIds();
        // Expected id lists must be written in ascending order to compare equal with this result.
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // A ticket straight into the client's store, as the reader stores it.
    static void Store(const itemTicket& ticket)
    {
        // Notify goes to the ticket UpdateTicket hands back, not to the caller's copy, and is
        // skipped when it hands back null.
        if (itemTicket* stored = UpdateTicket(ticket, 0xFFFFFFFF))
            stored->Notify(0xFFFFFFFF);
    }

    // Both stay null until a test opens the screen. The fixture just borrows them and does not
    // delete them.
    frmAdmTickets* frame = nullptr;
    ViewAdmTickets* view = nullptr;
};

// One user's expectations. stored and rows differ by ticket 8006, which has no shares: 15 against
// 14 for ann, 7 against 6 for mark.
struct RefreshCase
{
    const char* user;
    const char* password;
    Bytes tickets;  // the 1022 request
    size_t stored;  // the branch's seed tickets, the one without shares included
    Ids rows;
};

class TicketRefresh : public TicketManager, public ::testing::WithParamInterface<RefreshCase>
{
};

TEST_P(TicketRefresh, AsksForTheUsersBranchAndTheUntradableListAndShowsTheTicketsOnlyAfterFilter)
{
    const RefreshCase& c = GetParam();
    Open(c.user, c.password);
    // A symbol planted before the refresh. Its absence afterwards shows that the server's answer
    // replaces the untradable list; an answer merely added to it would leave STALE there.
    GetIssueLists().AddUntradable("STALE");
    Refresh(c.stored);
    EXPECT_EQ(Grid().GetRowCount(), 1) << "Refresh empties the grid; the answer waits for Filter";
    EXPECT_FALSE(GetIssueLists().IsUntradable("STALE"));
    EXPECT_TRUE(GetIssueLists().IsUntradable("HALTD"));

    const std::vector<testpeer::PeerPacket> queries = order->Peer().PacketsWithCode(1022);
    // Exactly one request is allowed, so opening the screen must not send a ticket query of its
    // own. The ASSERT also guards the index on the next line.
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(queries[0].bytes, c.tickets) << testpeer::Hex(queries[0].bytes);
    const std::vector<testpeer::PeerPacket> lists = order->Peer().PacketsWithCode(2005);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].bytes, (Bytes{0x05, 0x00, 0xD5, 0x07, 0x01}));
    // Opening with no commission deals asked for all of them (a user whose logon brought
    // the firm's deals asks for none).
    const std::vector<testpeer::PeerPacket> deals = order->Peer().PacketsWithCode(1031);
    if (!deals.empty()) {
        EXPECT_EQ(deals[0].bytes, (Bytes{0x09, 0x00, 0x07, 0x04, 0x02, 0x00, 0x00, 0x00, 0x00}));
    }

    Press(kFilter);
    EXPECT_EQ(ListedIds(), c.rows);
    EXPECT_TRUE(view->IndexAgreesWithGrid());
}

// The two expected requests differ in a single byte, 0x00 for ann and 0x01 for mark. The last
// argument names each case after its user, so user names here must be unique and hold just
// characters that gtest accepts in a test name.
INSTANTIATE_TEST_SUITE_P(
    Users, TicketRefresh,
    ::testing::Values(
        RefreshCase{"ann", "ann1",
                    Bytes{0x0E, 0x00, 0xFE, 0x03, 0x02, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, 15,
                    kFirmTickets},
        RefreshCase{"mark", "mark1",
                    Bytes{0x0E, 0x00, 0xFE, 0x03, 0x02, 0x02, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00}, 7,
                    Ids{8001, 8002, 8003, 8004, 8005, 8007}}),
    [](const ::testing::TestParamInfo<RefreshCase>& info) { return std::string(info.param.user); });

TEST_F(TicketManager, OpensEmptyWithItsColumnsAndPanelAndNoAutomaticExport)
{
    Open("ann", "ann1");
    EXPECT_EQ(Grid().GetRowCount(), 1);
    // An ASSERT, because the loop below reads a header cell for every column up to kCount.
    ASSERT_EQ(Grid().GetColumnCount(), Col::kCount);
    QStringList headers;
    for (int col = 0; col < Col::kCount; ++col)
        headers << Grid().GetItemText(0, col);
    EXPECT_EQ(headers, (QStringList{" ", "Trader", "Account", "Branch", "TYPE", "Secsym", "QTY", "Price", "Route",
                                    "BKRSYM", "Comm.", "ECNFee", "E_date", "OrderID", "TradeID", "(+/-)Liquid",
                                    "AccType"}));
    // The combo entries are compared with their order and their empty entries, so adding, moving
    // or dropping a blank one fails here too.
    EXPECT_EQ(ComboTexts(Control<QComboBox>("1337")), (QStringList{"Both", "Real", "Training"}));
    EXPECT_EQ(ComboTexts(Control<QComboBox>("1034")), (QStringList{"", "Open", "Canceled"}));
    EXPECT_EQ(ComboTexts(Control<QComboBox>("1309")), (QStringList{"", "SOES", "SNET", "DOT", "", "ISLD", "ARCA",
                                                                   "REDI", "BRUT", "HRZG", "NITE", "", "KEP"}));
    EXPECT_TRUE(Control<QComboBox>("1035")->isEditable());
    for (int id : {ViewAdmTickets::kRefreshId, kFilter, kSort, 1312, 1369, kStatistic, 2059})
        EXPECT_NE(view->Button(id), nullptr) << id;
    const QPushButton* upload = view->Button(ViewAdmTickets::kCreateUploadId);
    ASSERT_NE(upload, nullptr);
    // isHidden reads the button's own hidden state, so the result does not hinge on whether the
    // window around it is on screen.
    EXPECT_TRUE(upload->isHidden()) << "the template keeps CreateUpload hidden";
    EXPECT_FALSE(upload->isEnabled());
    EXPECT_EQ(view->AutoExportBox(), nullptr);
    // A plain frame: no link colours, no twin, no layout record.
    EXPECT_FALSE(frame->IsListed());
    uint8_t blob[64] = {};
    EXPECT_EQ(frame->SaveLayout(blob, 0), 0);
}

TEST_F(TicketManager, FilterListsTicketsStoredBeforeTheScreenOpened)
{
    // LogOn is called directly instead of Open, because the ticket has to be in the store before
    // the command creates the view. This proves that Filter reads the store itself and does not
    // depend on the view having been there when a ticket arrived.
    LogOn("ann", "ann1");
    itemTicket early;
    early.ticketid = 880001;
    early.trid = 301;
    early.accid = 1004;
    early.brid = 1;
    // The quantity must not be 0, or the ticket would get no row.
    early.qty = 100;
    early.price = 10;
    Store(early);
    theApp.OnCommand(32807);
    frame = dynamic_cast<frmAdmTickets*>(theApp.Screens()->Single(*FindScreenByClass("frmAdmTickets")));
    ASSERT_NE(frame, nullptr);
    view = frame->Tickets();
    Press(kFilter);
    // Other tickets may be listed as well; the test asks just that this one is among them.
    const Ids ids = RowIds();
    EXPECT_NE(std::find(ids.begin(), ids.end(), 880001u), ids.end());
}

TEST_F(TicketManager, TheSeedsTicketsAsTheRowsShowThem)
{
    Open("ann", "ann1");
    Refresh(15);
    Press(kFilter);
    ASSERT_EQ(ListedIds(), kFirmTickets);
    EXPECT_EQ(view->RowOf(8006), -1) << "a ticket of 0 shares never gets a row";
    // Cells are compared as displayed text. Of the 17 columns, the id column is checked on its own
    // and the execution time is left out, which leaves 15 strings a row.
    const struct
    {
        uint32_t id;
        std::vector<const char*> cells; // columns 1 to 11, then 13 to 16
        COLORREF colour;
    } rows[] = {
        {8001,
         {"alice", "ALC01", "NY", "B", "IBM", "100", "140.25", "ARCA", "", "10", "1.5", "3101", "9101", "", "Marg"},
         kBuyColour},
        {8002, {"alice", "ALC02", "NY", "S", "AAPL", "200", "88.4", "INET", "", "8", "0.6", "0", "0", "200", "Cash"},
         kSellColour},
        {8003, {"mark", "DSK01", "NY", "B", "NOVA", "200", "10", "ARCA", "", "5", "1", "0", "0", "-200", "Marg"},
         kBuyColour},
        {8005, {"mark", "DSK01", "NY", "SS", "ZVZZT", "100", "10", "ARCA", "", "1", "0.2", "0", "0", "", "Marg"},
         kSellColour},
        {8007, {"alice", "ALC01", "NY", "BC", "DEMO", "300", "12.5", "ARCA", "", "6", "0.9", "0", "0", "", "Marg"},
         kBuyColour},
        {8008, {"bob", "BOB01", "LA", "B", "MSFT", "150", "100.5", "ARCA", "", "7.5", "1.2", "3012", "0", "", "Marg"},
         kBuyColour},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        // Rows are looked up by ticket id because Filter gives no promise about their order. The
        // result must be above 0: -1 means not listed, and 0 is the header.
        const int row = view->RowOf(r.id);
        ASSERT_GT(row, 0);
        EXPECT_EQ(Grid().GetItemText(row, Col::kId), QString::number(r.id));
        std::vector<std::string> cells;
        for (int col = Col::kTrader; col < Col::kCount; ++col)
            if (col != Col::kExecTime)
                cells.push_back(Grid().GetItemText(row, col).toStdString());
        EXPECT_EQ(cells, std::vector<std::string>(r.cells.begin(), r.cells.end()));
        // The time's exact text is not pinned down; it just has to be there.
        EXPECT_FALSE(Grid().GetItemText(row, Col::kExecTime).isEmpty());
        for (int col = 0; col < Col::kCount; ++col)
            EXPECT_EQ(CellTextColour(Grid(), row, col), r.colour) << col;
    }
}

TEST_F(TicketManager, FilterRules)
{
    Open("ann", "ann1");
    Refresh(15);
    // Returns a closure, so building the table below touches no control; the choice is made when
    // the case runs, after OnClear. findText matches the whole text and its case by default, hence
    // the full "LA:Los Angeles Office", and gives -1 when there is no such entry.
    const auto combo = [this](const char* id, const char* text) {
        return [this, id, text] {
            QComboBox* box = Control<QComboBox>(id);
            const int index = box->findText(QLatin1String(text));
            ASSERT_GE(index, 0) << text;
            box->setCurrentIndex(index);
        };
    };
    const auto edit = [this](const char* id, const char* text) {
        return [this, id, text] { Control<QLineEdit>(id)->setText(QLatin1String(text)); };
    };
    // The pairs add up to the full list of 14: Real 12 and Training 2, Open 13 and Canceled 1.
    // Criteria combine with "and": AAPL alone gives 8002 and 8010, with trader bob just 8010. In
    // House filters on branch 0 and finds nothing, unlike an unset branch, which lists all. INET
    // is typed in because the route combo has no such entry.
    const struct
    {
        const char* name;
        std::function<void()> set;
        Ids ids;
    } cases[] = {
        {"nothing set", [] {}, kFirmTickets},
        {"Real", combo("1337", "Real"), {8001, 8002, 8003, 8005, 8007, 8008, 8009, 8011, 8012, 8013, 8014, 8015}},
        {"Training", combo("1337", "Training"), {8004, 8010}},
        {"Open", combo("1034", "Open"),
         {8001, 8002, 8003, 8004, 8005, 8008, 8009, 8010, 8011, 8012, 8013, 8014, 8015}},
        {"Canceled", combo("1034", "Canceled"), {8007}},
        {"branch LA", combo("1035", "LA:Los Angeles Office"), {8008, 8009, 8010, 8013, 8014, 8015}},
        {"In House: branch 0", combo("1035", "In House"), {}},
        {"symbol", edit("1026", " AAPL "), {8002, 8010}},
        {"symbol case matters", edit("1026", "aapl"), {}},
        {"route", [this] { Control<QComboBox>("1309")->setEditText("INET"); }, {8002, 8009, 8010, 8013, 8014}},
        {"trader mark", edit("1138", "mark"), {8003, 8004, 8005}},
        {"account ALC01", edit("1139", "ALC01"), {8001, 8007}},
        {"trader and symbol", [&] { edit("1138", "bob")(), edit("1026", "AAPL")(); }, {8010}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case set; otherwise criteria would pile up from case to case.
        view->OnClear();
        c.set();
        // Emptied right before the press, so that any message found afterwards comes from this
        // Filter.
        notify.Clear();
        Press(kFilter);
        EXPECT_TRUE(notify.Texts().empty());
        EXPECT_EQ(ListedIds(), c.ids);
        EXPECT_TRUE(view->IndexAgreesWithGrid());
    }

    // A name the firm does not know: the message, and the grid and criteria as they were.
    const struct
    {
        const char* id;
        const char* text;
        const char* message;
    } refused[] = {
        {"1138", "nobody", "Trader Does Not Exist!"},
        {"1139", "NOPE01", "Account is not exist!"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.message);
        view->OnClear();
        // A valid filter first, giving two rows and a known criterion. Against these a refusal can
        // be told from a filter that ran with the unknown name and listed nothing.
        edit("1026", "MSFT")();
        Press(kFilter);
        ASSERT_EQ(ListedIds(), (Ids{8008, 8012}));
        edit(r.id, r.text)();
        notify.Clear();
        Press(kFilter);
        EXPECT_EQ(notify.Texts(), std::vector<std::string>{r.message});
        EXPECT_EQ(ListedIds(), (Ids{8008, 8012}));
        // The symbol stays in its field, but the criteria must also survive in the view, not be
        // wiped or half replaced by the refused press.
        EXPECT_EQ(view->Filter().symbol, "MSFT");
    }
}

TEST_F(TicketManager, CommissionIsShownWithoutItsFeeUnlessTheLogonOrTheTicketSaysItAlreadyIs)
{
    Open("ann", "ann1");
    ClientConfig& config = GetClientConfig();
    // The setting lives in the shared client configuration, so the logon's value is kept here and
    // put back at the end.
    const int32_t asLoggedOn = config.feeDisplayAll;
    // The shown value is commission minus fee, 10 - 1.5 = 8.5, unless either the logon switch or
    // the status bit says it is net already; one of them is enough. There is no floor at 0: 1 -
    // 1.5 shows as -0.5.
    const struct
    {
        const char* name;
        int32_t netOfFees; // the logon reply's switch
        uint32_t status;
        double commission, fee;
        const char* shown;
    } cases[] = {
        {"the fee taken off", 0, 0, 10, 1.5, "8.5"},
        {"the logon says commissions are net", 1, 0, 10, 1.5, "10"},
        {"the ticket says its commission excludes the fee", 0, kFeeExcluded, 10, 1.5, "10"},
        {"a fee beyond the commission shows what is left, below 0", 0, 0, 1, 1.5, "-0.5"},
    };
    // Counted up before use, giving 9501 to 9504. A fresh id makes each case a ticket of its own
    // instead of an update to the previous one, and keeps clear of the seed's 8001 to 8015.
    uint32_t id = 9500;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before Store and Filter, so the row is built under this case's setting.
        config.feeDisplayAll = c.netOfFees;
        itemTicket ticket;
        ticket.ticketid = ++id;
        ticket.accid = 1001;
        ticket.qty = 100;
        ticket.price = 10;
        ticket.status = 1u | itemTicket::kBuy | c.status;
        ticket.commission = c.commission;
        ticket.ecnFee = c.fee;
        Store(ticket);
        Press(kFilter);
        const int row = view->RowOf(id);
        ASSERT_GT(row, 0);
        EXPECT_EQ(Grid().GetItemText(row, Col::kCommission).toStdString(), c.shown);
        // The fee column shows the full fee in every case, whether or not it was taken off the
        // commission.
        EXPECT_EQ(Grid().GetItemText(row, Col::kEcnFee), QString::asprintf("%g", c.fee));
    }
    config.feeDisplayAll = asLoggedOn;
}

TEST_F(TicketManager, StatisticLeavesOutTrainingTicketsAndTestSymbols)
{
    Open("ann", "ann1");
    // With nothing listed the statistic is the count line alone, without the buy, sale and
    // difference lines.
    notify.Clear();
    Press(kStatistic);
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Number:0\r\n"});

    Refresh(15);
    Press(kFilter);
    notify.Clear();
    Press(kStatistic);
    // Rows 8004 and 8010 are training tickets, ZVZZT and TESTA test symbols.
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Number:14\r\n"
                                                       "buy:7,shr:1360,$amt:82685.000000\r\n"
                                                       "sale:3,shr:305,$amt:27793.000000\r\n"
                                                       "sale-buy:-54892.000000\r\n"});
}

// Guards against sorting these columns as text. Among the seed's prices, text order would give 10,
// 100.5, 12.5, 140.25, 88.4, which neither rises nor falls throughout as numbers.
TEST_F(TicketManager, QuantityPriceAndCommissionSortByTheirNumbers)
{
    Open("ann", "ann1");
    Refresh(15);
    Press(kFilter);
    for (int col : {Col::kQty, Col::kPrice, Col::kCommission}) {
        SCOPED_TRACE(col);
        // The sort button takes its column from the focused cell, so the focus has to be set
        // before the press.
        Grid().SetFocusCell(1, col);
        Press(kSort);
        std::vector<double> values;
        for (int row = 1; row < Grid().GetRowCount(); ++row)
            values.push_back(Grid().GetItemText(row, col).toDouble());
        // Either direction passes, because the test is about comparing numbers and not about which
        // way the first press sorts.
        EXPECT_TRUE(std::is_sorted(values.begin(), values.end()) || std::is_sorted(values.rbegin(), values.rend()));
        // Sorting moves rows, so the lookup from ticket id to row must have moved with them.
        EXPECT_TRUE(view->IndexAgreesWithGrid());
    }
}

} // namespace
} // namespace ticketmanagertest
