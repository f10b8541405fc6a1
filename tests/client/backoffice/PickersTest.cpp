// The trader and account pick-lists over records put straight into the stores: what
// they list, the account filter, and how each dialog ends and what it gives back.
#include "client/backoffice/pickers/dlgSelectAccount.h"
#include "client/backoffice/pickers/dlgSelectTrader.h"
#include "core/time/TimeHelper.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "records/itemBranch.h"
#include "records/itemTrader.h"
#include "tests/support/RecordingUserNotify.h"
#include "tools/testserver/PeerPacket.h"
#include "ui/grid/CGridCtrl.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pickers_test {

using testpeer::PacketWriter;

// The text is compared whole, and the account picker is held to it as well as the trader one.
constexpr const char* kNoRow = "Please Select Traders";

// One listed row: the id of item data, then the texts of columns 1 to 5.
using Row = std::vector<std::string>;

// Every data row, in id order.
std::vector<Row> Rows(const CGridCtrl& grid)
{
    // Row 0 holds the column titles, so data starts at row 1, here and in the helpers below.
    std::vector<Row> rows;
    for (int row = 1; row < grid.GetRowCount(); ++row) {
        // The id sits in the cell's item data, not in its text; as a string it can share one
        // vector with the texts.
        Row texts{std::to_string(grid.GetItemData(row, dlgSelectList::kColId))};
        for (int col = dlgSelectList::kColName; col <= dlgSelectList::kColTime; ++col)
            texts.push_back(grid.GetItemText(row, col).toStdString());
        rows.push_back(texts);
    }
    // Ids are compared as numbers: as strings "101" would come before "11". The order the grid
    // itself shows is therefore not checked.
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return std::stoi(a[0]) < std::stoi(b[0]); });
    return rows;
}

// Sorted by byte value, so expected lists must be written that way: capitals before '_' before
// small letters, as in ABC01, A_B, NOBR, ZZAB, xab02.
std::vector<std::string> Names(const CGridCtrl& grid)
{
    std::vector<std::string> names;
    for (int row = 1; row < grid.GetRowCount(); ++row)
        names.push_back(grid.GetItemText(row, dlgSelectList::kColName).toStdString());
    std::sort(names.begin(), names.end());
    return names;
}

// The first row whose name equals `name` exactly, case included, or -1. A found row is at least 1,
// since the title row is not searched.
int RowOf(const CGridCtrl& grid, const char* name)
{
    for (int row = 1; row < grid.GetRowCount(); ++row) {
        if (grid.GetItemText(row, dlgSelectList::kColName) == QLatin1String(name))
            return row;
    }
    return -1;
}

// How a modal run ended: what exec gave, and whether the dialog was still open after
// the user's actions (it is then cancelled).
struct ModalEnd
{
    // Rejected also when RunModal did the cancelling, so a test that expects the dialog to stay
    // open has to look at stayedOpen too.
    int result;
    bool stayedOpen;
};

// Runs the dialog as its callers do; `act` plays the user once the dialog shows.
ModalEnd RunModal(QDialog& dialog, const std::function<void()>& act)
{
    bool open = false;
    // Queued before exec blocks, the call runs inside the dialog's own event loop, when it is
    // already on screen. With the dialog as context object, the call is dropped should the dialog
    // be destroyed first.
    QTimer::singleShot(0, &dialog, [&] {
        act();
        open = dialog.isVisible();
        // An open dialog would keep exec from returning and hang the test.
        if (open)
            dialog.reject();
    });
    const int result = dialog.exec();
    return {result, open};
}

// A failed assertion leaves only this helper: no click is made, the dialog stays open, and
// RunModal cancels it, so the test fails and does not hang.
void ClickRow(CGridCtrl& grid, int row)
{
    QRect rect;
    ASSERT_TRUE(grid.GetCellRect(row, dlgSelectList::kColName, rect));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, rect.center());
}

// Ann (administrator, firm level) and a firm of two open branches and a closed one.
// Deleted traders and accounts are stored beside live ones, the deleted-bit variants
// both with and without the open bit.
class Pickers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The stores and CurrentTrader are shared by the whole process, so records left by an
        // earlier test are dropped before these go in.
        ClearStores();
        m_savedUser = CurrentTrader;
        CurrentTrader.Init();
        // The same id as the trader record "ann" stored below.
        CurrentTrader.id = 301;
        CurrentTrader.SetAdmin();

        // Flag 1 marks an open branch and 0 a closed one; the closed one must not be offered by
        // the account filter's combo.
        Branch(1, "NY", "New York Office", 1);
        Branch(2, "LA", "Los Angeles Office", 1);
        Branch(3, "OLD", "Closed Office", 0);

        Trader(101, "alice", 1, 1, "day desk", Modified());
        // The role is added after Trader() has assigned the flags; the other way round the
        // assignment would wipe it.
        Trader(201, "mark", 1, 1, "", 0).SetManager();
        Trader(301, "ann", 0, 1, "", 0).SetAdmin();
        // In trader and account flags 1 is the open bit and 2 the deleted bit, so 2 and 3 are both
        // deleted.
        Trader(501, "gone", 1, 2, "", 0);
        Trader(502, "gone2", 2, 3, "", 0);
        // No branch 7 is stored: the list has to show the bare number.
        Trader(601, "ghost", 7, 0, "", 0);

        Account(11, "ABC01", 0, 1, "#in#house", Modified());
        // Small letters with "ab" in the middle, to show that the filter ignores case and
        // position.
        Account(12, "xab02", 1, 1, "", 0);
        Account(13, "ZZAB", 2, 0, "", 0);
        // Its A and B are not adjacent, so the filter "ab" must leave it out.
        Account(14, "A_B", 1, 1, "", 0);
        // This name and the next contain "AB": a filter that let deleted accounts through would
        // show them.
        Account(15, "ABGONE", 1, 2, "", 0);
        Account(16, "ABDEL", 0, 3, "", 0);
        Account(17, "NOBR", 7, 1, "", 0);
    }

    void TearDown() override
    {
        ClearStores();
        CurrentTrader = m_savedUser;
    }

    static void ClearStores()
    {
        DeleteAllAccounts();
        DeleteAllTraders();
        DeleteAllBranches();
    }

    // 2026-03-14 09:30:05 on the server's clock.
    static uint32_t Modified() { return static_cast<uint32_t>(GetMarketTimer().MakeTime(2026, 3, 14, 9, 30, 5)); }

    static void Branch(uint32_t id, const char* shortName, const char* name, uint32_t flags)
    {
        itemBranch* branch = FindOrCreateBranch(id);
        CopyText(branch->shortName, sizeof branch->shortName, shortName);
        CopyText(branch->name, sizeof branch->name, name);
        branch->flags = flags;
    }

    // Returns the stored record itself, so that a caller can add a role to it.
    static itemTrader& Trader(uint32_t id, const char* login, uint32_t branch, uint32_t flags, const char* note,
                              uint32_t modified)
    {
        itemTrader* trader = CreateTrader(id);
        CopyText(trader->login, sizeof trader->login, login);
        trader->branchId = branch;
        trader->flags = flags;
        CopyText(trader->note, sizeof trader->note, note);
        trader->modifyTime = modified;
        return *trader;
    }

    static void Account(uint32_t id, const char* name, uint32_t branch, uint32_t flags, const char* note,
                        uint32_t modified)
    {
        // The name through the reader, as the server gives it: the name index learns it.
        ReadAccount(PacketWriter::Order(1001).U8(0x01).U16(0x0003).U32(id).Str(name).Done().data());
        // The remaining fields are written straight into the record, which the reader has just
        // created.
        itemAccount* account = FindAccount(id);
        ASSERT_NE(account, nullptr);
        account->main.branchId = branch;
        account->main.flags = flags;
        CopyText(account->main.note, sizeof account->main.note, note);
        account->main.modifyTime = modified;
    }

    // Keeps the texts of the prompts shown; a test that runs several dialogs clears it between
    // runs.
    RecordingUserNotify prompts;

private:
    itemTrader m_savedUser;
};

TEST_F(Pickers, EachDialogListsItsLiveRecordsWithTheirTextsAndNeverADeletedOne)
{
    const struct
    {
        const char* dialog;
        // Each case builds its dialog in its own turn, and the base pointer lets one loop check
        // both kinds.
        std::function<std::unique_ptr<dlgSelectList>()> open;
        const char* caption;
        std::vector<std::string> titles;
        // In id order. A stored branch reads "short:full name", any other its bare number ("0",
        // "7"), and a modify time of 0 gives an empty date.
        std::vector<Row> rows;
    } cases[] = {
        {"trader",
         [] { return std::make_unique<dlgSelectTrader>(); },
         "Trader",
         {" ", "Name", "Branch", "status", "note", "m_date"},
         {{"101", "alice", "NY:New York Office", "Trader,Open", "day desk", "03/14/26 09:30:05"},
          {"201", "mark", "NY:New York Office", "Manager,Open", "", ""},
          {"301", "ann", "0", "Admin,Open", "", ""},
          {"601", "ghost", "7", "Trader,Close", "", ""}}},
        {"account",
         [] { return std::make_unique<dlgSelectAccount>(); },
         "Account",
         {" ", "Account", "Branch", "status", "note", "m_date"},
         {{"11", "ABC01", "0", "Open", "#in#house", "03/14/26 09:30:05"},
          {"12", "xab02", "NY:New York Office", "Open", "", ""},
          {"13", "ZZAB", "LA:Los Angeles Office", "Close", "", ""},
          {"14", "A_B", "NY:New York Office", "Open", "", ""},
          {"17", "NOBR", "7", "Open", "", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        const std::unique_ptr<dlgSelectList> dialog = c.open();
        EXPECT_EQ(dialog->windowTitle().toStdString(), c.caption);
        const CGridCtrl& grid = *dialog->Grid();
        ASSERT_EQ(grid.GetColumnCount(), 6);
        std::vector<std::string> titles;
        for (int col = 0; col < grid.GetColumnCount(); ++col)
            titles.push_back(grid.GetItemText(0, col).toStdString());
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(Rows(grid), c.rows);
    }
}

TEST_F(Pickers, TheAccountFilterMatchesNamesAnywhereIgnoringCaseAndTheBranchOfTheCombo)
{
    dlgSelectAccount dialog;
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("1316"));
    auto* branch = dialog.findChild<QComboBox*>(QStringLiteral("1035"));
    auto* filter = dialog.findChild<QPushButton*>(QStringLiteral("1156"));
    ASSERT_TRUE(edit && branch && filter);
    // The firm-level user sees every open branch, the blank entry chosen.
    EXPECT_EQ(branch->currentText(), " ");
    EXPECT_TRUE(branch->isEnabled());
    EXPECT_EQ(branch->findText("OLD:Closed Office"), -1);

    const struct
    {
        const char* typed;
        const char* branch; // an entry of the combo, or else typed into it
        // In the order Names() gives.
        std::vector<std::string> names;
    } cases[] = {
        {"", " ", {"ABC01", "A_B", "NOBR", "ZZAB", "xab02"}},
        {"ab", " ", {"ABC01", "ZZAB", "xab02"}},
        {"  aB ", " ", {"ABC01", "ZZAB", "xab02"}},
        {"zzz", " ", {}},
        {"", "In House", {"ABC01"}},
        {"", "NY:New York Office", {"A_B", "xab02"}},
        {"AB", "LA:Los Angeles Office", {"ZZAB"}},
        {"", "  NY", {"A_B", "xab02"}},
        {"", "QQ", {"ABC01"}}, // names no stored branch: the firm's own accounts
        {"", "   ", {"ABC01", "A_B", "NOBR", "ZZAB", "xab02"}},
    };
    // One dialog serves all cases, so each filter must replace the one before: "zzz" empties the
    // grid and the next case has to fill it again.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " / " + c.branch);
        edit->clear();
        // Typed key by key, so the edit's own upper-casing takes part: "  aB " becomes "  AB ".
        // The spaces stay in the box and must be ignored when filtering.
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.typed).toUpper());
        const int entry = branch->findText(QString::fromLatin1(c.branch));
        if (entry >= 0)
            branch->setCurrentIndex(entry);
        // Setting the text does not move the combo's current index. "  NY" comes right after the
        // Los Angeles case, whose entry is still current, so the expected New York accounts prove
        // that the text decides.
        branch->setEditText(QString::fromLatin1(c.branch));
        QTest::mouseClick(filter, Qt::LeftButton);
        EXPECT_EQ(Names(*dialog.Grid()), c.names);
    }
    // Column "Branch" keeps the branch id as well.
    const int row = RowOf(*dialog.Grid(), "xab02");
    // The last case listed every live account, so xab02 must be there.
    ASSERT_GT(row, 0);
    EXPECT_EQ(dialog.Grid()->GetItemData(row, dlgSelectList::kColBranch), 1);
}

// No OK is pressed: the click alone has to accept the dialog, and without a prompt.
TEST_F(Pickers, OneClickOnAnAccountRowClosesTheDialogWithThatAccount)
{
    dlgSelectAccount dialog;
    const ModalEnd end = RunModal(dialog, [&] { ClickRow(*dialog.Grid(), RowOf(*dialog.Grid(), "ZZAB")); });
    EXPECT_EQ(end.result, QDialog::Accepted);
    EXPECT_FALSE(end.stayedOpen);
    EXPECT_EQ(dialog.AccountId(), 13u);
    EXPECT_TRUE(prompts.Texts().empty());
}

TEST_F(Pickers, OkWithoutARowSaysSoAndStaysOpenOkWithOneGivesItsId)
{
    const struct
    {
        const char* dialog;
        std::function<std::unique_ptr<dlgSelectList>()> open;
        const char* row;
        uint32_t id;
    } cases[] = {
        {"trader", [] { return std::make_unique<dlgSelectTrader>(); }, "ghost", 601},
        {"account", [] { return std::make_unique<dlgSelectAccount>(); }, "A_B", 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        prompts.Clear();
        const std::unique_ptr<dlgSelectList> dialog = c.open();
        auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("IDOK"));
        ASSERT_NE(ok, nullptr);

        const ModalEnd none = RunModal(*dialog, [&] { QTest::mouseClick(ok, Qt::LeftButton); });
        EXPECT_TRUE(none.stayedOpen);
        // Rejected comes from RunModal's cancel, not from the OK click.
        EXPECT_EQ(none.result, QDialog::Rejected);
        EXPECT_EQ(prompts.Texts(), std::vector<std::string>{kNoRow});
        // 0 stands for no choice.
        EXPECT_EQ(dialog->ChosenId(), 0u);

        prompts.Clear();
        CGridCtrl& grid = *dialog->Grid();
        // The same dialog is run a second time, so the refused OK must not have spoiled it.
        const ModalEnd chosen = RunModal(*dialog, [&] {
            const int row = RowOf(grid, c.row);
            // Selected by code, not by a click: a click on an account row closes that picker at
            // once, and OK would go untested.
            grid.SetSelectedRange(row, 0, row, grid.GetColumnCount() - 1);
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        EXPECT_FALSE(chosen.stayedOpen);
        EXPECT_EQ(chosen.result, QDialog::Accepted);
        EXPECT_TRUE(prompts.Texts().empty());
        EXPECT_EQ(dialog->ChosenId(), c.id);
    }
}

TEST_F(Pickers, AClickOnATraderRowOnlySelectsItAndOkTakesIt)
{
    dlgSelectTrader dialog;
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("IDOK"));
    ASSERT_NE(ok, nullptr);
    bool openAfterClick = false;
    const ModalEnd end = RunModal(dialog, [&] {
        ClickRow(*dialog.Grid(), RowOf(*dialog.Grid(), "mark"));
        // Read before OK is clicked, because RunModal looks only after both actions, when the
        // dialog has closed.
        openAfterClick = dialog.isVisible();
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    EXPECT_TRUE(openAfterClick);
    EXPECT_EQ(end.result, QDialog::Accepted);
    EXPECT_EQ(dialog.TraderId(), 201u);
}

} // namespace pickers_test
