// The deal editor against the test servers: who may open it and change deals, the
// route grid with its own and inherited rows and its in-place edits, Commit and Delete
// byte for byte, the refusals, the test calculation and the deal notifier.
#include "client/backoffice/deals/DealRouteColumns.h"
#include "client/backoffice/deals/frmDealEdit.h"
#include "client/backoffice/deals/viewDeal.h"
#include "client/shell/ScreenManager.h"
#include "records/OrderRequest.h"
#include "records/StatusText.h"
#include "records/itemDeal.h"
#include "tests/client/ControlCuts.h"
#include "tests/client/SeedLogonFixture.h"
#include "tests/support/TestWait.h"
#include "tools/testserver/PeerPacket.h"
#include "ui/ColorRef.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/CInPlaceEdit.h"
#include "ui/grid/GridDefs.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using testpeer::Bytes;
using testpeer::PacketWriter;
using DealCmd = viewDeal::Command;
using namespace dealroutes;

// The backgrounds of the grid's cells: white for a value the deal has itself, grey for one that
// comes from its default deals.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(200, 200, 200);

// Builds an entry through SetFeeText, the values going in as text. The enable word is a whole
// number, so it is written as "1" and not as "1.000000". The others get the six decimals of
// std::to_string, so a value finer than 0.000001 would be lost here.
itemDealRoute Entry(const char* path, std::initializer_list<std::pair<int, double>> values)
{
    itemDealRoute entry;
    CopyText(entry.name, path);
    for (const auto& [kind, value] : values)
        entry.SetFeeText(kind, kind == kEnable ? std::to_string(static_cast<int>(value)) : std::to_string(value));
    return entry;
}

// Deals 0 (the root), 5 and 7 (whose default is 5), stored as the server's would be.
void StoreDeals()
{
    // Keeps the id a new record has, which is 0, the root of the default chains.
    itemDeal root;
    CopyText(root.name, "ROOT");
    root.AddRoute(Entry("ARCA", {{kPerTicket, 0.5}, {kEnable, 1}}), true);
    itemDeal base;
    base.id = 5;
    CopyText(base.name, "BASE");
    base.AddRoute(Entry("INET", {{kPerTicket, 0.3}, {kPerExecution, 0.1}}), true);
    base.AddRoute(Entry("EDGX", {{kOddLot, 2}}), true);
    itemDeal child;
    child.id = 7;
    child.defaultDeal = 5;
    CopyText(child.name, "CHILD");
    child.AddRoute(Entry("INET", {{kAddLiquidity, 0.002}}), true);
    for (const itemDeal* deal : {&root, &base, &child}) {
        // Takes the stored record if there is one and overwrites it whole, so the tests get these
        // values whatever was stored under the id before. Notify then tells the windows.
        itemDeal* stored = FindOrCreateDeal(deal->id);
        *stored = *deal;
        stored->Notify();
    }
}

// Runs the real client against the test servers. Open logs on, stores the deals and starts the
// screen; Show and Type then drive the view as a user would; DealRequests reads back what the
// server received. Messages to the user land in the fixture's notify, which goes on collecting
// through a whole test, so tests clear it before a step whose messages they compare.
class DealEdit : public SeedLogonFixture
{
protected:
    // A firm-level manager besides the demo firm's users.
    void AdjustSeed(testserver::Seed& seed) override
    {
        // The login and the link pushed below belong together through the trader id 501, so the
        // two must change together.
        testserver::SeedUser fay;
        fay.login = "fay";
        fay.password = "fay1";
        fay.role = "manager";
        fay.traderId = 501;
        fay.branchId = 0;
        fay.name = "Fay Firm";
        seed.users.push_back(fay);
        seed.links.push_back({501, 1001, 0x9, 0});
    }

    void TearDown() override
    {
        // The deal store is global and outlives a test, so it is emptied here; otherwise the next
        // test would find these deals in its lists.
        DeleteAllDeals();
        SeedLogonFixture::TearDown();
    }

    // Logs on and opens one more Deal Edit screen; null when refused.
    frmDealEdit* Open(const char* user = "ann", const char* password = "ann1")
    {
        // The order matters: the deals are stored before the command runs, so the screen finds
        // them when it opens. The test for deals that come late must therefore not use this
        // helper.
        LogOn(user, password);
        StoreDeals();
        // A refused command opens nothing and returns nothing, so the refusal is seen by the
        // number of frames not growing. The newest frame is the last in the list.
        const size_t before = theApp.Screens()->Frames("frmDealEdit").size();
        theApp.OnCommand(32797);
        const std::vector<ScreenFrame*> frames = theApp.Screens()->Frames("frmDealEdit");
        if (frames.size() == before)
            return nullptr;
        auto* frame = dynamic_cast<frmDealEdit*>(frames.back());
        // A fixed size and one turn of the event loop, so that the layout is finished before a
        // test reads widths or clicks a button.
        frame->SubWindow()->setGeometry(0, 0, 1000, 640);
        QApplication::processEvents();
        return frame;
    }

    static void Show(viewDeal& view, uint32_t id)
    {
        // The lists hold the deal id as item data, so a deal is found without knowing its name or
        // its place.
        const int index = view.IdCombo()->findData(static_cast<int>(id));
        ASSERT_GE(index, 0) << "deal " << id << " is not listed";
        view.IdCombo()->setCurrentIndex(index);
        // Setting the index in code is not a user's choice and does not raise the combo's
        // activated signal, so the handler is called by hand after it. The ASSERT above leaves
        // only this helper; the test itself goes on after a failure.
        view.OnIdSelected(index);
    }

    // Types into a grid cell through the grid's in-place editor.
    static void Type(viewDeal& view, int row, int col, const QString& text)
    {
        CGridCtrl& grid = view.Grid();
        grid.OnEditCell(row, col, QPoint(-1, -1), VK_LBUTTON);
        // The editor exists only while a cell is being edited, as a child of the grid. Finding
        // none means that the grid refused to edit the cell.
        auto* edit = grid.findChild<CInPlaceEdit*>();
        ASSERT_NE(edit, nullptr) << "no editor on row " << row;
        edit->setText(text);
        edit->EndEdit();
        QApplication::processEvents();
        // processEvents does not carry out deleteLater, so deferred deletions are sent explicitly.
        // Without this the finished editor could still be a child of the grid, and the next Type
        // would find it instead of its own.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Starts at 1 because row 0 is the header. An empty path finds the blank row for new entries,
    // and -1 means no such row. Edits can move rows, so look a row up again after one that may
    // have.
    static int RowOfPath(const viewDeal& view, const QString& path)
    {
        for (int row = 1; row < view.Grid().GetRowCount(); ++row)
            if (view.Grid().GetItemText(row, kPath) == path)
                return row;
        return -1;
    }

    // The paths of the grid's rows, own rows marked "+", inherited ones "~".
    static std::vector<std::string> Rows(const viewDeal& view)
    {
        std::vector<std::string> rows;
        const CGridCtrl& grid = view.Grid();
        // The mark is read from the path cell alone: a row counts as own when its path is, even if
        // most of its values are inherited. The blank row has an empty path that is not inherited,
        // so it appears as a bare "+".
        for (int row = 1; row < grid.GetRowCount(); ++row)
            rows.push_back((grid.GetItemData(row, kPath) == kInheritedCell ? "~" : "+") +
                           grid.GetItemText(row, kPath).toStdString());
        return rows;
    }

    // The deal requests (1031) of one sub-code that reached the server so far.
    std::vector<Bytes> DealRequests(uint8_t sub) const
    {
        return ReceivedRequests(1031, sub);
    }
};

// One user and what the screen must allow him. Opening and changing are separate rights, and
// mayChange is looked at only when opens is true.
struct OpenCase
{
    const char* user;
    const char* password;
    bool opens;
    bool mayChange;
};

// A class of its own for the parameter, so that the other tests on DealEdit run once and not once
// for each user.
class DealEditRights : public DealEdit, public ::testing::WithParamInterface<OpenCase>
{
};

TEST_P(DealEditRights, OpensForAdministratorsAndFirmManagersOnly)
{
    const OpenCase& c = GetParam();
    frmDealEdit* frame = Open(c.user, c.password);
    // Must be an ASSERT: it ties the pointer to opens, so past the early return below the frame
    // cannot be null.
    ASSERT_EQ(frame != nullptr, c.opens);
    if (!c.opens) {
        EXPECT_EQ(notify.Texts(), std::vector<std::string>{"No Authority for trader and branch manager!"});
        return;
    }
    viewDeal& view = frame->View();
    EXPECT_EQ(view.Button(DealCmd::Commit)->isEnabled(), c.mayChange);
    EXPECT_EQ(view.Button(DealCmd::Delete)->isEnabled(), c.mayChange);
    if (c.mayChange)
        return;
    // The handlers check again.
    Show(view, 7);
    // Called directly because a disabled button takes no click; the view's own check is the one
    // under test here. Each call must give one refusal and send nothing.
    view.OnCommit();
    view.OnDelete();
    EXPECT_EQ(notify.Texts(), (std::vector<std::string>{"No Authority!", "No Authority!"}));
    EXPECT_TRUE(DealRequests(1).empty());
    EXPECT_TRUE(DealRequests(3).empty());
}

// One user for each outcome: ann opens and changes, fay opens but may only look, and mark and
// alice are refused the screen.
INSTANTIATE_TEST_SUITE_P(Users, DealEditRights,
                         ::testing::Values(OpenCase{"ann", "ann1", true, true}, OpenCase{"fay", "fay1", true, false},
                                           OpenCase{"mark", "mark1", false, false},
                                           OpenCase{"alice", "alice1", false, false}));

// The deals come after the screen is laid out, as they do at its first opening: the
// ID and Default boxes widen to show them whole.
TEST_F(DealEdit, TheDealBoxesShowTheDealsThatComeAfterTheScreenOpened)
{
    // Does not use Open, which would store deals before the screen exists; here they must come
    // from the server afterwards.
    LogOn("ann", "ann1");
    theApp.OnCommand(32797);
    const std::vector<ScreenFrame*> frames = theApp.Screens()->Frames("frmDealEdit");
    ASSERT_EQ(frames.size(), 1u);
    viewDeal& view = dynamic_cast<frmDealEdit*>(frames.back())->View();
    // Sends only the waiting layout requests. A full processEvents could already read the server's
    // deals, and the boxes would then be laid out with them in place.
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The one entry is the choice of no default deal, which is there before any deal is. Three
    // deals from the server then make 4.
    ASSERT_EQ(view.DefaultCombo()->count(), 1) << "the deals came before the screen was laid out";
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.DefaultCombo()->count() == 4; }, kTestWaitMs));
    EXPECT_EQ(view.DefaultCombo()->itemText(1), "1:Standard");
    QApplication::processEvents();
    for (const QComboBox* box : {view.IdCombo(), view.DefaultCombo()}) {
        QStringList faults;
        // Adds a line to faults for what it finds wrong with the box, so an empty list is the pass
        // and a failure prints all of them at once.
        controlcuts::CheckCombo(faults, *box);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    }
}

TEST_F(DealEdit, TheGridShowsOwnEntriesWhiteAndInheritedOnesGreyUpTheDefaultChain)
{
    frmDealEdit* frame = Open();
    ASSERT_TRUE(frame);
    viewDeal& view = frame->View();
    // Opened on a new deal, the columns fill the grid's width at the frame's own size.
    int total = 0;
    for (int col = 0; col < view.Grid().GetColumnCount(); ++col) {
        EXPECT_GT(view.Grid().GetColumnWidth(col), 40) << col;
        total += view.Grid().GetColumnWidth(col);
    }
    // Exactly the viewport's width: less would leave a gap at the right, more would need a scroll
    // bar.
    EXPECT_EQ(total, view.Grid().viewport()->width());
    Show(view, 7);
    EXPECT_EQ(view.DefaultCombo()->currentText(), "5:BASE");
    // Deal 7 has INET itself; EDGX comes from its default deal 5, and ARCA from deal 0 behind
    // that. Deal 5 has an INET entry too, but a path gets one row only, and the own entry has it.
    // The blank row parts own rows from inherited ones.
    EXPECT_EQ(Rows(view), (std::vector<std::string>{"+INET", "+", "~EDGX", "~ARCA"}));
    const CGridCtrl& grid = view.Grid();
    // Each cell is resolved on its own. In the INET row 0.002 is deal 7's, while 0.3 and 0.1 come
    // from deal 5's INET entry and are grey though the row is an own one. Where no deal of the
    // chain has a value, as for the fee for taking liquidity, the cell shows -1 and counts as
    // inherited.
    struct Cell
    {
        int row, col;
        const char* text;
        bool own;
    } cells[] = {
        {1, kPath, "INET", true},      {1, kPerTicket, "0.3", false}, {1, kPerExecution, "0.1", false},
        {1, kTakeLiquidity, "-1", false}, {1, kAddLiquidity, "0.002", true}, {3, kOddLot, "2", false},
        {3, kPerTicket, "-1", false},  {4, kPerTicket, "0.5", false}, {4, kEnable, "1", false},
    };
    for (const Cell& c : cells) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " col " << c.col);
        EXPECT_EQ(grid.GetItemText(c.row, c.col), c.text);
        EXPECT_EQ(grid.GetItemData(c.row, c.col), c.own ? kOwnCell : kInheritedCell);
        EXPECT_EQ(grid.GetItemBkColour(c.row, c.col), c.own ? kWhite : kGrey);
    }
    // Another default deal: the inherited rows follow it.
    view.DefaultCombo()->setCurrentIndex(0);
    // Entry 0 is no default deal. EDGX goes with deal 5, but ARCA stays, because the chain still
    // ends at deal 0.
    view.OnDefaultSelected(0);
    EXPECT_EQ(Rows(view), (std::vector<std::string>{"+INET", "+", "~ARCA"}));
}

TEST_F(DealEdit, TypingOverAnInheritedValueMakesAnOwnEntryAndEmptyingItBringsTheInheritedRowBack)
{
    frmDealEdit* frame = Open();
    ASSERT_TRUE(frame);
    viewDeal& view = frame->View();
    Show(view, 7);
    Type(view, RowOfPath(view, "EDGX"), kPerTicket, "0.7");
    // With a value of its own EDGX moves up among the own rows, above the blank one.
    EXPECT_EQ(Rows(view), (std::vector<std::string>{"+INET", "+EDGX", "+", "~ARCA"}));
    // Points into the edited deal. Emptying the cell further down removes this entry, so the
    // pointer must not be used after that.
    const itemDealRoute* edgx = view.Edited().FindRoute("EDGX");
    ASSERT_NE(edgx, nullptr);
    EXPECT_DOUBLE_EQ(edgx->perTicket, 0.7);
    // Everything else still comes from the default deal, the enable word too.
    EXPECT_DOUBLE_EQ(edgx->oddLot, kDealUnsetValue);
    EXPECT_EQ(edgx->enable, kDealUnset);
    // Looked up again because the row has moved: EDGX was row 3 below the blank row and is now row
    // 2 above it.
    const int row = RowOfPath(view, "EDGX");
    EXPECT_EQ(view.Grid().GetItemText(row, kOddLot), "2");
    EXPECT_EQ(view.Grid().GetItemData(row, kOddLot), kInheritedCell);
    EXPECT_EQ(view.Grid().GetItemBkColour(row, kPerTicket), kWhite);
    // The stored deal is not touched until Commit.
    EXPECT_EQ(FindDeal(7)->FindRoute("EDGX"), nullptr);

    // 0.7 was the only value the entry had, so emptying it leaves nothing to keep: the entry is
    // removed and the row is drawn from deal 5 again.
    Type(view, row, kPerTicket, "");
    EXPECT_EQ(view.Edited().FindRoute("EDGX"), nullptr);
    EXPECT_EQ(Rows(view), (std::vector<std::string>{"+INET", "+", "~EDGX", "~ARCA"}));
}

TEST_F(DealEdit, CellEditsFollowTheirRules)
{
    frmDealEdit* frame = Open();
    ASSERT_TRUE(frame);
    viewDeal& view = frame->View();
    Show(view, 7);
    // The steps build on one another, each starting from the grid the one before has left, so
    // their order matters. The NSDQ step fills the blank row without making an entry, the next one
    // types over that same row with a path already in use and gets it back empty, and the last
    // then has a blank row to type into.
    struct Step
    {
        const char* path; // the row, by its path ("" the blank row)
        int col;
        const char* typed;
        const char* cellAfter;
        std::vector<std::string> rowsAfter;
    } steps[] = {
        // A refused number writes the old text back, in an own and in an inherited row.
        {"INET", kPerExecution, "abc", "0.1", {"+INET", "+", "~EDGX", "~ARCA"}},
        {"ARCA", kPerTicket, "x", "0.5", {"+INET", "+", "~EDGX", "~ARCA"}},
        // Emptying an inherited value changes nothing.
        {"ARCA", kEnable, "", "1", {"+INET", "+", "~EDGX", "~ARCA"}},
        // Emptying the enable word leaves the entry's other values.
        {"INET", kEnable, "1", "1", {"+INET", "+", "~EDGX", "~ARCA"}},
        {"INET", kEnable, "", "-1", {"+INET", "+", "~EDGX", "~ARCA"}},
        // A path typed into the blank row: without values the row is only redrawn.
        {"", kPath, "NSDQ", "NSDQ", {"+INET", "+NSDQ", "~EDGX", "~ARCA"}},
        // A path that has an own entry already is emptied.
        {"NSDQ", kPath, "INET", "", {"+INET", "+", "~EDGX", "~ARCA"}},
        // Cut to nine characters.
        {"", kPath, "ABCDEFGHIJK", "ABCDEFGHI", {"+INET", "+ABCDEFGHI", "~EDGX", "~ARCA"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.path << " col " << s.col << " typed '" << s.typed << "'");
        const int row = RowOfPath(view, QString::fromLatin1(s.path));
        ASSERT_GT(row, 0);
        Type(view, row, s.col, QString::fromLatin1(s.typed));
        // Reads the row number found before the edit, which holds because none of these steps
        // moves a row.
        EXPECT_EQ(view.Grid().GetItemText(row, s.col), s.cellAfter);
        EXPECT_EQ(Rows(view), s.rowsAfter);
    }
    const itemDealRoute* inet = view.Edited().FindRoute("INET");
    ASSERT_NE(inet, nullptr);
    EXPECT_DOUBLE_EQ(inet->perShareAdding, 0.002);
    EXPECT_EQ(inet->enable, kDealUnset);
    // Still only INET: the paths typed so far had no values, and a path alone makes no entry.
    EXPECT_EQ(view.Edited().RouteCount(), 1);

    // A value typed into a row with a path of no entry gives that path an entry.
    Type(view, RowOfPath(view, "ABCDEFGHI"), kPerTicket, "0.8");
    // Now that ABCDEFGHI is a real entry, a new blank row appears below it.
    EXPECT_EQ(Rows(view), (std::vector<std::string>{"+INET", "+ABCDEFGHI", "+", "~EDGX", "~ARCA"}));
    EXPECT_DOUBLE_EQ(view.Edited().FindRoute("ABCDEFGHI")->perTicket, 0.8);
    // Values typed into the blank row stay there until its path is typed.
    const int blank = RowOfPath(view, "");
    Type(view, blank, kPerTicket, "0.9");
    // The 0.9 is only in the grid so far. Without a path there is nothing to file it under, so the
    // count stays at the two entries INET and ABCDEFGHI.
    EXPECT_EQ(view.Edited().RouteCount(), 2);
    Type(view, blank, kPath, "BATS");
    EXPECT_EQ(Rows(view), (std::vector<std::string>{"+INET", "+ABCDEFGHI", "+BATS", "+", "~EDGX", "~ARCA"}));
    // Typing the path collects what the row already held, so 0.9 arrives in the new entry without
    // being typed again.
    EXPECT_DOUBLE_EQ(view.Edited().FindRoute("BATS")->perTicket, 0.9);
}

TEST_F(DealEdit, CommitSendsTheFormsDealWithoutItsUnsetValues)
{
    frmDealEdit* frame = Open();
    ASSERT_TRUE(frame);
    viewDeal& view = frame->View();
    // More digits than the box shows: sent back as stored while the box is not edited.
    FindDeal(7)->ratePerShare = 0.0012345678;
    // The stored deal must be changed before this, since Show fills the form from the store.
    Show(view, 7);
    EXPECT_EQ(view.Box(viewDeal::kLimitShare)->text(), "-1");
    EXPECT_EQ(view.Box(viewDeal::kRate)->text(), "0.00123457");
    view.Box(viewDeal::kBaseComm)->setText("1.5");
    QTest::mouseClick(view.Button(DealCmd::Commit), Qt::LeftButton);
    // The mask 0x3117 has seven bits set, and seven fields follow it: id, name, default deal,
    // rate, base commission, a zero word and the route entries. A box showing -1 is unset and has
    // neither a bit nor a value. The entry has a mask of its own, 0x11, for its name and the one
    // fee. The rate goes out as 0.0012345678, not as the rounded 0.00123457 in its box.
    const Bytes expected = PacketWriter::Order(1031)
                               .U8(1)
                               .U16(0x3117)
                               .U32(7).Str("CHILD").U32(5).F64(0.0012345678).F64(1.5).U32(0).U8(1)
                               .U8(0x11).Str("INET").F64(0.002)
                               .Done();
    // Compares the whole list, so a second request from one click would fail here as well.
    EXPECT_EQ(DealRequests(1), std::vector<Bytes>{expected});
    // The deal comes back from the server and the form shows it.
    ASSERT_TRUE(QTest::qWaitFor([] { return FindDeal(7)->baseComm == 1.5; }, kTestWaitMs));
    EXPECT_EQ(view.Box(viewDeal::kBaseComm)->text(), "1.5");
}

// A fee cell reads its whole text as a typed number: NaN, infinity, an exponent or
// letters are refused with a message naming the column, the cell shows its value again
// and nothing of it reaches the deal that Commit sends.
TEST_F(DealEdit, AFeeCellTakesANumberAndRefusesOtherTextNamingItsColumn)
{
    frmDealEdit* frame = Open();
    ASSERT_TRUE(frame);
    viewDeal& view = frame->View();
    FindDeal(7)->ratePerShare = 0.0012345678;
    Show(view, 7);
    const std::string ticket = "P/tkt must be a number.";
    const std::string enable = "Enable(1/0) must be a whole number from 0 to 1.";
    // Commas must group by threes: "1,00" is refused, while "1,000.5" is taken and shown as
    // 1000.5. The enable column has its own rule and message, and refuses even the -1 that an
    // unset cell displays. ARCA and the blank row show that the same check holds for rows without
    // an own entry.
    const struct
    {
        const char* path;
        int col;
        const char* typed;
        std::string refusal; // empty: taken
        const char* cellAfter; // null: the text it showed before
    } steps[] = {
        {"INET", kPerTicket, "nan", ticket, nullptr},     {"INET", kPerTicket, "inf", ticket, nullptr},
        {"INET", kPerTicket, "-inf", ticket, nullptr},    {"INET", kPerTicket, "1e3", ticket, nullptr},
        {"INET", kPerTicket, "12abc", ticket, nullptr},   {"INET", kPerTicket, "0x10", ticket, nullptr},
        {"INET", kPerTicket, "1,00", ticket, nullptr},    {"ARCA", kPerTicket, "nan", ticket, nullptr},
        {"ARCA", kPerTicket, "1e3", ticket, nullptr},     {"INET", kEnable, "1.5", enable, nullptr},
        {"INET", kEnable, "1e0", enable, nullptr},        {"INET", kEnable, "7", enable, nullptr},
        {"INET", kEnable, "-1", enable, nullptr},         {"", kPerTicket, "nan", ticket, nullptr},
        {"INET", kPerTicket, "1,000.5", "", "1000.5"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << s.path << " col " << s.col << " typed '" << s.typed << "'");
        const int row = RowOfPath(view, QString::fromLatin1(s.path));
        ASSERT_GT(row, 0);
        // Read before typing, because a refused cell must return to exactly this text, whether its
        // value was own, inherited or unset.
        const QString before = view.Grid().GetItemText(row, s.col);
        notify.Clear();
        Type(view, row, s.col, QString::fromLatin1(s.typed));
        EXPECT_EQ(notify.Texts(), s.refusal.empty() ? std::vector<std::string>{} : std::vector{s.refusal});
        EXPECT_EQ(view.Grid().GetItemText(row, s.col), s.cellAfter ? QString::fromLatin1(s.cellAfter) : before);
        // The same rows after each step: a refused value must not turn the inherited ARCA row into
        // an own one, or fill the blank row.
        EXPECT_EQ(Rows(view), (std::vector<std::string>{"+INET", "+", "~EDGX", "~ARCA"}));
    }
    QTest::mouseClick(view.Button(DealCmd::Commit), Qt::LeftButton);
    // Of everything typed only 1000.5 arrives. The entry's mask grows from 0x11 to 0x13, the new
    // 0x02 standing for the fee per ticket, which is written before the 0.002. The base commission
    // is unset here, so the deal's mask lacks 0x0100 and is 0x3017.
    const Bytes expected = PacketWriter::Order(1031)
                               .U8(1)
                               .U16(0x3017)
                               .U32(7).Str("CHILD").U32(5).F64(0.0012345678).U32(0).U8(1)
                               .U8(0x13).Str("INET").F64(1000.5).F64(0.002)
                               .Done();
    EXPECT_EQ(DealRequests(1), std::vector<Bytes>{expected});
}

TEST_F(DealEdit, AFeeBoxTakesEmptyOrANumberAndRefusesOtherTextNamingTheBox)
{
    frmDealEdit* frame = Open();
    ASSERT_TRUE(frame);
    viewDeal& view = frame->View();
    Show(view, 7);
    // The common end of the messages for whole-number boxes; each case puts its box's label in
    // front. The range starts at -1 because that is how an unset box is shown.
    const std::string whole = " must be empty or a whole number from -1 to 2147483647.";
    const struct
    {
        int box;
        const char* text;
        std::string refusal;
    } cases[] = {
        {viewDeal::kRate, "abc", "Rate/Share must be empty or a number."},
        {viewDeal::kRate, "0.5x", "Rate/Share must be empty or a number."},
        {viewDeal::kMaxComm, "1e3", "Max Comm$ must be empty or a number."},
        {viewDeal::kLimitAdjust, "2 000", "Limit Adjust$ must be empty or a number."},
        // A fee is any amount (a rebate below 0) read by the one fee rule on every road.
        {viewDeal::kRate, "nan", "Rate/Share must be empty or a number."},
        {viewDeal::kBaseComm, "0,500", "Base Comm$ must be empty or a number."},
        {viewDeal::kMaxComm, "2O", "Max Comm$ must be empty or a number."},
        {viewDeal::kMarketAdjust, "1\u00a0000", "Market Adjust$ must be empty or a number."},
        {viewDeal::kLimitShare, "12abc", "Limit order share" + whole},
        {viewDeal::kChargeTo, "99999999999", "To" + whole},
        {viewDeal::kChargeFrom, "-2", "Charge Share From" + whole},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The old text is put back at the end of the round, so that each Commit meets one bad box
        // and the single message belongs to it.
        const QString before = view.Box(c.box)->text();
        view.Box(c.box)->setText(QString::fromUtf8(c.text));
        notify.Clear();
        QTest::mouseClick(view.Button(DealCmd::Commit), Qt::LeftButton);
        EXPECT_EQ(notify.Texts(), std::vector<std::string>{c.refusal});
        view.Box(c.box)->setText(before);
    }
    EXPECT_TRUE(DealRequests(1).empty());
    // An emptied box is unset: the rate is left out of the request and inherited.
    view.Box(viewDeal::kRate)->clear();
    view.Box(viewDeal::kBaseComm)->setText("1,500");
    notify.Clear();
    QTest::mouseClick(view.Button(DealCmd::Commit), Qt::LeftButton);
    EXPECT_TRUE(notify.Texts().empty());
    // The rate's bit 0x0010 is missing from the mask, 0x3107 where 0x3117 would include it, and so
    // is its value. The base commission typed as "1,500" goes out as 1500.
    const Bytes expected = PacketWriter::Order(1031)
                               .U8(1)
                               .U16(0x3107)
                               .U32(7).Str("CHILD").U32(5).F64(1500).U32(0).U8(1)
                               .U8(0x11).Str("INET").F64(0.002)
                               .Done();
    EXPECT_EQ(DealRequests(1), std::vector<Bytes>{expected});
}

TEST_F(DealEdit, ADefaultDealWhoseChainLeadsBackToTheDealIsRefused)
{
    frmDealEdit* frame = Open();
    ASSERT_TRUE(frame);
    // 10 takes its defaults from 2, and 2 from 1.
    for (const auto& [id, parent] : {std::pair<uint32_t, uint32_t>{1, 0}, {2, 1}, {10, 2}}) {
        itemDeal* deal = FindOrCreateDeal(id);
        CopyText(deal->name, ("D" + std::to_string(id)).c_str());
        deal->defaultDeal = parent;
        deal->Notify();
    }
    viewDeal& view = frame->View();
    Show(view, 1);
    // The rounds share one form. The first two refusals leave the default at 0, and deal 5 is then
    // accepted because its chain goes straight to 0. The last round shows that a refusal returns
    // to the 5 chosen before it and not to 0.
    const struct
    {
        uint32_t chosen;
        std::vector<std::string> texts;
        uint32_t defaultDeal;
    } cases[] = {
        {10, {"The default deals of deal 10 lead back to deal 1: it cannot be the default of deal 1."}, 0},
        {2, {"The default deals of deal 2 lead back to deal 1: it cannot be the default of deal 1."}, 0},
        {5, {}, 5},
        {10, {"The default deals of deal 10 lead back to deal 1: it cannot be the default of deal 1."}, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        notify.Clear();
        const int index = view.DefaultCombo()->findData(static_cast<int>(c.chosen));
        // Greater than 0, because entry 0 is the choice of no default and is never one of the
        // deals tried here.
        ASSERT_GT(index, 0);
        view.DefaultCombo()->setCurrentIndex(index);
        view.OnDefaultSelected(index);
        EXPECT_EQ(notify.Texts(), c.texts);
        EXPECT_EQ(view.Edited().defaultDeal, c.defaultDeal);
        const int shown = view.DefaultCombo()->findData(static_cast<int>(c.defaultDeal));
        // The box must go back along with the deal, or it would show a refused choice. No default
        // is entry 0, whatever findData gives for deal 0.
        EXPECT_EQ(view.DefaultCombo()->currentIndex(), c.defaultDeal ? shown : 0);
    }
    EXPECT_TRUE(DealRequests(1).empty());
}

TEST_F(DealEdit, ASecondFormDealCommittedUntouchedKeepsItsScheduleBytes)
{
    frmDealEdit* frame = Open();
    ASSERT_TRUE(frame);
    viewDeal& view = frame->View();
    // Every schedule word set, a limit capital with more digits than a box shows.
    const Bytes package = PacketWriter::Order(1031)
                              .U8(1)
                              .U16(0x9FFB)
                              .U32(9).Str("TIER").I32(250).F64(0.004).F64(0.25).F64(0.5).I32(100).F64(1.25)
                              .I32(5000).F64(30.0).Str(".second.tiered").U32(3).F64(123456.789)
                              .Done();
    // Sent from the server's end of the link, so the deal arrives on the same road as any other
    // and is not put into the store by hand.
    order->Peer().Send(package);
    ASSERT_TRUE(QTest::qWaitFor([] { return FindDeal(9) != nullptr; }, kTestWaitMs));
    Show(view, 9);
    EXPECT_EQ(view.FormatCombo()->currentText(), ".second.");
    // The two layouts use different boxes: the rate belongs to the first, box 1049 to the second.
    EXPECT_FALSE(view.Box(viewDeal::kRate)->isVisible());
    EXPECT_TRUE(view.Box(1049)->isVisible());
    QTest::mouseClick(view.Button(DealCmd::Commit), Qt::LeftButton);
    const std::vector<Bytes> sent = DealRequests(1);
    ASSERT_EQ(sent.size(), 1u);
    // What was received must go out again unchanged, byte for byte, including fields the form
    // shows rounded. Comparing as hex text makes a difference readable in the failure message.
    EXPECT_EQ(testpeer::Hex(sent[0]), testpeer::Hex(package));
}

TEST_F(DealEdit, ADealOfMoreEntriesThanOnePackageCarriesIsRefusedAndNotSent)
{
    frmDealEdit* frame = Open();
    ASSERT_TRUE(frame);
    itemDeal* big = FindOrCreateDeal(11);
    CopyText(big->name, "BIG");
    // 56 entries are one more than a package can carry, the nearest case over the limit. The
    // commit is refused as a whole; the entries are neither cut nor split over two packages.
    for (int i = 0; i < 56; ++i)
        big->AddRoute(Entry(("R" + std::to_string(i)).c_str(), {{kPerTicket, 0.1}}), true);
    big->Notify();
    viewDeal& view = frame->View();
    Show(view, 11);
    notify.Clear();
    view.OnCommit();
    EXPECT_EQ(notify.Texts(),
              std::vector<std::string>{"Deal 11 has 56 route entries; one package carries at most 55. Nothing was sent."});
    EXPECT_TRUE(DealRequests(1).empty());
}

TEST_F(DealEdit, TypedIdsStartNewDealsAndATextIsRefusedAtCommit)
{
    frmDealEdit* frame = Open();
    ASSERT_TRUE(frame);
    viewDeal& view = frame->View();
    // Text set in code does not leave the box, so OnIdLeft is called for it. No deal 42 is stored,
    // so the form starts an empty one under that id.
    view.IdCombo()->setEditText("42");
    view.OnIdLeft();
    EXPECT_EQ(view.Edited().id, 42u);
    EXPECT_EQ(view.Edited().RouteCount(), 0);
    EXPECT_EQ(Rows(view), (std::vector<std::string>{"+", "~ARCA"})); // deal 0 is every deal's root
    view.IdCombo()->setEditText("1,042");
    view.OnIdLeft();
    EXPECT_EQ(view.Edited().id, 1042u);
    // Leaving the box with this text gives no message; the refusal comes at Commit. The name is
    // filled in first so that the id is the only thing left to refuse.
    view.IdCombo()->setEditText("42abc");
    view.OnIdLeft();
    view.Box(viewDeal::kName)->setText("NEW");
    view.OnCommit();
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Deal id is invalid!"});
    EXPECT_TRUE(DealRequests(1).empty());
    // An empty name is refused before the form is read.
    view.IdCombo()->setEditText("43");
    view.OnIdLeft();
    view.Box(viewDeal::kName)->clear();
    notify.Clear();
    view.OnCommit();
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"The name is empty!"});
}

TEST_F(DealEdit, DeleteSendsTheIdExceptForDealZero)
{
    frmDealEdit* frame = Open();
    ASSERT_TRUE(frame);
    viewDeal& view = frame->View();
    // Deal 0 ends the default chain of the others, and Delete refuses it before anything is sent.
    Show(view, 0);
    view.OnDelete();
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Can't delete this deal"});
    EXPECT_TRUE(DealRequests(3).empty());

    Show(view, 7);
    notify.Clear();
    QTest::mouseClick(view.Button(DealCmd::Delete), Qt::LeftButton);
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"this deal is deleted!"});
    // A delete request carries only the sub-code 3 and the id, with no mask and no other field.
    EXPECT_EQ(DealRequests(3), std::vector<Bytes>{PacketWriter::Order(1031).U8(3).U32(7).Done()});
    // Only the header is left: the form is cleared, without even the blank row for new entries.
    EXPECT_EQ(view.Grid().GetRowCount(), 1);
    EXPECT_TRUE(view.Box(viewDeal::kName)->text().isEmpty());

    // With the order link down nothing goes out, and no deletion is reported.
    Show(view, 5);
    g_OrderServer.Disconnect();
    notify.Clear();
    view.OnDelete();
    view.OnCommit();
    const std::vector<std::string> texts = notify.Texts();
    // One message from the delete and one from the commit. The texts are counted, not compared as
    // a list, since losing the link may add messages of its own.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Order Server Disconnect!"), 2);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "this deal is deleted!"), 0);
    // The deal stays in the client's store too, because no request to delete it went out.
    EXPECT_NE(FindDeal(5), nullptr);
}

TEST_F(DealEdit, CalculateLeavesTheShownEntriesAlone)
{
    frmDealEdit* frame = Open();
    ASSERT_TRUE(frame);
    viewDeal& view = frame->View();
    Show(view, 7);
    // Enough input for a calculation: a base commission, a rate, a path with an entry, and share
    // counts. The amounts themselves are not checked, only that both results are filled in.
    view.Box(viewDeal::kBaseComm)->setText("1");
    view.Box(viewDeal::kRate)->setText("0.01");
    view.findChild<QLineEdit*>(viewDeal::kTestPath)->setText("INET");
    view.findChild<QLineEdit*>(viewDeal::kTestShares)->setText("100");
    view.findChild<QLineEdit*>(viewDeal::kTestPlus)->setText("100");
    const std::vector<std::string> before = Rows(view);
    QTest::mouseClick(view.Button(DealCmd::Calculate), Qt::LeftButton);
    auto* pure = view.findChild<QLabel*>(QString::number(viewDeal::kPureCommission));
    auto* fee = view.findChild<QLabel*>(QString::number(viewDeal::kRouteFee));
    EXPECT_FALSE(pure->text().isEmpty());
    EXPECT_FALSE(fee->text().isEmpty());
    EXPECT_EQ(Rows(view), before);
    // The calculation must not write into the edited deal, or a later Commit would send values the
    // user never entered. The entry count, INET's own fee and the default deal are all as before.
    EXPECT_EQ(view.Edited().RouteCount(), 1);
    EXPECT_DOUBLE_EQ(view.Edited().FindRoute("INET")->perShareAdding, 0.002);
    EXPECT_EQ(view.Edited().defaultDeal, 5u);

    // With "-1" in the ID box nothing is computed.
    pure->clear();
    // The result was cleared just before, so a text here could only come from this call.
    view.IdCombo()->setEditText("-1");
    view.OnCalculate();
    EXPECT_TRUE(pure->text().isEmpty());
}

TEST_F(DealEdit, TheNotifierRefreshesTheShownDealAndRefillsTheCombosForOthers)
{
    frmDealEdit* frame = Open();
    ASSERT_TRUE(frame);
    viewDeal& view = frame->View();
    Show(view, 7);
    // Typed but not committed, so this text shows whether a notification has filled the form
    // again.
    view.Box(viewDeal::kName)->setText("TYPED");
    itemDeal* other = FindOrCreateDeal(12);
    CopyText(other->name, "OTHER");
    // News of another deal refills both lists but leaves the boxes alone, so the typed name and
    // the chosen deal survive.
    other->Notify();
    EXPECT_GE(view.IdCombo()->findText("12:OTHER"), 0);
    EXPECT_GE(view.DefaultCombo()->findText("12:OTHER"), 0);
    EXPECT_EQ(view.Box(viewDeal::kName)->text(), "TYPED");
    EXPECT_EQ(view.IdCombo()->currentText(), "7:CHILD");

    itemDeal* shown = FindDeal(7);
    shown->maxComm = 9.5;
    // News of the shown deal reads the form anew from the store, and the typed name gives way to
    // the stored one.
    shown->Notify();
    EXPECT_EQ(view.Box(viewDeal::kName)->text(), "CHILD");
    EXPECT_EQ(view.Box(viewDeal::kMaxComm)->text(), "9.5");

    DeleteDeal(12);
    // Null names no single deal. The deal is already gone from the store by then, so the refilled
    // list no longer has it.
    NotifyDealWindows(nullptr);
    EXPECT_LT(view.IdCombo()->findText("12:OTHER"), 0);
}

TEST_F(DealEdit, SwitchingTheFormatMovesTheMarkerAndTheBoxes)
{
    frmDealEdit* frame = Open();
    ASSERT_TRUE(frame);
    viewDeal& view = frame->View();
    Show(view, 5);
    // Deal 5 was stored with an empty note, and a note without a marker means the first format.
    EXPECT_EQ(view.FormatCombo()->currentText(), ".first.");
    const int second = view.FormatCombo()->findText(".second.");
    // As with the other combos, the index is set and then the handler called, since setting it in
    // code is not a user's choice.
    view.FormatCombo()->setCurrentIndex(second);
    view.OnFormatSelected(second);
    EXPECT_TRUE(std::string(TextOf(view.Edited().note)).starts_with(".second."));
    EXPECT_TRUE(view.Box(1049)->isVisible());
    EXPECT_FALSE(view.Box(viewDeal::kNote)->isVisible());
    const int first = view.FormatCombo()->findText(".first.");
    view.OnFormatSelected(first);
    // The first format has no marker of its own: going back to it removes ".second." and leaves
    // the note as empty as it was.
    EXPECT_EQ(std::string(TextOf(view.Edited().note)), "");
    EXPECT_TRUE(view.Box(viewDeal::kRate)->isVisible());
}

} // namespace
