// The back-office position manager against the test servers: its rows and their
// colours, the filter, the quote references it holds, the expired options, Position
// Edit with the bytes of its requests, the risk manager's "Modify Position", the
// layout blob and the hidden Import CSV.
#include "client/backoffice/pickers/dlgSelectAccount.h"
#include "client/backoffice/positions/OptionExpiry.h"
#include "client/backoffice/positions/PositionColumns.h"
#include "client/backoffice/positions/PositionKeyIds.h"
#include "client/backoffice/positions/dlgAdmPositionEdit.h"
#include "client/backoffice/positions/frmPosition.h"
#include "client/backoffice/positions/viewPosition.h"
#include "client/managers/grids/BatchedCommand.h"
#include "client/managers/risk/RiskAccountRows.h"
#include "client/managers/risk/frmRiskCtrlNew.h"
#include "client/managers/risk/viewRiskCtrlNew.h"
#include "client/shell/CMDIClient.h"
#include "client/shell/CMainFrame.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenManager.h"
#include "client/shell/ShellCommands.h"
#include "client/shell/frame/LayoutBytes.h"
#include "core/DBHelper.h"
#include "core/ScreenLayoutFile.h"
#include "net/order/CSocketOrderServer.h"
#include "records/IssueInfo.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "records/itemActionLog.h"
#include "records/itemPosition.h"
#include "records/itemTrader.h"
#include "tests/client/GridCellColours.h"
#include "tests/client/SeedLogonFixture.h"
#include "tests/support/RecordingPrintDialog.h"
#include "tests/support/TestWait.h"
#include "tests/ui/FakeControlTimers.h"
#include "tools/testserver/PeerPacket.h"
#include "tools/testserver/ReferenceData.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/CGridCtrlEx.h"
#include "ui/grid/GridDefs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

namespace pc = admpositions;
using testpeer::Bytes;

// OpenScreen passes this command to theApp.OnCommand and then looks the screen up by its class
// name, frmPosition.
constexpr int kAdminPositionCommand = 32799;
constexpr const char* kExpiredIbm = "+IBM\\24A19\\150";  // 19 January 2024, BOB02 margin 10
constexpr const char* kLiveMsft = "+MSFT\\49P15\\400";   // 15 April 2049, BOB02 cash 5

// The row of a position as "account symbol type", for lists that read as the firm's.
std::string PositionKeyText(uint32_t account, const std::string& symbol, int type)
{
    // The type goes in as a number, so the margin position of MSFT in account 1004 reads "1004
    // MSFT 2".
    return std::to_string(account) + " " + symbol + " " + std::to_string(type);
}

// Logs on to the test servers, opens the position manager and gives the tests short ways to press,
// filter and read it. LogOnAs must come before OpenScreen, and Open does both; tests that need
// fake timers, or need another command to open the screen, call the steps apart. OpenScreen sets
// frame and view, which the grid and control helpers read, and Close clears them. Receive changes
// the client's position store directly, while NewRequests and LoggedChanges read what the order
// server took. The store is global, so TearDown empties it.
class AdminPositions : public SeedLogonFixture
{
protected:
    void TearDown() override
    {
        // Positions that a test added with Receive or UpdatePosition would otherwise stay in the
        // global store and turn up in the next test's rows and counts. This runs before the base
        // class takes down its part of the fixture.
        DeleteAllPositions();
        SeedLogonFixture::TearDown();
    }

    void LogOnAs(const char* user, const char* password)
    {
        LogOn(user, password);
        // The download flag alone is not enough: the tests read seeded positions at once, so one
        // of them, margin MSFT of account 1004, must also be found in the client's store.
        ASSERT_TRUE(QTest::qWaitFor([] { return g_OrderServer.IsDownloadComplete() && FindPosition(1004, "MSFT", 2); },
                                    kTestWaitMs));
    }

    void OpenScreen()
    {
        theApp.OnCommand(kAdminPositionCommand);
        // The cast gives null when the screen is not open or is of another class, and the
        // assertion below then stops this helper before view is taken from it.
        frame = dynamic_cast<frmPosition*>(theApp.Screens()->Single(*FindScreenByClass("frmPosition")));
        ASSERT_NE(frame, nullptr);
        view = frame->Positions();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->IsSetUp());
        // One fixed size for the tests that count the shown rows. The events are then run so that
        // the child widgets have their new geometry before a test reads it.
        frame->SubWindow()->resize(1000, 600);
        QCoreApplication::processEvents();
    }

    void Open(const char* user = "ann", const char* password = "ann1")
    {
        LogOnAs(user, password);
        OpenScreen();
    }

    // Closing goes through the event loop, so the wait lasts until the screen manager no longer
    // holds the screen. Both pointers are then cleared; a test must call OpenScreen again before
    // it uses the grid or a control.
    void Close()
    {
        frame->SubWindow()->close();
        ASSERT_TRUE(QTest::qWaitFor(
            [] { return theApp.Screens()->Single(*FindScreenByClass("frmPosition")) == nullptr; }, kTestWaitMs));
        frame = nullptr;
        view = nullptr;
    }

    CGridCtrl& Grid() const { return *view->Grid(); }

    template <class W>
    W* Control(const char* id) const
    {
        // The controls carry their numeric ids as Qt object names, so "1139" finds the account
        // box. The template type matters too: a widget of another class under the same name is not
        // found.
        auto* widget = view->findChild<W*>(QString::fromLatin1(id));
        // EXPECT and not ASSERT, because googletest's ASSERT macros need a function that returns
        // void.
        EXPECT_NE(widget, nullptr) << id;
        return widget;
    }
    QLineEdit* Edit(const char* id) const { return Control<QLineEdit>(id); }
    QComboBox* Combo(const char* id) const { return Control<QComboBox>(id); }
    QPushButton* Button(const char* id) const { return Control<QPushButton>(id); }

    // A real click on the panel's button, so a disabled Filter button would leave the grid as it
    // was.
    void Filter() { QTest::mouseClick(view->Button(1156), Qt::LeftButton); }
    void FilterAccount(const char* name)
    {
        // Clears the criteria a test set before, such as a type or a symbol, which would otherwise
        // narrow the account's rows.
        view->OnClear();
        Edit("1139")->setText(QLatin1String(name));
        Filter();
    }

    // The rows as "account symbol type", sorted.
    std::vector<std::string> RowKeys() const
    {
        std::vector<std::string> keys;
        // Row 0 is the header. Account and type are read from the cells' item data, since the
        // account cell's text is a name and may carry a suffix, as in "ALC01 (day)".
        for (int row = 1; row < Grid().GetRowCount(); ++row)
            keys.push_back(PositionKeyText(static_cast<uint32_t>(Grid().GetItemData(row, pc::kAccount)),
                                           Grid().GetItemText(row, pc::kSymbol).toStdString(),
                                           Grid().GetItemData(row, pc::kType)));
        // The order is that of the texts and not of the grid, so expected lists must be written in
        // it: "+" sorts before letters, which puts "2002 +MSFT..." ahead of "2002 AAPL 1".
        std::sort(keys.begin(), keys.end());
        return keys;
    }

    // Gives -1 when the position has no row. Row numbers move when rows are removed, sorted or
    // filtered again, so the tests ask anew after such a step.
    int Row(uint32_t account, const char* symbol, uint8_t type) const
    {
        return view->RowOfPosition(account, symbol, type);
    }

    // A position change as the server's 1002 brings it: the stored position with `change`.
    static void Receive(uint32_t account, const char* symbol, uint8_t type, uint32_t mask,
                        const std::function<void(itemPosition&)>& change)
    {
        itemPosition received;
        // Starting from the stored position keeps the fields that `change` leaves alone. For a key
        // the store does not hold, the record starts as a fresh itemPosition.
        if (const itemPosition* stored = FindPosition(account, symbol, type))
            received = *stored;
        // The key is written in any case, because a new position has no stored record to take it
        // from.
        received.accid = account;
        CopyText(received.secsym, symbol);
        received.type = type;
        // Runs after the key is set and may fill any further field, such as the branch of a new
        // position.
        change(received);
        // The key bits are added here, so a caller names only the fields it changes, or 0xFFFF for
        // a whole new position.
        UpdatePosition(received, mask | itemPosition::kKeyBits);
    }

    // The position requests (1102 sub-code 2) and action-log records (2013) the server
    // took, in order.
    std::vector<Bytes> Requests() const
    {
        std::vector<Bytes> found;
        for (const testpeer::PeerPacket& packet : order->Peer().Packets()) {
            // A packet starts with its length in two bytes and its code in two, and the sub-code
            // is byte 4. The size is tested first so that a shorter packet is not read past its
            // end.
            const bool position = packet.Code() == 1102 && packet.bytes.size() > 4 && packet.bytes[4] == 2;
            if (position || packet.Code() == 2013)
                found.push_back(packet.bytes);
        }
        return found;
    }

    // The requests the server took since the last call: a marker record (action log,
    // sub-code 9) is sent and waited for, and what came before it is given.
    std::vector<Bytes> NewRequests()
    {
        // The marker travels over the same connection behind the earlier requests, so once the
        // server has it, those have arrived too. This lets a test prove that nothing was sent
        // without waiting for a fixed time.
        itemActionLog marker;
        EXPECT_EQ(marker.Send(kMarker, 0), 1);
        // The count must have passed `seen`, or the marker of the call before would end the wait
        // at once. Position requests kept by Requests have sub-code 2, so they cannot be taken for
        // a marker.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return Requests().size() > seen && Requests().back().size() > 4 && Requests().back()[4] == kMarker; },
            kTestWaitMs));
        std::vector<Bytes> all = Requests();
        // Leaves out the marker, which is the last entry. With `seen` at 0 and two requests sent,
        // Requests holds three packets and the first two are given.
        std::vector<Bytes> since(all.begin() + static_cast<long>(seen), all.end() - 1);
        // Counts the marker as seen too. In the example above it becomes 3, and a next call with
        // nothing new sent waits for a fourth packet and gives an empty list.
        seen = all.size();
        return since;
    }

    // The action-log records the server took as "user / action / description", markers
    // left out.
    std::vector<std::string> LoggedChanges() const
    {
        // Gives the records of the whole test so far, unlike NewRequests, so an expected list must
        // also hold those of earlier steps.
        std::vector<std::string> texts;
        for (const auto& entry : order->ActionLog())
            if (entry.subCode != kMarker)
                texts.push_back(entry.user + " / " + entry.action + " / " + entry.description);
        return texts;
    }

    // Runs `act` on the Position Edit dialog the double click opens (the caller closes it
    // in `act` unless the dialog closes itself).
    void EditAt(int row, std::function<void(dlgAdmPositionEdit&)> act)
    {
        bool shown = false;
        // Registered before the double click, because `shown` is tested as soon as the
        // notification returns and `act` must have run by then.
        WhenShown<dlgAdmPositionEdit>([&, act](dlgAdmPositionEdit& dialog) {
            shown = true;
            act(dialog);
        });
        view->OnGridNotification(NM_DBLCLK, row, pc::kSymbol);
        EXPECT_TRUE(shown);
    }

    // Sub-code of the marker records. It must differ from the sub-codes the client sends itself,
    // such as the 1 of a Position Edit record, or LoggedChanges would drop a real record.
    static constexpr uint8_t kMarker = 9;
    frmPosition* frame = nullptr;
    viewPosition* view = nullptr;
    // How many of the packets in Requests earlier NewRequests calls have already given out, their
    // markers included.
    size_t seen = 0;
};

template <class W>
W* DialogChild(QWidget& parent, const char* id)
{
    // The same lookup as the fixture's Control, but under a given parent: the dialogs are not
    // searched through the view.
    auto* widget = parent.findChild<W*>(QString::fromLatin1(id));
    EXPECT_NE(widget, nullptr) << id;
    return widget;
}

// --- rows ---

TEST_F(AdminPositions, RowsShowTheirKeysFiguresAndTypeColoursAShortWithMinusSigns)
{
    Open();
    EXPECT_EQ(Grid().GetRowCount(), 1); // opens empty until Filter
    ASSERT_EQ(Grid().GetColumnCount(), pc::kCount);
    for (int col = 0; col < pc::kCount; ++col)
        EXPECT_EQ(Grid().GetItemText(0, col), QLatin1String(pc::kTitles[static_cast<size_t>(col)]));

    FilterAccount("ALC02");
    EXPECT_EQ(RowKeys(), (std::vector<std::string>{"1002 DEMO 2", "1002 GADG 1", "1002 GADG 2", "1002 GADG 3",
                                                   "1002 IBM 3"}));
    EXPECT_TRUE(view->IndexAgreesWithGrid());
    // The short is stored with 300 shares and shown as "-300"; the sign comes from type 3. The key
    // column shows no text, while its item data holds the key's id, which is compared at the end
    // of this test.
    const int shortRow = Row(1002, "IBM", 3);
    ASSERT_GT(shortRow, 0);
    const struct
    {
        int col;
        const char* text;
    } cells[] = {
        {pc::kKey, ""},      {pc::kAccount, "ALC02"}, {pc::kSymbol, "IBM"}, {pc::kType, "3"},
        {pc::kInitShares, "-300"}, {pc::kShares, "-300"}, {pc::kBranch, "NY"}, {pc::kAvgCost, "140"},
        {pc::kRealized, "0.00"},
    };
    for (const auto& c : cells)
        EXPECT_EQ(Grid().GetItemText(shortRow, c.col), QLatin1String(c.text)) << c.col;
    // A large realized result keeps its cents, as the unrealized one does.
    Receive(1002, "IBM", 3, itemPosition::kBitRealized, [](itemPosition& p) { p.realized = 1234567.89; });
    EXPECT_EQ(Grid().GetItemText(shortRow, pc::kRealized), "1234567.89");
    // A short record a server booked past zero (100 long in it) reads with one sign.
    Receive(1002, "IBM", 3, itemPosition::kBitShares, [](itemPosition& p) { p.shares = -100; });
    // The shown figure is the stored one with its sign turned, so -100 must read "100" and not
    // "--100".
    EXPECT_EQ(Grid().GetItemText(shortRow, pc::kShares), "100");
    Receive(1002, "IBM", 3, itemPosition::kBitShares, [](itemPosition& p) { p.shares = 300; });
    EXPECT_EQ(Grid().GetItemText(shortRow, pc::kShares), "-300");
    // The same cell shows "ALC02" as its text, so the id behind it has to come from the item data.
    EXPECT_EQ(Grid().GetItemData(shortRow, pc::kAccount), 1002);
    EXPECT_EQ(Grid().GetItemData(shortRow, pc::kType), 3);
    const struct
    {
        const char* symbol;
        uint8_t type;
        COLORREF colour;
    } colours[] = {
        {"GADG", 1, RGB(0, 0, 0)},
        {"GADG", 2, RGB(0, 0, 128)},
        {"IBM", 3, RGB(128, 0, 0)},
    };
    for (const auto& c : colours) {
        const int row = Row(1002, c.symbol, c.type);
        ASSERT_GT(row, 0) << c.symbol;
        // The colour belongs to the whole row, so each column is tested and not only the type.
        for (int col = 0; col < pc::kCount; ++col)
            EXPECT_EQ(CellTextColour(Grid(), row, col), c.colour) << c.symbol << " " << col;
    }
    EXPECT_EQ(Grid().GetItemText(Row(1002, "DEMO", 2), pc::kShares), "500");
    // Filtering again keeps each key's id.
    const int32_t id = Grid().GetItemData(shortRow, pc::kKey);
    // The rows are built again, so the row number is asked anew while the id in the key column
    // must be the one taken before.
    Filter();
    EXPECT_EQ(Grid().GetItemData(Row(1002, "IBM", 3), pc::kKey), id);
}

// The bid and ask columns are fitted before the quotes come; they keep room for any of a
// day's prices, never cut "140.25" to "140...".
TEST_F(AdminPositions, BidAndAskKeepRoomForTheDaysPrices)
{
    Open();
    // No criteria are set, so the grid fills with many rows. The text is measured in row 1 below,
    // which must therefore exist.
    Filter();
    ASSERT_GT(Grid().GetRowCount(), 1);
    for (int col : {int(pc::kBid), int(pc::kAsk)})
        EXPECT_GT(Grid().GetColumnWidth(col), Grid().GetTextExtent(1, col, QStringLiteral("99999.9999")).width()) << col;
}

TEST_F(AdminPositions, FilePrintIsOffWhileThePositionManagerIsActive)
{
    Open();
    QAction* print = theApp.MainFrame()->Action(cmd::FilePrint);
    ASSERT_NE(print, nullptr);
    EXPECT_FALSE(print->isEnabled());
    // Opening another screen makes it the active one, and the menu action follows the active
    // window. Without this step the action could simply be off everywhere.
    theApp.OnCommand(32801); // the trade manager prints
    EXPECT_TRUE(print->isEnabled());
    theApp.MainFrame()->MdiClient()->setActiveSubWindow(frame->SubWindow());
    EXPECT_FALSE(print->isEnabled());
    RecordingPrintDialog dialog;
    // A disabled QAction does not emit its signal when triggered, so the recorder above, already
    // in place, must see no print dialog.
    print->trigger();
    EXPECT_TRUE(dialog.openedFor.empty());
}

TEST_F(AdminPositions, ChangesReachTheirRowsAndZeroSharesTakeARowAway)
{
    Open();
    FilterAccount("ALC02");
    ASSERT_GT(Row(1002, "GADG", 1), 0);
    // Builds the change for Receive from a number of shares, so that a case reads as one line.
    const auto shares = [](int32_t n) { return [n](itemPosition& p) { p.shares = n; }; };
    // The cases run in this order on one grid and build on each other: the last one needs the NEWS
    // row that "a new short" made. Together they tell two zeros apart: a row already shown goes
    // when its shares come to 0, while a position that first arrives with 0 gets a row reading
    // "0".
    const struct
    {
        const char* name;
        std::function<void()> change;
        uint32_t account;
        const char* symbol;
        uint8_t type;
        const char* sharesText; // nullptr: no row
    } cases[] = {
        {"shares change", [&] { Receive(1002, "GADG", 1, itemPosition::kBitShares, shares(40)); }, 1002, "GADG", 1,
         "40"},
        {"shares come to 0", [&] { Receive(1002, "GADG", 1, itemPosition::kBitShares, shares(0)); }, 1002, "GADG", 1,
         nullptr},
        {"a new position of 0 shares", [&] { Receive(1002, "NEWP", 2, 0xFFFF, shares(0)); }, 1002, "NEWP", 2, "0"},
        {"a new short", [&] { Receive(1002, "NEWS", 3, 0xFFFF, shares(70)); }, 1002, "NEWS", 3, "-70"},
        {"a short covered before it was shown", [&] { Receive(1002, "NEWZ", 3, 0xFFFF, shares(0)); }, 1002, "NEWZ",
         3, "0"},
        {"an account the client does not hold", [&] { Receive(9999, "NOAC", 1, 0xFFFF, shares(5)); }, 9999, "NOAC",
         1, nullptr},
        {"another account than the filter's", [&] { Receive(1004, "OTHR", 1, 0xFFFF, shares(5)); }, 1004, "OTHR", 1,
         nullptr},
        {"its account deleted",
         [&] {
             // Replaces the two lowest flag bits with 2 and keeps the rest, so low bits 01 become
             // 10. The row goes with the next change received for it, hence the Receive below.
             // This stays the last case, as the account keeps the flag.
             FindAccount(1002)->main.flags = (FindAccount(1002)->main.flags & ~3u) | 2;
             Receive(1002, "NEWS", 3, itemPosition::kBitShares, shares(80));
         },
         1002, "NEWS", 3, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        // Asked after the change, because a new position gets its row only then and a removed one
        // must give -1.
        const int row = Row(c.account, c.symbol, c.type);
        if (c.sharesText) {
            ASSERT_GT(row, 0);
            EXPECT_EQ(Grid().GetItemText(row, pc::kShares), QLatin1String(c.sharesText));
        } else {
            EXPECT_EQ(row, -1);
        }
        // The key index and the grid must agree after each case, also after one that adds or
        // removes no row.
        EXPECT_TRUE(view->IndexAgreesWithGrid());
    }
}

// Sort and Print over a list longer than its written rows: the rows below them are
// sorted by the texts their positions would show and printed whole, yet none is kept
// written, takes its symbol's quote or makes its market record.
TEST_F(AdminPositions, SortAndPrintOverALongListKeepNoRowAndTakeNoQuote)
{
    // 200 rows more than are written in one go, so that a part of the list is still unwritten when
    // Sort and Print begin.
    constexpr int kLong = AdminManagerView::kRowsWrittenAtOnce + 200;
    const auto symbolOf = [](int n) { return "Q" + std::to_string(1000 + n); };
    // Counts the symbols that have a market record. Comparing the count before and after an action
    // shows whether the action made one.
    const auto made = [&] {
        int count = 0;
        for (int n = 0; n < kLong; ++n)
            count += GetIssueInfo(symbolOf(n), 0) != nullptr;
        return count;
    };
    const struct
    {
        const char* name;
        std::function<void()> act;
    } cases[] = {
        {"Sort",
         [this] {
             // Sort works on the column of the focused cell, here the shares.
             Grid().SetFocusCell(1, pc::kShares);
             view->OnSort();
         }},
        {"Print",
         [this] {
             // Prints into a PDF in the test's directory, so that the print runs to its end
             // without a printer and leaves a file to look for.
             RecordingPrintDialog printer;
             printer.outputFile = QString::fromStdString(dir.File("positions.pdf"));
             view->OnCommand(static_cast<int>(TraderManagerView::Command::Print));
             EXPECT_TRUE(dir.Exists("positions.pdf"));
         }},
    };
    // The positions arrive while the screen is closed: one open would write each row as
    // it comes on top.
    Open();
    Close();
    for (int n = 0; n < kLong; ++n) {
        itemPosition position;
        position.accid = 2002;
        position.brid = 1;
        CopyText(position.secsym, symbolOf(n));
        position.type = 1;
        // The shares climb by 37 and wrap at kLong, so 100, 137, 174 and so on fall back again and
        // again. The positions therefore do not arrive in order of their shares, and Sort has work
        // to do.
        position.initShares = position.shares = 100 + (n * 37) % kLong;
        position.avgCost = 10;
        UpdatePosition(position, 0xFFFF);
    }
    OpenScreen();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FilterAccount("BOB02");
        // The seeded positions of BOB02 and the header come on top of the kLong new rows.
        ASSERT_GT(Grid().GetRowCount(), kLong);
        // The state before the action: the rows still unwritten, the symbols with a quote and
        // those with a market record. The checks after the action compare with these.
        const int waiting = view->UnwrittenRows();
        const int symbols = view->QuoteRows().Symbols();
        const int records = made();
        // Guards the test itself: with nothing unwritten, or with a record for each symbol
        // already, the comparisons below would prove nothing.
        ASSERT_GT(waiting, 0);
        ASSERT_LT(records, kLong);
        c.act();
        EXPECT_EQ(view->QuoteRows().Symbols(), symbols);
        EXPECT_EQ(made(), records);
        EXPECT_TRUE(view->IndexAgreesWithGrid());
        // Every row read whole shows its position: the shares in order after the sort.
        view->CompleteRows();
        // Collects the shown shares from top to bottom, each first matched with the stored
        // position that the row's own key leads to.
        std::vector<int> shares;
        for (int row = 1; row < Grid().GetRowCount(); ++row) {
            const itemPosition* position =
                FindPosition(uint32_t(Grid().GetItemData(row, pc::kAccount)), Grid().GetItemText(row, pc::kSymbol).toStdString(),
                             uint8_t(Grid().GetItemData(row, pc::kType)));
            ASSERT_NE(position, nullptr) << row;
            const int shown = Grid().GetItemText(row, pc::kShares).toInt();
            // The store keeps a short without a sign and the grid shows it with a minus, so only
            // the sizes are compared. BOB02 holds such a row, short SPY.
            EXPECT_EQ(std::abs(shown), position->shares) << row;
            shares.push_back(shown);
        }
        // Either direction is accepted; the test asks only that the unwritten rows were put in
        // order with the written ones.
        if (std::string_view(c.name) == "Sort") {
            EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()) || std::is_sorted(shares.rbegin(), shares.rend()));
        }
        // On the next turn the rows written for the reading hold no cells again; only the
        // rows kept written (the top ones and those now shown) hold theirs and a quote.
        QCoreApplication::processEvents();
        const CCellRange shown = Grid().GetVisibleNonFixedCellRange();
        // Both ends of the visible range count, hence the 1. The rows now on screen may have been
        // written since `waiting` was taken, so that count may have shrunk by this many at most.
        const int shownRows = shown.GetMaxRow() - shown.GetMinRow() + 1;
        EXPECT_GE(view->UnwrittenRows(), waiting - shownRows);
        // A row counts as written when its symbol cell has text. The data rows less the unwritten
        // ones must give the same number, which ties the view's own count to what the grid really
        // holds.
        int holding = 0;
        for (int row = 1; row < Grid().GetRowCount(); ++row)
            holding += !Grid().GetItemText(row, pc::kSymbol).isEmpty();
        EXPECT_EQ(holding, Grid().GetRowCount() - 1 - view->UnwrittenRows());
        // Only the rows now shown may have added quotes, at most one symbol for each row.
        EXPECT_LE(view->QuoteRows().Symbols(), symbols + shownRows);
    }
}

TEST_F(AdminPositions, FilterRules)
{
    Open();
    // Returns a function to run later, so that each case can list its settings and apply them just
    // after the panel is cleared. The ids and texts are string literals, which outlive the
    // captured pointers.
    const auto combo = [this](const char* id, const char* text) {
        return [this, id, text] { Combo(id)->setCurrentIndex(Combo(id)->findText(QLatin1String(text))); };
    };
    const auto edit = [this](const char* id, const char* text) {
        return [this, id, text] { Edit(id)->setText(QLatin1String(text)); };
    };
    using Keys = std::vector<std::string>;
    // A case lists its keys or, when it lists none, gives a number of rows. "In House" has no keys
    // and a count of 0, which asks for an empty grid and does not mean that nothing is tested.
    const struct
    {
        const char* name;
        std::vector<std::function<void()>> set;
        Keys keys;
        size_t count; // when no keys are listed
    } cases[] = {
        {"nothing set: every position whose account the client holds", {}, {}, 55},
        {"type 3", {combo("1315", "3")},
         {"1002 GADG 3", "1002 IBM 3", "1004 IBM 3", "1006 SPY 3", "2002 SPY 3", "2003 AMD 3", "2003 BAC 3",
          "2003 F 3", "2003 PFE 3", "2003 PYPL 3", "2003 QCOM 3", "2003 TSLA 3"},
         0},
        {"branch LA, type 1", {combo("1035", "LA:Los Angeles Office"), combo("1315", "1")},
         {"2002 +MSFT\\49P15\\400 1", "2002 AAPL 1", "2004 AMD 1", "2005 CRM 1", "2005 CSCO 1", "2005 ORCL 1"}, 0},
        {"In House: branch 0", {combo("1035", "In House")}, {}, 0},
        {"symbol", {edit("1026", "MSFT")}, {"1004 MSFT 2", "2001 MSFT 2", "2002 MSFT 2", "4002 MSFT 1"}, 0},
        {"trader mark: his linked accounts", {edit("1138", "mark"), combo("1315", "2")},
         {"1004 IBM 2", "1004 MSFT 2", "1004 NOVA 2"}, 0},
        {"account", {edit("1139", "ZEB02")}, {"4002 MSFT 1"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's criteria. Otherwise type 3, for example, would still be set
        // when branch LA and type 1 are tried.
        view->OnClear();
        for (const auto& set : c.set)
            set();
        notify.Clear();
        Filter();
        EXPECT_TRUE(notify.Texts().empty());
        // An empty key list stands for a case that gives only its count.
        if (c.keys.empty())
            EXPECT_EQ(RowKeys().size(), c.count);
        else
            EXPECT_EQ(RowKeys(), c.keys);
        EXPECT_TRUE(view->IndexAgreesWithGrid());
    }

    // An unknown name says so and leaves the grid and the criteria.
    FilterAccount("ZEB02");
    for (const auto& [id, text] : std::map<std::string, std::string>{{"1138", "Trader Does Not Exist!"},
                                                                     {"1139", "Account is not exist!"}}) {
        // Empties the panel but not the grid, so the single ZEB02 row stays as the witness that a
        // failed filter changes nothing.
        view->OnClear();
        Edit(id.c_str())->setText("nobody");
        notify.Clear();
        Filter();
        EXPECT_EQ(notify.Texts(), std::vector<std::string>{text});
        EXPECT_EQ(RowKeys(), Keys{"4002 MSFT 1"});
    }

    // A click on column 0 copies the row into the panel, the account by its name.
    FilterAccount("ALC01");
    Receive(1001, "DAYT", 3, 0xFFFF, [](itemPosition& p) {
        p.shares = 10;
        p.brid = 1;
    });
    // Empties the panel first, so that what it holds after the click can only have come from the
    // row.
    view->OnClear();
    view->OnGridNotification(NM_CLICK, Row(1001, "DAYT", 3), 0);
    EXPECT_EQ(Combo("1315")->currentText(), "3");
    EXPECT_EQ(Combo("1035")->currentText(), "NY:New York Office");
    EXPECT_EQ(Edit("1026")->text(), "DAYT");
    // The grid marks this type 3 row with "(day)", but the panel gets the bare name. The account
    // filter looks names up, so the Filter pressed below must find ALC01 and bring the same row
    // back.
    EXPECT_EQ(Grid().GetItemText(Row(1001, "DAYT", 3), pc::kAccount), "ALC01 (day)");
    EXPECT_EQ(Edit("1139")->text(), "ALC01");
    notify.Clear();
    Filter();
    EXPECT_TRUE(notify.Texts().empty());
    EXPECT_EQ(RowKeys(), Keys{"1001 DAYT 3"});
}

TEST_F(AdminPositions, ModifyPositionFromTheRiskManagerShowsThatAccount)
{
    // Only the logon: the position manager stays closed, so that the risk manager's command has to
    // open it.
    LogOnAs("ann", "ann1");
    theApp.OnCommand(32856);
    auto* risk = dynamic_cast<frmRiskCtrlNew*>(theApp.Screens()->Single(*FindScreenByClass("frmRiskCtrlNew")));
    ASSERT_NE(risk, nullptr);
    viewRiskCtrlNew* riskView = risk->View();
    CGridCtrl& accounts = *riskView->AccountGrid();
    int row = -1;
    // The account rows may not be there at once, so each turn of the wait refreshes them and
    // searches again until ALC02 is found.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            riskView->RefreshAccounts(false);
            for (int r = 2; r < accounts.GetRowCount(); ++r)
                if (accounts.GetItemText(r, riskrows::Account) == "ALC02")
                    row = r;
            return row > 0;
        },
        kTestWaitMs));
    // The command takes its account from the focused row.
    accounts.SetFocusCell(row, riskrows::Account);
    riskView->OnCommand(static_cast<int>(viewRiskCtrlNew::Command::ModifyPosition));
    // OpenScreen was not used, so frame and view are set by hand; Edit and RowKeys read them.
    frame = dynamic_cast<frmPosition*>(theApp.Screens()->Single(*FindScreenByClass("frmPosition")));
    ASSERT_NE(frame, nullptr);
    view = frame->Positions();
    EXPECT_EQ(Edit("1139")->text(), "ALC02");
    // The filter must hold the account's id, and not only show its name in the box.
    EXPECT_EQ(view->Filter().account, 1002);
    EXPECT_EQ(RowKeys().size(), 5u);
    // rfind with position 0 gives 0 only when the text starts with the prefix. The blank in "1002
    // " keeps an id such as 10021 from passing.
    for (const std::string& key : RowKeys())
        EXPECT_EQ(key.rfind("1002 ", 0), 0u) << key;
}

// --- quotes and the minute ---

TEST_F(AdminPositions, TenMinutesHoldOneQuotePerShownSymbolAndCloseGivesThemBack)
{
    LogOnAs("ann", "ann1");
    // Put in place after the logon and before the screen opens, so that the screen's timers are
    // the fake ones and time moves only with AdvanceMs.
    FakeControlTimers timers;
    OpenScreen();
    FilterAccount("BOB02");
    const std::vector<std::string> symbols = {kExpiredIbm, kLiveMsft, "AAPL", "MSFT", "SPY"};
    // Quotes are held by symbol and not by row; BOB02's rows cover these five symbols.
    ASSERT_EQ(view->QuoteRows().Symbols(), 5);
    // Subscribing goes over the connection, so the server's own view of it is waited for before
    // any quote is sent.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return std::all_of(symbols.begin(), symbols.end(),
                               [&](const std::string& s) { return quote->IsSubscribed(s, 0); });
        },
        kTestWaitMs));
    // Live bid and ask: the visible rows take their quotes every second.
    ASSERT_TRUE(quote->SendLevel1("SPY", 95.25, 95.75, 95.5, 95));
    // The price must have reached the client's market record first. Advancing the timer sooner
    // would refresh the rows with the old quote.
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return GetIssueInfo("SPY", 0) && GetIssueInfo("SPY", 0)->ask == 95.75; }, kTestWaitMs));
    timers.AdvanceMs(viewPosition::kQuoteRefreshMs);
    const int spy = Row(2002, "SPY", 3);
    EXPECT_EQ(Grid().GetItemText(spy, pc::kBid), "95.25");
    EXPECT_EQ(Grid().GetItemText(spy, pc::kAsk), "95.75");
    EXPECT_EQ(Grid().GetItemText(spy, pc::kUnrealized), "-30.00"); // (95.50 - 95.75) x 120

    // Advances one minute at a time, as in real use, so that a filter run which takes its quotes
    // again would add up over ten rounds.
    for (int minute = 0; minute < 10; ++minute)
        timers.AdvanceMs(AdminManagerView::kMinuteMs);
    QTest::qWait(0);
    for (const std::string& symbol : symbols) {
        SCOPED_TRACE(symbol);
        // Shows that the frame holds one request for the symbol now. The server's log, read next,
        // shows that it was also asked for once only, and not dropped and taken again in between.
        EXPECT_EQ(frame->GetSubscriptionRequests(QString::fromStdString(symbol), 0), 1);
        const std::vector<std::string>& log = quote->SubscriptionLog();
        EXPECT_EQ(std::count(log.begin(), log.end(), "+" + symbol + "/0"), 1);
    }
    // A filter without a symbol's rows gives its quote back.
    Edit("1026")->setText("AAPL");
    Filter();
    // The account is still BOB02, so only its AAPL rows remain and the other four symbols have no
    // row left to hold a quote for.
    EXPECT_EQ(view->QuoteRows().Symbols(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !quote->IsSubscribed("SPY", 0); }, kTestWaitMs));

    // The view is gone after this, so the remaining checks ask only the quote server.
    Close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !quote->IsSubscribed("AAPL", 0); }, kTestWaitMs));
    for (const std::string& symbol : symbols)
        EXPECT_FALSE(quote->IsSubscribed(symbol, 0)) << symbol;
}

TEST_F(AdminPositions, TheMinuteFilterTellsAnUnknownNameOncePerStreakAndLogsEachMinute)
{
    LogOnAs("ann", "ann1");
    FakeControlTimers timers;
    OpenScreen();
    FilterAccount("ZEB02");
    ASSERT_EQ(RowKeys(), std::vector<std::string>{"4002 MSFT 1"});
    // The name is typed but Filter is not pressed; the minute's timer reads the panel by itself.
    Edit("1138")->setText("nobody");
    notify.Clear();
    // Three minutes in one step make three failed filter runs. They must give one notice on the
    // screen but three lines in the action log.
    timers.AdvanceMs(3 * AdminManagerView::kMinuteMs);
    EXPECT_TRUE(notify.Texts().empty()); // never a modal box from the timer
    EXPECT_EQ(view->findChildren<QLabel*>("managerNotice").size(), 1);
    EXPECT_EQ(RowKeys(), std::vector<std::string>{"4002 MSFT 1"});
    const std::string log = ActionLogText();
    size_t lines = 0;
    // Searches on from one place past the last match, so each occurrence in the log is counted
    // once.
    for (size_t at = log.find("Trader Does Not Exist!"); at != std::string::npos;
         at = log.find("Trader Does Not Exist!", at + 1))
        ++lines;
    EXPECT_EQ(lines, 3u);

    // A known name filters again at the next minute; a new streak is told again.
    Edit("1138")->clear();
    Edit("1139")->setText("ALC02");
    timers.AdvanceMs(AdminManagerView::kMinuteMs);
    EXPECT_EQ(RowKeys().size(), 5u);
    // The good filter of the minute before ended the first streak, so this unknown account counts
    // as a new one. The first notice is still a child of the view, which makes the total two.
    Edit("1139")->setText("NOPE01");
    timers.AdvanceMs(AdminManagerView::kMinuteMs);
    EXPECT_EQ(view->findChildren<QLabel*>("managerNotice").size(), 2);
    EXPECT_TRUE(notify.Texts().empty());
}

TEST_F(AdminPositions, AnAdministratorsAutoExportLocksThePanelAndEachMinuteFiltersThenWrites)
{
    LogOnAs("ann", "ann1");
    FakeControlTimers timers;
    OpenScreen();
    view->Export().directory = dir.Path();
    // The answer has to be waiting before the click, because the check box asks its question while
    // the click is handled.
    notify.Script({PromptAnswer::Ok});
    // Turning the export on asks first, then stores the setting as "1" and locks the panel, Filter
    // button included.
    view->AutoExportBox()->click();
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"System will write the window content into a file, "
                                                       "PositionManager.csv, every one minute. Continue?"});
    EXPECT_EQ(view->AutoExportBox()->objectName(), "2139");
    EXPECT_EQ(DBHelper::GetInstance().GetValue("AutoExport", "PositionManager"), "1");
    for (const char* id : {"1311", "1312", "1156", "1894", "1895", "2059", "2060", "1035", "1026", "1315", "1138",
                           "1139"})
        EXPECT_FALSE(view->findChild<QWidget*>(QLatin1String(id))->isEnabled()) << id;
    EXPECT_EQ(view->findChild<QPushButton*>("1370"), nullptr); // no Statistic
    EXPECT_EQ(view->findChild<QPushButton*>("1369"), nullptr); // no Fit

    // The minute reads the panel, then writes what it shows.
    Edit("1139")->setText("ZEB02");
    // Setting a box's text from code works although the panel is disabled, so the account set just
    // before is what the minute filters by. The file is written after that filter, or it would not
    // show ZEB02.
    timers.AdvanceMs(AdminManagerView::kMinuteMs);
    const std::string file = dir.ReadFile("PositionManager.csv");
    // Compares only the start of the file. The row is cut after the realized figure, as the
    // figures behind it depend on the quotes. The leading comma is the key column, which has no
    // text.
    EXPECT_EQ(file.rfind(",Account,Symbol,Type,InitShare,Shares,Branch,AvgCost,Realized,UnRealized,Bid,Ask\n"
                         ",ZEB02,MSFT,1,100,100,ZEB,101,150.00,",
                         0),
              0u)
        << file;
    // One line end for the header and one for the single ZEB02 row.
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 2);
    // The second click turns the export off, which must store "0" and unlock the panel again.
    view->AutoExportBox()->click();
    EXPECT_EQ(DBHelper::GetInstance().GetValue("AutoExport", "PositionManager"), "0");
    EXPECT_TRUE(Button("1895")->isEnabled());
}

// --- the unrealized figure ---

// A result at its own price carries floating-point dust; a large one keeps its digits.
TEST(AdminPositionsUnrealized, ShowsDollarsAndCentsWithoutDust)
{
    struct Case
    {
        double value;
        const char* text;
    };
    // The result is rounded to cents, and one that rounds to zero loses its minus: -0.004 reads
    // "0.00", while -0.006 reaches a whole cent and reads "-0.01".
    const Case cases[] = {
        {-2.84217e-12, "0.00"}, {3.41061e-12, "0.00"}, {-0.004, "0.00"},          {-30, "-30.00"},
        {12.5, "12.50"},        {-0.006, "-0.01"},    {1234567.891, "1234567.89"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MoneyText(c.value), c.text) << c.value;
}

// --- the row keys ---

// Each new key gets the next id and keeps it; keys that differ only in account, symbol
// or type are apart; and the keys of one account, or of one symbol over many accounts,
// spread over a table indexed by the low bits of their hash about as random ones would
// (for 20,000 keys in 32,768 places that is about 15,000 places taken).
TEST(PositionKeyIds, KeysOfOneAccountOrOneSymbolSpreadAndKeepTheirIds)
{
    constexpr uint32_t kKeys = 20000;
    constexpr uint64_t kPlaces = 1u << 15;
    struct Case
    {
        const char* name;
        std::function<PositionKeyIds::Key(uint32_t)> key;
        // Room made for every key once this many have their ids (a Filter over a store
        // that grew); kKeys: never.
        uint32_t reserveAt = kKeys;
    };
    // The symbol differs for each n, from "S0" on, while the types go round: n = 0, 1, 2, 3 give
    // the types 1, 2, 3, 1.
    const auto oneAccount = [](uint32_t n) { return PositionKeyIds::Key{5001, "S" + std::to_string(n), uint8_t(1 + n % 3)}; };
    // No generator repeats a key. For one symbol, n = 0, 1 and 2 give account 1000 with types 1, 2
    // and 3, and n = 3 goes on with account 1001. The two cases with room made check that Reserve,
    // on an empty table or on one that holds 10,001 keys, disturbs no id.
    const Case cases[] = {
        {"one account", oneAccount},
        {"one symbol", [](uint32_t n) { return PositionKeyIds::Key{1000 + n / 3, "AAPL", uint8_t(1 + n % 3)}; }},
        {"one account, room made first", oneAccount, 0},
        {"one account, room made halfway", oneAccount, kKeys / 2 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PositionKeyIds ids;
        std::set<uint64_t> places;
        for (uint32_t n = 0; n < kKeys; ++n) {
            // n stops short of kKeys, so the default value of reserveAt means that Reserve is not
            // called.
            if (n == c.reserveAt)
                ids.Reserve(kKeys);
            const PositionKeyIds::Key key = c.key(n);
            // Ids start at 1 and follow the order in which the keys first come.
            ASSERT_EQ(ids.IdOf(key.account, key.symbol, key.type), n + 1);
            places.insert(PositionKeyIds::HashOf(key.account, key.symbol, key.type) % kPlaces);
        }
        // The bound is 14,000 places, a little under the 15,000 that random hashes would take, so
        // normal scatter passes and a hash that bunches its low bits fails.
        EXPECT_GT(places.size(), kKeys * 7 / 10);
        // Asks again for each 997th key after the table has grown to its full size. The ids must
        // be the old ones, and KeyOf must lead back from the id to the same key.
        for (uint32_t n = 0; n < kKeys; n += 997) {
            const PositionKeyIds::Key key = c.key(n);
            EXPECT_EQ(ids.IdOf(key.account, key.symbol, key.type), n + 1);
            ASSERT_NE(ids.KeyOf(n + 1), nullptr);
            EXPECT_EQ(*ids.KeyOf(n + 1), key);
        }
        // Both ends of the range: 0 is no key's id, and the number after the last one has not been
        // given out.
        EXPECT_EQ(ids.KeyOf(0), nullptr);
        EXPECT_EQ(ids.KeyOf(kKeys + 1), nullptr);
    }
    PositionKeyIds ids;
    EXPECT_EQ(ids.IdOf(7, "IBM", 1), 1u);
    EXPECT_EQ(ids.IdOf(7, "IBM", 3), 2u);
    EXPECT_EQ(ids.IdOf(8, "IBM", 1), 3u);
    // A symbol that is the start of another one is a key of its own, so the whole symbol must be
    // compared.
    EXPECT_EQ(ids.IdOf(7, "IB", 1), 4u);
    EXPECT_EQ(ids.IdOf(7, "IBM", 1), 1u);
}

// --- expired options ---

TEST(AdminPositionsOptionExpiry, TheExpiryDayItselfIsNotPast)
{
    // The part after the first backslash is a two-digit year, a month letter and a two-digit day.
    // The letters A to L are the calls of January to December and M to X the puts, so "24A19" and
    // "24M19" both expire on 19 January 2024 and "24X05" on 5 December 2024.
    const struct
    {
        const char* symbol;
        int year, month, day; // today
        bool expired;
    } cases[] = {
        {"+IBM\\24A19\\150", 2024, 1, 19, false},
        {"+IBM\\24A19\\150", 2024, 1, 20, true},
        {"+IBM\\24A19\\150", 2024, 2, 1, true},
        {"+IBM\\24A19\\150", 2023, 12, 31, false},
        {"+IBM\\24M19\\150", 2024, 1, 20, true}, // a put of the same month
        {"+X\\24X05\\1", 2024, 12, 6, true},      // December put
        {"+X\\24L05\\1", 2024, 12, 5, false},     // December call, the day itself
        {"IBM", 2099, 1, 1, false},                // no backslash: never an option
        {"+X\\2AA19\\1", 2099, 1, 1, false},      // no date after the backslash
        {"+X\\24Z19\\1", 2099, 1, 1, false},      // no month letter
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.symbol) + " " + std::to_string(c.year) + "-" + std::to_string(c.month) + "-" +
                     std::to_string(c.day));
        const std::optional<OptionExpiry> expiry = OptionExpiry::Of(c.symbol);
        // A symbol without a readable expiry gives an empty optional and so counts as not expired,
        // even with today set to 2099.
        EXPECT_EQ(expiry && expiry->IsBefore(c.year, c.month, c.day), c.expired);
    }
}

// The test quote server's options read back with their own expiry: live on the expiry
// day, expired the day after.
TEST(AdminPositionsOptionExpiry, TheDemoChainsOptionsCarryTheirExpiryDay)
{
    for (const std::time_t day : {testserver::kDemoDay, std::time_t{1797415200}}) { // 16 December 2026
        const testserver::ReferenceData data = testserver::DemoReferenceData(day, 44.0);
        for (const auto& option : data.chains.at("DEMO").options) {
            SCOPED_TRACE(option.symbol);
            // The server's chain lists its options without the plus sign that option symbols carry
            // in the positions, so it is added here.
            const std::optional<OptionExpiry> expiry = OptionExpiry::Of("+" + option.symbol);
            ASSERT_TRUE(expiry);
            const std::time_t at = option.expiry;
            std::tm date{};
            // The expiry is read in UTC, so the result does not depend on the machine's time zone.
            // std::tm counts years from 1900 and months from 0, hence the additions below.
            gmtime_r(&at, &date);
            EXPECT_EQ(expiry->year, date.tm_year + 1900);
            EXPECT_EQ(expiry->month, date.tm_mon + 1);
            EXPECT_EQ(expiry->day, date.tm_mday);
            EXPECT_FALSE(expiry->IsBefore(expiry->year, expiry->month, expiry->day));
            EXPECT_TRUE(expiry->IsBefore(expiry->year, expiry->month, expiry->day + 1));
        }
    }
}

TEST_F(AdminPositions, ShowAllListsTheExpiredOptionsOfTheBranchAndCloseAllAsksThenZeroesThem)
{
    Open();
    // Three dates for the two options of BOB02: on 19 January 2024 neither is past, one day later
    // the IBM call is, and on 16 April 2049 the MSFT put, expired the day before, joins it.
    const struct
    {
        QDate today;
        std::vector<std::string> keys;
    } shown[] = {
        {QDate(2024, 1, 19), {}},
        {QDate(2024, 1, 20), {"2002 +IBM\\24A19\\150 2"}},
        {QDate(2049, 4, 16), {"2002 +IBM\\24A19\\150 2", "2002 +MSFT\\49P15\\400 1"}},
    };
    for (const auto& c : shown) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        view->SetToday(c.today);
        QTest::mouseClick(Button("1894"), Qt::LeftButton);
        EXPECT_EQ(RowKeys(), c.keys);
    }

    // Cancel leaves everything; OK empties the grid and closes both.
    notify.Script({PromptAnswer::Cancel});
    // The date is still the last one set above, so both options are counted. After Cancel the grid
    // keeps its header and two rows.
    QTest::mouseClick(Button("1895"), Qt::LeftButton);
    ASSERT_EQ(notify.Messages().size(), 1u);
    EXPECT_EQ(notify.Messages()[0].text, "2 expired option positions will be closed. Continue?");
    EXPECT_EQ(notify.Messages()[0].buttons, PromptButtons::OkCancel);
    EXPECT_EQ(Grid().GetRowCount(), 3);
    notify.Clear();
    notify.Script({PromptAnswer::Ok});
    QTest::mouseClick(Button("1895"), Qt::LeftButton);
    EXPECT_EQ(Grid().GetRowCount(), 1);
    // The client zeroes the initial shares by itself right after OK; the shares come to 0 only
    // when the server answers, which is waited for below.
    EXPECT_EQ(FindPosition(2002, kExpiredIbm, 2)->initShares, 0);
    // 1102 sub-code 2, mask 0x1F: the key, the branch and initial shares 0.
    const Bytes closeIbm = {0x23, 0x00, 0x4E, 0x04, 0x02, 0x1F, 0x00, 0xD2, 0x07, 0x00, 0x00, 0x0E, '+',
                            'I',  'B',  'M',  '\\', '2',  '4',  'A',  '1',  '9',  '\\', '1',  '5',  '0',
                            0x02, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    // The expected packet, traced: length 0x23 = 35, code 0x044E = 1102, sub-code 2, mask 0x001F,
    // account 0x07D2 = 2002, the symbol's length 14 and its text, type 2, then branch 2 and
    // initial shares 0 in four bytes each. That is 7 + 4 + 1 + 14 + 1 + 4 + 4 = 35.
    const std::vector<Bytes> sent = NewRequests();
    ASSERT_EQ(sent.size(), 2u);
    // Searched for among both packets, so the test does not depend on which option is closed
    // first.
    EXPECT_TRUE(std::find(sent.begin(), sent.end(), closeIbm) != sent.end()) << testpeer::Hex(sent[0]);
    // The server sends both back with no shares left and holds them no more.
    ASSERT_TRUE(QTest::qWaitFor([] { return FindPosition(2002, kExpiredIbm, 2)->shares == 0 &&
                                            FindPosition(2002, kLiveMsft, 1)->shares == 0; },
                                kTestWaitMs));
    // The server drops the closed positions, while the client's store still finds them, with 0
    // shares.
    EXPECT_EQ(order->Flow().FindPosition(2002, kExpiredIbm, 2), nullptr);
    EXPECT_EQ(order->Flow().FindPosition(2002, kLiveMsft, 1), nullptr);
}

// Close All over a long list of expired options, the screen closed right after OK: the
// closes belong to the order connection, and every one of them reaches the server.
TEST_F(AdminPositions, CloseAllOverALongListAllGoesOutThoughTheScreenClosesAtOnce)
{
    Open();
    const int count = 2000;
    // The seeded IBM call is past on the chosen day too, so it is closed with the others. The MSFT
    // put of 2049 is not.
    std::set<std::string> expected = {kExpiredIbm};
    for (int i = 0; i < count; ++i) {
        const std::string symbol = "+T" + std::to_string(1000 + i) + "\\24A19\\150";
        Receive(2002, symbol.c_str(), 2, itemPosition::kBitInitShares, [](itemPosition& p) { p.initShares = 10; });
        expected.insert(symbol);
    }
    // The sent closes of position requests (1102 sub-code 2), by symbol.
    const auto closed = [&] {
        // A set, so a symbol counts once however many packets carry it, and the order of sending
        // plays no part.
        std::set<std::string> symbols;
        for (const testpeer::PeerPacket& packet : order->Peer().PacketsWithCode(1102)) {
            const Bytes& b = packet.bytes;
            // The account fills bytes 7 to 10, byte 11 is the symbol's length and its text starts
            // at 12. Both size tests come before the text is taken, so a short packet is passed
            // over.
            if (b.size() > 12 && b[4] == 2 && b.size() >= 12u + b[11])
                symbols.emplace(b.begin() + 12, b.begin() + 12 + b[11]);
        }
        return symbols;
    };
    view->SetToday(QDate(2024, 1, 20));
    notify.Script({PromptAnswer::Ok});
    QTest::mouseClick(Button("1895"), Qt::LeftButton);
    ASSERT_EQ(notify.Texts(),
              std::vector<std::string>{std::to_string(count + 1) + " expired option positions will be closed. Continue?"});
    // Guards the test: part of the closes must still be waiting here. If all had gone out already,
    // closing the screen would prove nothing.
    ASSERT_GT(OrderRequestBatches().Waiting(), 0u);
    Close();
    // The closes go out in batches as the event loop runs, so the wait has to keep it running. The
    // sets are then compared whole.
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed().size() >= expected.size(); }, kTestWaitMs)) << closed().size();
    EXPECT_EQ(closed(), expected);
    EXPECT_EQ(notify.Messages().size(), 1u);
}

// At the size the window opens with, every button of the panel has the room it asks
// for and lies inside the window, so that it can be pressed.
TEST_F(AdminPositions, ThePanelsButtonsHaveTheirRoomAtTheOpeningSize)
{
    Open();
    // Sizes are final only once the window is really shown, so this wait comes before the buttons
    // are measured.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame->SubWindow(), kTestWaitMs));
    QApplication::processEvents();
    for (QPushButton* button : view->findChildren<QPushButton*>()) {
        // Leaves out the buttons that the screen hides on purpose, since a hidden one gets no room
        // in the layout.
        if (button->isHidden())
            continue;
        SCOPED_TRACE(button->text().toStdString());
        EXPECT_GE(button->height(), button->minimumSizeHint().height());
        EXPECT_GE(button->width(), button->minimumSizeHint().width());
        // The button's place is relative to its own parent, so it is mapped into the view before
        // the two rectangles are compared. A button that is only partly inside fails.
        const QRect inView(button->mapTo(view, QPoint(0, 0)), button->size());
        EXPECT_TRUE(view->rect().contains(inView));
    }
}

TEST_F(AdminPositions, AManagerMayShowHisBranchsExpiredOptionsButNotClose)
{
    Open("mark", "mark1");
    // The date on which both of BOB02's options are past, so an empty list can only come from the
    // manager's branch.
    view->SetToday(QDate(2049, 4, 16));
    const struct
    {
        const char* id;
        bool enabled;
        bool visible;
    } buttons[] = {
        {"1894", true, true},   // Show All
        {"1895", false, true},  // Close All
        {"1897", false, false}, // Close Selected
        {"2060", true, false},  // Import CSV
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.id);
        // Enabled and hidden are tested apart: Import CSV is hidden from him yet not disabled.
        EXPECT_EQ(Button(b.id)->isEnabled(), b.enabled);
        EXPECT_EQ(!Button(b.id)->isHidden(), b.visible);
    }
    EXPECT_FALSE(Combo("1035")->isEnabled());
    QTest::mouseClick(Button("1894"), Qt::LeftButton);
    EXPECT_EQ(Grid().GetRowCount(), 1); // branch 2's options are not his

    // The handlers repeat the rights: nothing asked, nothing read, nothing sent.
    FilterAccount("DSK01");
    // Gives OnCloseSelected a row to work on, so that it is his missing right that stops it and
    // not an empty selection.
    Grid().SetFocusCell(1, pc::kSymbol);
    // Replaces the file question with one that fails the test, so a call is reported instead of
    // opening a dialog that would wait.
    view->pickImportFile = [this] {
        ADD_FAILURE() << "Import CSV asked for a file";
        return QString();
    };
    notify.Clear();
    // The handlers are called directly, past the disabled and hidden buttons, to show that they
    // check the rights themselves.
    view->OnCloseAll();
    view->OnCloseSelected();
    view->OnImportCsv();
    EXPECT_TRUE(notify.Texts().empty());
    EXPECT_EQ(NewRequests(), std::vector<Bytes>{});
    EXPECT_EQ(Grid().GetRowCount(), 5); // DSK01: IBM long and short, MSFT, NOVA

    // His AutoExport click changes nothing but the check mark.
    view->AutoExportBox()->click();
    EXPECT_TRUE(view->AutoExportBox()->isChecked());
    EXPECT_TRUE(notify.Texts().empty());
    // The panel stays unlocked and the stored setting does not become "1", unlike after an
    // administrator's click.
    EXPECT_TRUE(view->Button(1156)->isEnabled());
    EXPECT_NE(DBHelper::GetInstance().GetValue("AutoExport", "PositionManager"), "1");
}

TEST_F(AdminPositions, CloseSelectedClosesTheRowsOwnTypeAndTakesTheRowAway)
{
    Open();
    FilterAccount("ALC02");
    const int row = Row(1002, "GADG", 2);
    ASSERT_GT(row, 0);
    // The row to close is the one with the focused cell.
    Grid().SetFocusCell(row, pc::kSymbol);
    view->OnCloseSelected();
    // The row goes at once, before any answer from the server.
    EXPECT_EQ(Row(1002, "GADG", 2), -1);
    EXPECT_TRUE(view->IndexAgreesWithGrid());
    EXPECT_EQ(FindPosition(1002, "GADG", 2)->initShares, 0);
    // The cash position of the same account and symbol must keep its 100; only the margin one, the
    // row's own type, was closed.
    EXPECT_EQ(FindPosition(1002, "GADG", 1)->initShares, 100);
    // GADG had three rows, of types 1, 2 and 3. Two are left, so its quote must still be held for
    // them.
    EXPECT_EQ(view->QuoteRows().Rows("GADG"), 2);
}

// --- Position Edit ---

TEST_F(AdminPositions, PositionEditFromTheHeaderStartsEmptyAndLoadsTheStoredPositionOfAKnownKey)
{
    Open();
    // Row 0 is the header and stands for no position, so the dialog starts without a key and its
    // record has account 0.
    EditAt(0, [&](dlgAdmPositionEdit& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Position Edit");
        QLineEdit* account = DialogChild<QLineEdit>(dialog, "1150");
        QLineEdit* symbol = DialogChild<QLineEdit>(dialog, "1054");
        QComboBox* type = DialogChild<QComboBox>(dialog, "1052");
        EXPECT_EQ(account->text(), "");
        EXPECT_EQ(account->maxLength(), 10);
        EXPECT_EQ(symbol->text(), "");
        EXPECT_EQ(ComboTexts(type), (QStringList{"Cash", "Margin", "Short"}));
        EXPECT_EQ(type->currentIndex(), -1);
        EXPECT_EQ(dialog.Record().accid, 0u);
        EXPECT_FALSE(DialogChild<QLineEdit>(dialog, "1201")->isEnabled());

        QTest::keyClicks(account, "ALC02");
        QTest::keyClicks(symbol, "IBM");
        type->setCurrentIndex(type->findText("Short"));
        // Setting the index from code does not raise the signal Qt keeps for a user's choice, so
        // the handler is called by hand. With account, symbol and type now known, it looks up the
        // stored position and fills the boxes.
        dialog.OnTypeChange();
        // The boxes show a short's shares as stored, "300", and not with the minus sign of the
        // grid.
        const struct
        {
            const char* id;
            const char* text;
        } shown[] = {{"1199", "300"}, {"1200", "140"}, {"1151", "300"}, {"1152", "140"}};
        for (const auto& s : shown)
            EXPECT_EQ(DialogChild<QLineEdit>(dialog, s.id)->text(), QLatin1String(s.text)) << s.id;
        EXPECT_EQ(dialog.Record().accid, 1002u);

        // New clears the key too.
        QTest::mouseClick(DialogChild<QPushButton>(dialog, "1045"), Qt::LeftButton);
        EXPECT_EQ(account->text(), "");
        EXPECT_EQ(dialog.Record().accid, 0u);
        EXPECT_EQ(DialogChild<QLineEdit>(dialog, "1151")->text(), "");

        // "..." takes the account the selection dialog gives, then the key's stored values.
        WhenShown<dlgSelectAccount>([](dlgSelectAccount& picker) {
            CGridCtrl& list = *picker.Grid();
            // Picks the account by its name instead of a fixed row, so the order of the list does
            // not matter.
            for (int r = 1; r < list.GetRowCount(); ++r)
                if (list.GetItemText(r, dlgSelectList::kColName) == "ALC02")
                    list.SetSelectedRange(r, 0, r, dlgSelectList::kColName);
            picker.OnOK();
        });
        // The picker is answered by the function registered above, so that has to stand before
        // this click.
        QTest::mouseClick(DialogChild<QPushButton>(dialog, "1020"), Qt::LeftButton);
        EXPECT_EQ(account->text(), "ALC02");
        EXPECT_EQ(account->maxLength(), 13);
        QTest::keyClicks(symbol, "GADG");
        // GADG is held under three types, so the type decides which stored values are loaded: 100
        // shares at 25.5 for margin.
        type->setCurrentIndex(type->findText("Margin"));
        dialog.OnTypeChange();
        EXPECT_EQ(DialogChild<QLineEdit>(dialog, "1199")->text(), "100");
        EXPECT_EQ(DialogChild<QLineEdit>(dialog, "1200")->text(), "25.5");
        dialog.reject();
    });
}

TEST_F(AdminPositions, CommitOfNewInitSharesSendsTheActionLogThenThePositionAndTheRowFollows)
{
    Open();
    FilterAccount("ALC02");
    // 300 initial shares of which the day made 800, on the server and in the client.
    orderflow::Position held = *order->Flow().FindPosition(1002, "IBM", 3);
    // The server works out the new shares from its own record when the commit arrives, so it must
    // hold 800 as well, and not only the client.
    held.shares = 800;
    order->Flow().AddPosition(held);
    Receive(1002, "IBM", 3, itemPosition::kBitShares, [](itemPosition& p) { p.shares = 800; });
    const int row = Row(1002, "IBM", 3);
    ASSERT_EQ(Grid().GetItemText(row, pc::kShares), "-800");

    // A commit that changes nothing keeps the dialog open and sends nothing.
    bool stayedOpen = false;
    EditAt(row, [&](dlgAdmPositionEdit& dialog) {
        QTest::mouseClick(DialogChild<QPushButton>(dialog, "1118"), Qt::LeftButton);
        stayedOpen = dialog.isVisible();
        // The unchanged commit left the dialog open, so it has to be closed here for EditAt to
        // return.
        dialog.reject();
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(NewRequests(), std::vector<Bytes>{});

    // Taken around the commit, because the action log carries the time in whole seconds and cannot
    // be given as one fixed number.
    const auto before = static_cast<uint32_t>(std::time(nullptr));
    EditAt(row, [&](dlgAdmPositionEdit& dialog) {
        QLineEdit* initShares = DialogChild<QLineEdit>(dialog, "1199");
        EXPECT_EQ(initShares->text(), "300");
        initShares->clear();
        QTest::keyClicks(initShares, "500");
        // The day's own trades are kept: 800 - 300 = 500, and 500 + 500 new initial shares make
        // 1000. The box follows the typing, before Commit is pressed.
        EXPECT_EQ(DialogChild<QLineEdit>(dialog, "1151")->text(), "1000");
        QTest::mouseClick(DialogChild<QPushButton>(dialog, "1118"), Qt::LeftButton);
        // Only reached when Commit did not close the dialog; without it a failing commit would
        // leave the dialog open and hang the test.
        if (dialog.isVisible())
            dialog.reject();
    });
    const auto after = static_cast<uint32_t>(std::time(nullptr));
    std::vector<Bytes> sent = NewRequests();
    ASSERT_EQ(sent.size(), 2u);
    // 2013: sub-code 1, mask 15, the time, "ann", "Modify Position", the change.
    Bytes log = {0x50, 0x00, 0xDD, 0x07, 0x01, 0x0F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 'a', 'n', 'n', 0x0F,
                 'M',  'o',  'd',  'i',  'f',  'y',  ' ',  'P',  'o',  's',  'i',  't',  'i', 'o', 'n', 0x30};
    // The text has 48 characters, the 0x30 before it. With 7 + 4 bytes up to the end of the time,
    // "ann" and "Modify Position" with their length bytes and this text, the packet has the 0x50 =
    // 80 bytes that its first byte tells.
    for (char c : std::string("Upd ALC02 IBM 3 500 140 from ALC02 IBM 3 300 140"))
        log.push_back(static_cast<uint8_t>(c));
    ASSERT_EQ(sent[0].size(), log.size()) << testpeer::Hex(sent[0]);
    const uint32_t time = GetInt32LE(sent[0].data() + 7);
    EXPECT_GE(time, before);
    EXPECT_LE(time, after);
    // Puts the time sent, just found to lie between the two clock readings, into the expected
    // bytes, so that the rest can be compared exactly.
    std::copy(sent[0].begin() + 7, sent[0].begin() + 11, log.begin() + 7);
    EXPECT_EQ(sent[0], log) << testpeer::Hex(sent[0]);
    // 1102 sub-code 2 with mask 0x1F: the key, the branch and the initial shares.
    const Bytes position = {0x18, 0x00, 0x4E, 0x04, 0x02, 0x1F, 0x00, 0xEA, 0x03, 0x00, 0x00, 0x03,
                            'I',  'B',  'M',  0x03, 0x01, 0x00, 0x00, 0x00, 0xF4, 0x01, 0x00, 0x00};
    // Traced: length 0x18 = 24, account 0x03EA = 1002, "IBM" with its length 3, type 3, branch 1
    // and initial shares 0x01F4 = 500.
    EXPECT_EQ(sent[1], position) << testpeer::Hex(sent[1]);
    EXPECT_EQ(LoggedChanges(),
              std::vector<std::string>{"ann / Modify Position / Upd ALC02 IBM 3 500 140 from ALC02 IBM 3 300 140"});

    // The server moves the shares with the initial shares and sends the position back.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Grid().GetItemText(Row(1002, "IBM", 3), pc::kShares) == "-1000"; },
                                kTestWaitMs));
    // The grid shows both figures of the short with a minus: 500 initial shares, and 800 + (500 -
    // 300) = 1000 shares.
    EXPECT_EQ(Grid().GetItemText(Row(1002, "IBM", 3), pc::kInitShares), "-500");
}

TEST_F(AdminPositions, CommitRefusalsSayWhyAndANewPositionIsLoggedAsNew)
{
    const std::string kSharesRefusal = "Init Shares must be a whole number from 0 to 2147483647.";
    LogOnAs("ann", "ann1");
    itemPosition known = *FindPosition(1002, "IBM", 3);
    // Each record differs from the good one in a single field, so the refusal can only come from
    // that field.
    itemPosition untyped = known;
    untyped.type = 0;
    itemPosition unheld = known;
    unheld.accid = 9999;
    const struct
    {
        const char* name;
        itemPosition record;
        bool admin;
        const char* initShares;
        std::string message;
        const char* initPrice = nullptr; // none: as shown
    } cases[] = {
        {"not an administrator", known, false, "300", "No authority!"},
        {"no type", untyped, true, "300", "Wrong Position Type!"},
        {"an account the client does not hold", unheld, true, "300", "Wrong Account!"},
        {"negative initial shares", known, true, "-1", "Share should be positive or 0"},
        {"initial shares far below 0", known, true, "-99999999999", "Share should be positive or 0"},
        {"letters after the shares", known, true, "12abc", kSharesRefusal},
        {"shares past the field", known, true, "99999999999", kSharesRefusal},
        {"no shares", known, true, "", kSharesRefusal},
        {"letters after the price", known, true, "300", "Init Price must be a number of at least 0.", "7.5x"},
        {"a negative price", known, true, "300", "Init Price must be a number of at least 0.", "-7.5"},
    };
    const uint32_t roles = CurrentTrader.flags;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes away only the administrator bit and leaves the other roles. CurrentTrader is
        // global, so the flags are put back after the loop, before the commits that must succeed.
        CurrentTrader.flags = c.admin ? roles : roles & ~itemTrader::kRoleAdmin;
        dlgAdmPositionEdit dialog(c.record);
        DialogChild<QLineEdit>(dialog, "1199")->setText(QLatin1String(c.initShares));
        if (c.initPrice)
            DialogChild<QLineEdit>(dialog, "1200")->setText(QLatin1String(c.initPrice));
        notify.Clear();
        dialog.OnCommit();
        // One message for each refusal. "-99999999999" is past a 32-bit number but must still be
        // called negative, while "99999999999" gets the range message.
        EXPECT_EQ(notify.Texts(), std::vector<std::string>{c.message});
    }
    CurrentTrader.flags = roles;
    // Asked once for all the cases: no refusal may send a position or an action-log record.
    EXPECT_EQ(NewRequests(), std::vector<Bytes>{});

    // The box shows a price whole; left as shown, it is not a change.
    Receive(1002, "IBM", 3, itemPosition::kBitInitPrice, [](itemPosition& p) { p.initPrice = 140.123456789; });
    dlgAdmPositionEdit unchanged(*FindPosition(1002, "IBM", 3));
    EXPECT_EQ(DialogChild<QLineEdit>(unchanged, "1200")->text(), "140.123456789");
    unchanged.OnCommit();
    // The dialog was not accepted. A price cut short in the box would have read back as another
    // number and been sent as a change.
    EXPECT_EQ(unchanged.result(), QDialog::Rejected);
    EXPECT_EQ(NewRequests(), std::vector<Bytes>{});

    // A key the store does not hold: "N" and every field.
    itemPosition fresh;
    fresh.accid = 1002;
    CopyText(fresh.secsym, "NEWP");
    // Cash is type 1, which is the number the action log and the lookup below use.
    fresh.type = itemPosition::kCash;
    dlgAdmPositionEdit dialog(fresh);
    DialogChild<QLineEdit>(dialog, "1199")->setText("25");
    DialogChild<QLineEdit>(dialog, "1200")->setText("7.5");
    dialog.OnCommit();
    const std::vector<Bytes> sent = NewRequests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(LoggedChanges(), std::vector<std::string>{"ann / Modify Position / New ALC02 NEWP 1 25 7.5"});
    // The mask's low byte comes first. Both bytes are 0xFF here, so each field goes out, where a
    // change of a known position has 0x1F.
    EXPECT_EQ(sent[1][5] | sent[1][6] << 8, 0xFFFF);
    ASSERT_TRUE(QTest::qWaitFor([] { return FindPosition(1002, "NEWP", 1) != nullptr; }, kTestWaitMs));
    EXPECT_EQ(FindPosition(1002, "NEWP", 1)->initShares, 25);
}

// --- layout ---

TEST_F(AdminPositions, TheLayoutBlobIsTheRectangleAndTheWidthsAsFarAsTheBlobHoldsThem)
{
    Open();
    // Gives each column its own width, 40 to 51, so that a width stored in the wrong place shows.
    for (int col = 0; col < pc::kCount; ++col)
        Grid().SetColumnWidth(col, 40 + col);
    std::vector<uint8_t> saved(screenfile::kRecordBufferSize);
    const int written = frame->SaveLayout(saved.data(), 0);
    // The blob is 16 bytes of rectangle, 4 of count and 4 for each width. With 12 columns that
    // makes 68 bytes, and the last width starts at 20 + 4 x 11 = 64.
    ASSERT_EQ(written, 20 + 4 * pc::kCount);
    EXPECT_EQ(GetInt32LE(saved.data() + 16), pc::kCount);
    EXPECT_EQ(GetInt32LE(saved.data() + 20 + 4 * 11), 51);

    // Builds a blob whose count may claim more widths than it holds. The third width is -1, for
    // which the cases expect the width of the column before it, 71.
    const auto widthsBlob = [&](int count, int held) {
        std::vector<uint8_t> blob(saved.begin(), saved.begin() + 16);
        blob.resize(20 + 4 * static_cast<size_t>(held));
        PutInt32LE(blob.data() + 16, count);
        for (int i = 0; i < held; ++i)
            PutInt32LE(blob.data() + 20 + 4 * i, i == 2 ? -1 : 70 + i);
        return blob;
    };
    // `used` is the number of bytes that LoadLayout says it took. A count of 12 with three widths
    // held gives 20 + 12 = 32, and the columns without a width of their own keep theirs. A blob
    // cut within the rectangle gives 0.
    const struct
    {
        const char* name;
        std::vector<uint8_t> blob;
        int used;
        std::vector<int> widths; // of columns 0 to 3, then the last
    } cases[] = {
        {"round trip", std::vector<uint8_t>(saved.begin(), saved.begin() + written), written, {40, 41, 42, 43, 51}},
        {"fewer widths than its count: those it holds", widthsBlob(12, 3), 20 + 12, {70, 71, 71, 43, 51}},
        {"more columns than the grid", widthsBlob(20, 20), 20 + 80, {70, 71, 71, 73, 81}},
        {"only the rectangle", std::vector<uint8_t>(saved.begin(), saved.begin() + 16), 16, {40, 41, 42, 43, 51}},
        {"shorter than the rectangle", std::vector<uint8_t>(saved.begin(), saved.begin() + 10), 0,
         {40, 41, 42, 43, 51}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the starting widths back, so that a column which a case leaves alone reads 40 plus
        // its number and nothing left from the case before.
        for (int col = 0; col < pc::kCount; ++col)
            Grid().SetColumnWidth(col, 40 + col);
        EXPECT_EQ(frame->LoadLayout(c.blob.data(), static_cast<int>(c.blob.size())), c.used);
        const std::vector<int> widths = {Grid().GetColumnWidth(0), Grid().GetColumnWidth(1), Grid().GetColumnWidth(2),
                                         Grid().GetColumnWidth(3), Grid().GetColumnWidth(pc::kCount - 1)};
        EXPECT_EQ(widths, c.widths);
    }
    EXPECT_EQ(FindScreenByClass("frmPosition")->layoutKind, 56);
    EXPECT_EQ(FindScreenByClass("frmPosition")->blob, LayoutBlob::Own);
    const std::string log = ActionLogText();
    EXPECT_NE(log.find("Open position.."), std::string::npos);
}

// --- Import CSV ---

TEST_F(AdminPositions, ImportCsvSendsTheGoodLinesAndNamesTheOnesItRefuses)
{
    Open();
    // Opening a named pipe for reading waits until someone opens it for writing, and here no one
    // does. An import that opened it plainly would never return.
    ASSERT_EQ(::mkfifo((dir.Path() + "pipe.csv").c_str(), 0600), 0);
    dir.WriteFile("positions.csv", "1,ALC02,ibm,3,250,x,x,141.5\r\n"
                                   "2,ALC02,IBM\r\n"
                                   "3,ALC02,MSFT,2,lots,x,x,100\r\n"
                                   "4,ALC02,ABCDEFGHIJKLMNOPQRSTUVWXYZ1234,1,10,x,x,5\r\n"
                                   "5,DSK01,AAPL,1,100,x,x,90\r\n"
                                   // The check and the import read alike: a no-break space, an
                                   // exponent, a typo and a decimal comma are refused by both.
                                   "6,ALC02,IBM,2,\xC2\xA0" "300,x,x,10\r\n"
                                   "7,ALC02,IBM,2,1e3,x,x,10\r\n"
                                   "8,ALC02,IBM,2,300,x,x,1O\r\n"
                                   "9,ALC02,IBM,2,0,500,x,x,10\r\n");
    const struct
    {
        const char* name;
        std::string path;
        std::vector<std::string> texts;
        std::vector<std::string> sentSymbols;
    } cases[] = {
        {"a file that cannot be read", dir.Path() + "missing.csv",
         {"Open File Error!\ncannot read " + dir.Path() + "missing.csv: " + std::strerror(ENOENT)}, {}},
        {"a pipe, never waited on", dir.Path() + "pipe.csv",
         {"Open File Error!\ncannot read " + dir.Path() + "pipe.csv: not a plain file"}, {}},
        {"good and bad lines",
         dir.Path() + "positions.csv",
         {"Successful imported 2 postions\n",
          "7 lines of the position file were not imported:\n"
          "positions.csv, line 2: fewer than 8 fields\n"
          "positions.csv, line 3, Shares: \"lots\" is not a whole number\n"
          "positions.csv, line 4, Symbol: empty or longer than 25 characters\n"
          "positions.csv, line 6, Shares: \"<no-break space>300\" is not a whole number\n"
          "positions.csv, line 7, Shares: \"1e3\" is not a whole number\n"
          "positions.csv, line 8, Price: \"1O\" is not a number\n"
          "positions.csv, line 9: 9 fields; a position line holds 8"},
         {"IBM", "AAPL"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes the place of the file dialog. It holds a reference to the case, so it is set anew
        // on each turn of the loop.
        view->pickImportFile = [&c] { return QString::fromStdString(c.path); };
        notify.Clear();
        view->OnImportCsv();
        EXPECT_EQ(notify.Texts(), c.texts);
        // The symbols of the position updates sent, nothing for a refused line.
        std::vector<std::string> symbols;
        for (const Bytes& packet : NewRequests()) {
            // Reading starts at byte 7, behind length, code, sub-code and mask. The account comes
            // first and is skipped, then comes the symbol. Each packet is read as a position
            // update, so the list would also show a record of another kind.
            testpeer::PacketReader body(packet, 7);
            body.U32();
            symbols.push_back(body.Str());
        }
        EXPECT_EQ(symbols, c.sentSymbols);
    }
    // The refused lines are written to the action log as well as told in the message.
    EXPECT_NE(ActionLogText().find("not imported: positions.csv, line 4, Symbol"), std::string::npos);
}

} // namespace
