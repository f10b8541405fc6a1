// The security master (Symbol Information) against the test servers: the list
// searches, the details of the selected record, Commit and Add Symbol with the bytes
// they send, the change notifications, the per-logon reset and the export.
#include "client/backoffice/security/SecInfoFlagBoxes.h"
#include "client/backoffice/security/dlgAdmSecInfoNewSymbol.h"
#include "client/backoffice/security/frmAdmSecInfo.h"
#include "client/backoffice/security/viewAdmSecInfo.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenManager.h"
#include "records/ISessionScreens.h"
#include "records/SecInfo.h"
#include "records/StatusText.h"
#include "tests/client/SeedLogonFixture.h"
#include "tests/support/TestWait.h"
#include "tools/testserver/PeerPacket.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/GridDefs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <set>
#include <string>
#include <vector>

namespace {

using testpeer::Bytes;
using testpeer::PacketWriter;
using SecCol = viewAdmSecInfo::Column;

// What the All entry must show, and the superset of the shorter lists below.
const std::set<std::string> kDemoSecuritySymbols = {"AAPL", "ACME", "DEMO", "GADG", "HALTD", "IBM",
                                                     "MSFT", "NOVA", "SPY",  "VOLT", "ZETA",  "ZVZZT"};
// All but the halted HALTD are tradeable.
const std::set<std::string> kTradeableSymbols = {"AAPL", "ACME", "DEMO", "GADG", "IBM",  "MSFT",
                                                 "NOVA", "SPY",  "VOLT", "ZETA", "ZVZZT"};

// The tests pick a list with Search, choose a row with Select and change the detail boxes through
// Box and Edit. Updates holds what the order server was sent, and the grid and the stored records
// show what came back.
class SecurityMaster : public SeedLogonFixture
{
protected:
    void Open(const char* user = "ann", const char* password = "ann1")
    {
        LogOn(user, password);
        // The searches read the records held by the client, so the screen is opened only after the
        // logon has brought them.
        ASSERT_TRUE(QTest::qWaitFor([] { return FindSecInfo("HALTD") != nullptr; }, kTestWaitMs));
        theApp.OnCommand(33339);
        frame = dynamic_cast<frmAdmSecInfo*>(theApp.Screens()->Single(*FindScreenByClass("frmAdmSecInfo")));
        ASSERT_NE(frame, nullptr);
        view = frame->SecInfoView();
    }

    // Takes the parent to search in, because the view and the Add Symbol dialog use the same
    // numbers for their controls, 2023, 2090 and 2094 among them.
    template <class W>
    W* Control(QWidget* in, int id) const
    {
        auto* widget = in->findChild<W*>(QString::number(id));
        EXPECT_NE(widget, nullptr) << id;
        return widget;
    }
    QCheckBox* Box(int id) const { return Control<QCheckBox>(view, id); }
    QLineEdit* Edit(int id) const { return Control<QLineEdit>(view, id); }
    CGridCtrl& Grid() const { return view->Grid(); }

    // The entry is the position in the combo box. The symbol matters for entry 0, the single
    // symbol search, and is emptied for the lists.
    void Search(int entry, const char* symbol = "")
    {
        Control<QComboBox>(view, 2093)->setCurrentIndex(entry);
        Edit(2099)->setText(QLatin1String(symbol));
        view->OnSearch();
    }

    // Starts at row 1 to leave out the header. A set forgets the order of the rows, so the tests
    // that use it do not fix any order.
    std::set<std::string> Symbols() const
    {
        std::set<std::string> symbols;
        for (int row = 1; row < Grid().GetRowCount(); ++row)
            symbols.insert(Grid().GetItemText(row, SecCol::kSymbol).toStdString());
        return symbols;
    }

    // Row 0 is the header, so a symbol that is found gives at least 1 and a missing one gives -1.
    int RowOf(const char* symbol) const
    {
        for (int row = 1; row < Grid().GetRowCount(); ++row)
            if (Grid().GetItemText(row, SecCol::kSymbol) == QLatin1String(symbol))
                return row;
        return -1;
    }

    void Select(const char* symbol)
    {
        const int row = RowOf(symbol);
        ASSERT_GT(row, 0) << symbol;
        Grid().SetFocusCell(row, SecCol::kSymbol);
        // The view takes its selection from this notification, so it is sent by hand once the
        // focus is on the row, as a click in the grid would do.
        Q_EMIT Grid().notification(LVN_ITEMCHANGED, row, SecCol::kSymbol);
    }

    // The record changes and new symbols the server received (2030 sub-code 2).
    std::vector<Bytes> Updates() const
    {
        // The searches use code 2030 too, with another sub-code, so the fifth byte decides. A
        // packet without one is skipped.
        std::vector<Bytes> found;
        for (const testpeer::PeerPacket& packet : order->Peer().PacketsWithCode(2030))
            if (packet.bytes.size() > 4 && packet.bytes[4] == 2)
                found.push_back(packet.bytes);
        return found;
    }

    frmAdmSecInfo* frame = nullptr;
    viewAdmSecInfo* view = nullptr;
};

TEST_F(SecurityMaster, ListSearchesTakeTheRecordsWithTheirBit)
{
    Open();
    EXPECT_EQ(Grid().GetColumnCount(), SecCol::kColumnCount);
    EXPECT_EQ(Grid().GetItemText(0, SecCol::kShortableSize), "Shortable Size ");
    // One record can be in several lists: VOLT is both high risk and shortable, and GADG is both
    // high risk and not marginable. Two entries have no match in the seed and must give an empty
    // grid and not the rows of the search before.
    const struct
    {
        int entry;
        std::set<std::string> symbols;
    } cases[] = {
        {8, kDemoSecuritySymbols},                                          // All Symbol List
        {3, {"GADG", "VOLT"}},                                     // HighRisk List: no column of its own
        {1, {"AAPL", "DEMO", "IBM", "MSFT", "SPY", "VOLT"}},       // Shortable List
        {2, {"GADG", "HALTD"}},                                    // NonMarginable List
        {4, kTradeableSymbols},                                    // Tradebable/Untradeable List
        {5, {}},                                                   // Unopenable List
        {11, {}},                                                  // TSPilot List
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        Search(c.entry);
        EXPECT_EQ(view->CurrentFilter(), c.entry);
        EXPECT_EQ(Symbols(), c.symbols);
        for (int row = 1; row < Grid().GetRowCount(); ++row) {
            EXPECT_EQ(Grid().GetItemText(row, SecCol::kMarket), "");
            EXPECT_EQ(Grid().GetItemText(row, SecCol::kBlank), "");
        }
    }
    // Shows every record again, since the last case left the grid empty and GADG needs a row to be
    // looked up.
    Search(8);
    const int gadg = RowOf("GADG");
    const struct
    {
        int col;
        const char* text;
    } cells[] = {{SecCol::kShortable, "N"},  {SecCol::kNonMarginable, "Y"}, {SecCol::kTradeable, "Y"},
                 {SecCol::kUnOpenable, "N"}, {SecCol::kShortableSize, "0"},  {SecCol::kTierSize, "10000"}};
    for (const auto& c : cells)
        EXPECT_EQ(Grid().GetItemText(gadg, c.col), c.text) << c.col;
}

TEST_F(SecurityMaster, SingleSymbolSearchUpperCasesAndSaysWhenNoneIsStored)
{
    Open();
    EXPECT_TRUE(Control<QLabel>(view, 2098)->isVisibleTo(view));
    // Typed key by key, and in capitals before the search is run, so the box does the upper-casing
    // and not the search.
    QTest::keyClicks(Edit(2099), "ibm");
    EXPECT_EQ(Edit(2099)->text(), "IBM");
    view->OnSearch();
    EXPECT_EQ(Symbols(), std::set<std::string>{"IBM"});

    notify.Clear();
    Search(0, " ZZZZ ");
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Cannot find the symbol."});
    // Only the header is left: a search that finds nothing also clears the IBM row of the search
    // before.
    EXPECT_EQ(Grid().GetRowCount(), 1);
    // Another entry hides the symbol box.
    Control<QComboBox>(view, 2093)->setCurrentIndex(3);
    EXPECT_FALSE(Edit(2099)->isVisibleTo(view));
}

TEST_F(SecurityMaster, CommitSendsTheChangedFieldsAndTheRowWaitsForTheAnswer)
{
    Open();
    Search(0, "IBM");
    Select("IBM");
    EXPECT_EQ(view->Selected(), "IBM");
    EXPECT_EQ(Edit(2023)->text(), "IBM");
    EXPECT_EQ(Edit(2092)->text(), "120000");
    EXPECT_EQ(Edit(2100)->text(), "10000");
    for (int id : {2090, 2091})
        EXPECT_TRUE(Box(id)->isChecked()) << id;
    for (int id : {2089, 2094, 2095, 2096, 2097, 2101, 2102, 2103})
        EXPECT_FALSE(Box(id)->isChecked()) << id;

    // Nothing changed: nothing sent.
    view->OnCommit();
    // A packet could still be on its way at this point. The later comparison with exactly one
    // expected packet would catch it.
    EXPECT_TRUE(Updates().empty());

    Box(2094)->setChecked(true);
    Edit(2092)->setText("5000");
    view->OnCommit();
    // The flags go as a whole word, with the high risk bit 0x4 from box 2094 beside the stored 0x1
    // and 0x8. The tier size was not changed and is not in the packet.
    const Bytes expected = PacketWriter::Order(2030).U8(2).U32(0x7).Str("IBM").U32(0x1 | 0x4 | 0x8).I32(5000).Done();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Updates().empty(); }, kTestWaitMs));
    EXPECT_EQ(Updates(), std::vector<Bytes>{expected});
    // Searched again: the selection is gone and the row shows the stored values.
    EXPECT_EQ(view->Selected(), "");
    EXPECT_EQ(Edit(2023)->text(), "");
    ASSERT_EQ(RowOf("IBM"), 1);
    // The row is there right after the commit, but the new size appears only with the server's
    // answer, so this has to be a wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Grid().GetItemText(1, SecCol::kShortableSize) == "5000"; }, kTestWaitMs));
    EXPECT_TRUE(FindSecInfo("IBM")->IsHighRisk());
}

TEST_F(SecurityMaster, SizesPastTheFieldOrBelowZeroAreRefusedNamingTheBox)
{
    Open();
    Search(0, "DEMO");
    Select("DEMO");
    ASSERT_EQ(view->Selected(), "DEMO");
    const std::string shortRefusal = "Short Size must be empty or a whole number from 0 to 2147483647.";
    const std::string tierRefusal = "Tiresize must be empty or a whole number from 0 to 2147483647.";
    // Each case has one bad box, and the message must name that one. 4294967296 is 2 to the power
    // of 32 and would become 0 if it were cut to 32 bits, so the range has to be checked before
    // the value is narrowed.
    const struct
    {
        const char* shortSize;
        const char* tierSize;
        std::string refusal;
    } cases[] = {
        {"99999999999", "10", shortRefusal}, {"-5", "10", shortRefusal}, {"12.5", "10", shortRefusal},
        {"12abc", "10", shortRefusal},       {"100", "3x", tierRefusal},
        {"100", "4294967296", tierRefusal},  {"100", "-1", tierRefusal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shortSize + std::string(" / ") + c.tierSize);
        notify.Clear();
        Edit(2092)->setText(QLatin1String(c.shortSize));
        Edit(2100)->setText(QLatin1String(c.tierSize));
        view->OnCommit();
        EXPECT_EQ(notify.Texts(), std::vector<std::string>{c.refusal});
        // A refusal keeps the selection, unlike a commit that is sent. The next case depends on
        // it, because it commits again without selecting.
        EXPECT_EQ(view->Selected(), "DEMO");
    }
    // Words read 0; the first change the server sees is this one.
    notify.Clear();
    Edit(2092)->setText("abc");
    Edit(2100)->setText("1,000");
    view->OnCommit();
    EXPECT_TRUE(notify.Texts().empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Updates().empty(); }, kTestWaitMs));
    // One packet after seven refused commits and one accepted: the refusals sent nothing.
    ASSERT_EQ(Updates().size(), 1u);
    ASSERT_TRUE(QTest::qWaitFor([] { return FindSecInfo("DEMO")->tierSize == 1000; }, kTestWaitMs));
    EXPECT_EQ(FindSecInfo("DEMO")->shortableSize, 0);
}

TEST_F(SecurityMaster, ARecordThatStopsMatchingLeavesTheList)
{
    Open();
    Search(3);
    ASSERT_EQ(Symbols(), (std::set<std::string>{"GADG", "VOLT"}));
    Select("GADG");
    // Takes away the high risk bit that put GADG into this list. The row goes when the answer has
    // changed the stored record, hence the wait.
    Box(2094)->setChecked(false);
    view->OnCommit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return RowOf("GADG") < 0; }, kTestWaitMs));
    EXPECT_EQ(Symbols(), std::set<std::string>{"VOLT"});
}

TEST_F(SecurityMaster, NotificationsAddRewriteOrRemoveRowsByTheFilter)
{
    Open();
    // Writes straight into the client's records, with no server in between. The view is told
    // during the call, so the grid is checked at once and without a wait.
    const auto store = [](const char* symbol, uint32_t flags) {
        SecInfo record;
        CopyText(record.symbol, symbol);
        record.flags = flags;
        StoreSecInfo(record, SecInfo::kAllBits, 0);
    };
    // A single symbol: only that symbol's own row changes.
    Search(0, "IBM");
    // NOVA becomes high risk while a single symbol is shown, so no row is added. The record is
    // stored all the same, which is why NOVA is in the high risk list further down.
    store("NOVA", SecInfo::kHighRisk);
    EXPECT_EQ(Symbols(), std::set<std::string>{"IBM"});
    store("IBM", SecInfo::kNonMarginable);
    EXPECT_EQ(Grid().GetItemText(1, SecCol::kNonMarginable), "Y");

    // A list: joining, changing and leaving.
    Search(3);
    store("NEWR", SecInfo::kHighRisk);
    EXPECT_EQ(Symbols(), (std::set<std::string>{"GADG", "NEWR", "NOVA", "VOLT"}));
    // The flags are replaced as a whole, so VOLT loses its high risk bit and leaves the list.
    store("VOLT", SecInfo::kShortable);
    EXPECT_EQ(Symbols(), (std::set<std::string>{"GADG", "NEWR", "NOVA"}));
}

TEST_F(SecurityMaster, EnterInASizeBoxSearchesAndForgetsTheSelection)
{
    Open();
    Search(0, "IBM");
    Select("IBM");
    ASSERT_EQ(view->Selected(), "IBM");
    Edit(2092)->setFocus();
    // Return in a size box starts the search again and does not commit. The box is emptied with
    // the selection, while the single symbol search still shows IBM.
    QTest::keyClick(Edit(2092), Qt::Key_Return);
    EXPECT_EQ(view->Selected(), "");
    EXPECT_EQ(Edit(2092)->text(), "");
    EXPECT_EQ(Symbols(), std::set<std::string>{"IBM"});
}

TEST_F(SecurityMaster, ThePerLogonResetLeavesNoSelectionBehind)
{
    Open();
    Search(0, "IBM");
    Select("IBM");
    // Leaves a change that was not committed, so a commit after the reset would have something to
    // send if the selection were still there.
    Box(2094)->setChecked(true);
    // The records go first and the signal follows, so that the view fills itself again from an
    // empty store and only the header row remains.
    FreeAllSecInfos();
    ConnectionsRemade()();
    EXPECT_EQ(view->Selected(), "");
    EXPECT_EQ(Edit(2023)->text(), "");
    EXPECT_EQ(Grid().GetRowCount(), 1);
    view->OnCommit();
    EXPECT_TRUE(Updates().empty());
}

TEST_F(SecurityMaster, AddSymbolSendsEveryFieldAndRefusesAStoredSymbol)
{
    Open();
    Search(8);
    // The stored symbol is refused and leaves the dialog open, while the new one is sent and
    // closes it.
    const struct
    {
        const char* typed;
        const char* message; // null: sent and closed
    } cases[] = {
        {"IBM", "The symbol IBM is already exist."},
        {"newsym", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        notify.Clear();
        bool stillOpen = false;
        // Has to be set up before OnAddSymbol, which does not return until the dialog is closed.
        WhenShown<dlgAdmSecInfoNewSymbol>([&](dlgAdmSecInfoNewSymbol& dialog) {
            Control<QLineEdit>(&dialog, 2023)->setText(QLatin1String(c.typed));
            Control<QCheckBox>(&dialog, 2090)->setChecked(true);
            Control<QCheckBox>(&dialog, 2094)->setChecked(true);
            dialog.Details().ShortSize()->setText("700");
            dialog.Details().TierSize()->setText("abc");
            dialog.OnOk();
            // Read here because the dialog is gone once OnAddSymbol returns. A refused dialog
            // stays open and has to be rejected by hand, or the call would never end.
            stillOpen = dialog.isVisible();
            if (stillOpen)
                dialog.reject();
        });
        view->OnAddSymbol();
        EXPECT_EQ(stillOpen, c.message != nullptr);
        EXPECT_EQ(notify.Texts(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    }
    // 0x5 stands for the two ticked boxes, 0x1 for 2090 and 0x4 for 2094. The short size is 700
    // and the tier size typed as "abc" goes as 0. Unlike the search box, the symbol keeps its
    // small letters. The refused IBM sent nothing, so this is the only packet.
    const Bytes expected =
        PacketWriter::Order(2030).U8(2).U32(0x3F).Str("newsym").U32(0x5).I32(700).U8(0).I32(0).U8(0).U8(1).Done();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Updates().empty(); }, kTestWaitMs));
    EXPECT_EQ(Updates(), std::vector<Bytes>{expected});
    // The row comes with the server's answer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return RowOf("newsym") > 0; }, kTestWaitMs));

    // A symbol of more than 25 characters cannot be typed.
    dlgAdmSecInfoNewSymbol dialog(view);
    // Thirty keys are pressed and the box keeps 25.
    QTest::keyClicks(Control<QLineEdit>(&dialog, 2023), QString(30, QLatin1Char('A')));
    EXPECT_EQ(Control<QLineEdit>(&dialog, 2023)->text().size(), 25);
}

TEST_F(SecurityMaster, AManagerMayLookButNotCommitOrAdd)
{
    Open("mark", "mark1");
    for (int id : {viewAdmSecInfo::kCommit, viewAdmSecInfo::kAddSymbol})
        EXPECT_FALSE(view->Button(id)->isEnabled()) << id;
    Search(0, "IBM");
    Select("IBM");
    // Gives the commit a real change to send. Without it, an empty list of updates would prove
    // nothing about the role.
    Box(2094)->setChecked(true);
    view->OnCommit();
    // Both handlers are called directly, past the disabled buttons, so they have to check the role
    // themselves. No modal dialog may be open after this call.
    view->OnAddSymbol();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(Updates().empty());
}

TEST_F(SecurityMaster, ExportWritesTheGridOrSaysItCannot)
{
    Open();
    Search(3);
    QTemporaryDir dir;
    // The first name has no ending and the export adds ".csv", as the file opened below shows. The
    // second lies in a folder that does not exist, so the file cannot be created.
    const struct
    {
        QString path;
        const char* text;
    } cases[] = {
        {dir.filePath("symbols"), "Exporting successful!"},
        {dir.filePath("missing/symbols.csv"), "Open File Error!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        notify.Clear();
        // Holds the loop's case by reference, which is fine for the export run in the same round,
        // and is set anew for each case.
        view->Export().pickFile = [&] { return c.path; };
        view->OnExport();
        EXPECT_EQ(notify.Headlines(), std::vector<std::string>{c.text});
    }
    QFile written(dir.filePath("symbols.csv"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = written.readAll().split('\n');
    // The header line and the rows of GADG and VOLT make at least three parts. A line end after
    // the last row would add an empty one, so the count is a lower limit.
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[0].contains("Symbol"));
}

} // namespace
