// The account screen against the test servers: the list and its filter, the form's
// Commit with its refusals and questions, the requests it sends byte for byte, the
// notifier's rows and default codes, the exports and the batch rename.
#include "client/backoffice/accounts/AccListColumns.h"
#include "client/backoffice/accounts/frmAcclist.h"
#include "client/backoffice/accounts/viewAccInfo.h"
#include "client/backoffice/accounts/viewAccLst.h"
#include "client/backoffice/cards/CardPopup.h"
#include "client/backoffice/cards/wndAddress.h"
#include "client/backoffice/cards/wndPerson.h"
#include "client/managers/risk/RiskAccountScreens.h"
#include "client/shell/ShellCommands.h"
#include "records/OrderRequest.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "records/itemBranch.h"
#include "records/itemTrader.h"
#include "tests/client/SeedLogonFixture.h"
#include "tests/support/TestWait.h"
#include "tools/testserver/PeerPacket.h"
#include "ui/grid/CGridCtrl.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

using testpeer::Bytes;
using testpeer::PacketWriter;
using AccCmd = viewAccInfo::Command;


// Opens the account screen over a real logon and works its form and list as a user would, then
// compares messages, rows and the bytes the server received. The notifier records each message and
// takes its answers from Script, so answers are queued before the Commit that asks. Open has to
// come first: the other helpers reach the widgets through frame.
class AccountScreen : public SeedLogonFixture
{
protected:
    void Open(const char* user = "ann", const char* password = "ann1")
    {
        LogOn(user, password);
        // The accounts arrive after the logon; most tests look up 1002 and use the result
        // directly, so the screen is opened once that record is there.
        ASSERT_TRUE(QTest::qWaitFor([] { return FindAccount(1002) != nullptr; }, kTestWaitMs));
        theApp.OnCommand(32790);
        frame = frmAcclist::Open();
        ASSERT_NE(frame, nullptr);
    }

    viewAccInfo& Form() const { return frame->Form(); }
    viewAccLst& List() const { return frame->List(); }
    CGridCtrl& Grid() const { return List().Grid(); }

    template <class W>
    W* Control(const char* id) const
    {
        // Controls are found by object name, which is their number as text. A missing one is
        // reported with that number, and null is still returned to the caller.
        auto* widget = Form().findChild<W*>(QString::fromLatin1(id));
        EXPECT_NE(widget, nullptr) << id;
        return widget;
    }
    QLineEdit* Edit(const char* id) const { return Control<QLineEdit>(id); }
    // A real click, which a disabled button ignores.
    void Press(AccCmd id) const { QTest::mouseClick(Form().Button(id), Qt::LeftButton); }
    // Goes straight to the form's handler, so a command can be tried even while its button is
    // disabled.
    void Command(AccCmd id) const { Form().OnCommand(static_cast<int>(id)); }

    // The account requests (1101 sub-code 2) sent before a marker request sent now.
    std::vector<Bytes> AccountRequests() const
    {
        // The result covers the whole test so far and is not emptied by reading, so later checks
        // compare against a growing list.
        return ReceivedRequests(1101, 2);
    }

    // The branch box's entry of a short name; " " (any branch) for an empty one.
    void SelectBranch(const char* shortName) const
    {
        QComboBox* box = Control<QComboBox>("1115");
        // Index 0 is the entry for any branch and stays chosen when the name is empty, because the
        // loop below then ends at once, or when no entry matches.
        box->setCurrentIndex(0);
        for (int row = 0; *shortName && row < box->count(); ++row)
            if (box->itemText(row).startsWith(QString::fromLatin1(shortName) + ':'))
                box->setCurrentIndex(row);
    }

    std::vector<std::string> ListedNames() const
    {
        // The names are as displayed, so ALC01 appears as "ALC01 (day)", and in row order, which
        // the sort test relies on.
        std::vector<std::string> names;
        for (int row = 1; row < Grid().GetRowCount(); ++row)
            names.push_back(Grid().GetItemText(row, acclist::kAccount).toStdString());
        return names;
    }

    // Opens a card's pop-up, lets `edit` fill it, and presses OK.
    template <class Card>
    void EditCard(Card& card, const std::function<void(QWidget&)>& edit)
    {
        // The click returns with the pop-up open, so it can be filled from here. The card keeps
        // the pop-up, and OK is pressed through the card again.
        QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(4, 4));
        ASSERT_NE(card.Popup(), nullptr);
        edit(*card.Popup());
        QTest::mouseClick(card.Popup()->template findChild<QPushButton*>("IDOK"), Qt::LeftButton);
    }

    // Null until Open has run.
    frmAcclist* frame = nullptr;
};

TEST_F(AccountScreen, ANewAccountWithAUsedNameIsRefusedBeforeAnyQuestion)
{
    Open();
    Press(AccCmd::Clear);
    Edit("1125")->setText("ALC01");
    Press(AccCmd::Commit);
    // Exactly one text: the duplicate check comes before the questions about adding an account,
    // and no answer is scripted for them.
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"This name already exist, Please use another!"});
    EXPECT_TRUE(AccountRequests().empty());
}

// The server takes names that differ only in letter case for the same one.
TEST_F(AccountScreen, ANameInUseInAnyLetterCaseIsRefusedForANewAndARenamedAccount)
{
    Open();
    struct Case
    {
        uint32_t account; // 0: a new one
        const char* name;
    };
    // Two new accounts and two renames of 1002, whose own name is ALC02. Each name belongs to
    // another account, in the same or a different letter case.
    for (const Case& c : {Case{0, "alc01"}, Case{0, "Alc02"}, Case{1002, "alc01"}, Case{1002, "DSK01"}}) {
        if (c.account)
            frmAcclist::ShowAccount(FindAccount(c.account));
        else
            Press(AccCmd::Clear);
        // Typed after ShowAccount or Clear, as both fill the form anew and would overwrite the
        // name.
        Edit("1125")->setText(QString::fromLatin1(c.name));
        notify.Clear();
        Press(AccCmd::Commit);
        EXPECT_EQ(notify.Texts(), std::vector<std::string>{"This name already exist, Please use another!"}) << c.name;
    }
    EXPECT_TRUE(AccountRequests().empty());
    // Its own name in another case is no other account's.
    frmAcclist::ShowAccount(FindAccount(1002));
    Edit("1125")->setText("alc02");
    notify.Clear();
    // Reaching this question shows that the duplicate check let the name pass. Cancel ends the
    // Commit there, so the rename never goes out.
    notify.Script({PromptAnswer::Cancel});
    Press(AccCmd::Commit);
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"This will change the Account Name!\n Are you sure!!!"});
}

// A second branch of the same short name (as the server may hold one) neither moves the
// account shown nor hides its branch; a branch renamed later shows its new name.
TEST_F(AccountScreen, TheBranchBoxKeepsTheAccountsBranchBesideASecondOfItsShortName)
{
    Open();
    itemBranch& twin = *FindOrCreateBranch(71);
    twin.CopyAll(*FindBranch(1));
    // Set after CopyAll, so the twin ends up with id 71 whatever the copy put there.
    twin.id = 71;
    twin.Notify();
    // The test depends on this: a form that found its branch by short name would now pick 71
    // instead of 1, the branch of account 1002.
    ASSERT_EQ(FindBranchByShortName("NY"), &twin) << "the newest NY comes first";
    frmAcclist::ShowAccount(FindAccount(1002));
    QComboBox* box = Control<QComboBox>("1115");
    EXPECT_EQ(box->currentText(), "NY:New York Office");
    Edit("1128")->setText("R12");
    notify.Script({PromptAnswer::Yes});
    Press(AccCmd::Commit);
    // No branch is in the request: the form did not take the twin for a change of branch.
    EXPECT_EQ(AccountRequests(),
              std::vector<Bytes>{PacketWriter::Order(1101).U8(2).U8(1).U16(0x11).U32(1002).Str("R12").U8(0).Done()});

    itemBranch& ny = *FindBranch(1);
    CopyText(ny.name, "New York Main");
    ny.Notify();
    EXPECT_EQ(box->currentText(), "NY:New York Main");
    // Both entries begin with "NY:", so the id in the item data is what proves that branch 1 is
    // still the one chosen.
    EXPECT_EQ(box->currentData().toUInt(), 1u);
}

// An account of a closed branch keeps it through a Commit of another field.
TEST_F(AccountScreen, AnAccountOfAClosedBranchKeepsItsBranch)
{
    Open();
    // Changed in the local record only; the server is not asked, and ShowAccount reads the new
    // value from there.
    FindAccount(1002)->main.branchId = 3;
    frmAcclist::ShowAccount(FindAccount(1002));
    EXPECT_EQ(Control<QComboBox>("1115")->currentText(), "OLD:Closed Office");
    Edit("1128")->setText("R12");
    notify.Script({PromptAnswer::Yes});
    Press(AccCmd::Commit);
    // Had the box fallen back to another entry, the Commit would have sent that as a new branch
    // beside the changed field.
    EXPECT_EQ(AccountRequests(),
              std::vector<Bytes>{PacketWriter::Order(1101).U8(2).U8(1).U16(0x11).U32(1002).Str("R12").U8(0).Done()});
}

TEST_F(AccountScreen, ANewAccountShowsNoFigures)
{
    Open();
    Press(AccCmd::Clear);
    EXPECT_EQ(Edit("1124")->text(), "New");
    // An existing account shows its amounts in this box, such as "10000/10000" for 1002, so a
    // leftover from an account shown earlier would be seen.
    EXPECT_EQ(Edit("1206")->text(), "0/0");
    EXPECT_EQ(Edit("1207")->text(), "0/0");
    Command(AccCmd::Equity);
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"You have to create this account before change equity!"});
}

TEST_F(AccountScreen, SlippageIsAtMost250CentsAndARefusalSaysWhy)
{
    Open();
    // Two refusals are told apart: text that is no whole number from 0 up gets this one, a whole
    // number above 250 gets the other. 99999999999 does not fit into 32 bits and must still count
    // as too large, not as unreadable.
    const char* const kNoCents = "Slippage must be empty or a whole number from 0 to 250.";
    const struct
    {
        const char* typed;
        const char* refusal; // none: sent
    } cases[] = {{"251", "Slippage no larger than 250 cents!"},
                 {"99999999999", "Slippage no larger than 250 cents!"},
                 {"-1", kNoCents},
                 {"2.5", kNoCents},
                 {"12c", kNoCents},
                 {"250", nullptr}};
    // AccountRequests grows through the whole loop, so each case is measured against the count
    // after the case before.
    size_t sentBefore = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Loads the account again, which clears what the last case typed.
        frmAcclist::ShowAccount(FindAccount(1002));
        notify.Clear();
        Edit("2141")->setText(c.typed);
        // Yes is ready for the refused cases too: if a bad value got as far as the question, it
        // would be sent and the count would show it.
        notify.Script({PromptAnswer::Yes});
        Press(AccCmd::Commit);
        const std::vector<Bytes> sent = AccountRequests();
        if (!c.refusal) {
            EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Please confirm your change on this account?"});
            ASSERT_EQ(sent.size(), sentBefore + 1);
            // The field mask 0x201 is 0x001 for the id and 0x200 for the slippage; 250 itself is
            // still accepted.
            EXPECT_EQ(sent.back(), PacketWriter::Order(1101).U8(2).U8(1).U16(0x201).U32(1002).U32(250).U8(0).Done());
        } else {
            EXPECT_EQ(notify.Texts(), std::vector<std::string>{c.refusal});
            EXPECT_EQ(sent.size(), sentBefore);
        }
        sentBefore = sent.size();
    }
}

// The link box takes every character typed: a link past the field is refused whole,
// never cut to the digits a shorter box would hold, and nothing is sent.
TEST_F(AccountScreen, TheLinkBoxIsReadWholeAndARefusalSendsNothing)
{
    Open();
    const std::string refusal = "Link must be empty or a whole number from 0 to 2147483647.";
    // Several of these would pass a more lenient reader: a floating-point parse takes "1e3" and
    // "nan", and trimming white space would turn the last one, a 1 with a no-break space, into a
    // plain 1. "2O" ends in a letter, not a zero.
    for (const char* typed : {"99999999999", "1e3", "2O", "-1", "0,500", "nan", "1\u00a0"}) {
        SCOPED_TRACE(typed);
        frmAcclist::ShowAccount(FindAccount(1002));
        // Put in as free text, since none of these is an entry to choose; fromUtf8 is needed for
        // the no-break space.
        Control<QComboBox>("1129")->setEditText(QString::fromUtf8(typed));
        notify.Clear();
        notify.Script({PromptAnswer::Yes});
        Press(AccCmd::Commit);
        EXPECT_EQ(notify.Texts(), std::vector<std::string>{refusal});
    }
    EXPECT_TRUE(AccountRequests().empty());
}

TEST_F(AccountScreen, ACommitSendsOnlyTheChangedFields)
{
    Open();
    frmAcclist::ShowAccount(FindAccount(1002));
    Edit("1128")->setText("R12");
    notify.Script({PromptAnswer::Yes});
    Press(AccCmd::Commit);
    // After the sub-code comes a byte naming the parts sent, 1 for the account's own fields, then
    // the field mask and the values in its order. 0x11 is 0x01 for the id plus 0x10 for the
    // changed text "R12"; with a new name as well it would be 0x13. A zero byte closes the
    // request.
    EXPECT_EQ(AccountRequests(),
              std::vector<Bytes>{PacketWriter::Order(1101).U8(2).U8(1).U16(0x11).U32(1002).Str("R12").U8(0).Done()});
    // The server's answer reaches the list and the form.
    ASSERT_TRUE(QTest::qWaitFor([] { return TextOf(FindAccount(1002)->main.rrno) == "R12"; }, kTestWaitMs));
    // No Filter is pressed in between: the record's notification alone brings the new value to the
    // row and the form.
    EXPECT_EQ(Grid().GetItemText(List().RowOf(1002), acclist::kRrno), "R12");
    EXPECT_EQ(Edit("1128")->text(), "R12");
}

TEST_F(AccountScreen, ACommitWithNothingChangedAsksAndSendsNothing)
{
    Open();
    frmAcclist::ShowAccount(FindAccount(1002));
    notify.Script({PromptAnswer::Yes});
    Press(AccCmd::Commit);
    // The question comes before the comparison with the stored record has any effect: the user
    // confirms, and then there is nothing to send.
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Please confirm your change on this account?"});
    EXPECT_TRUE(AccountRequests().empty());
}

TEST_F(AccountScreen, AnotherAccountsExpireDateIsNeverCarriedOver)
{
    Open();
    // Only account 1001 gets the date, and only locally. It is shown first, so that the form has
    // held a date by the time 1002 replaces it.
    FindAccount(1001)->SetFlagBit27(true).main.expireDate = 1900000000;
    frmAcclist::ShowAccount(FindAccount(1001));
    frmAcclist::ShowAccount(FindAccount(1002));
    Edit("1128")->setText("R7");
    notify.Script({PromptAnswer::Yes});
    Press(AccCmd::Commit);
    // One changed field, as in a form that never showed 1001: the date has not leaked into this
    // account's request.
    EXPECT_EQ(AccountRequests(),
              std::vector<Bytes>{PacketWriter::Order(1101).U8(2).U8(1).U16(0x11).U32(1002).Str("R7").U8(0).Done()});
}

TEST_F(AccountScreen, ANonAdministratorsCommitSendsNothing)
{
    Open("mark", "mark1");
    frmAcclist::ShowAccount(FindAccount(1002));
    // The disabled button is one barrier; the two commands below go past it to the handlers.
    EXPECT_FALSE(Form().Button(AccCmd::Commit)->isEnabled());
    Edit("1128")->setText("R12");
    Command(AccCmd::Commit);
    Command(AccCmd::BatchRename);
    // One refusal per command: the rename is turned down too, although no file has been chosen for
    // it.
    EXPECT_EQ(notify.Texts(), (std::vector<std::string>{"No Authority!", "No Authority!"}));
    EXPECT_TRUE(AccountRequests().empty());
}

TEST_F(AccountScreen, ANewAccountGoesOutWithItsOwnerAndAddressAndComesBackListed)
{
    Open();
    Press(AccCmd::Clear);
    Edit("1125")->setText("NEW01");
    EditCard(Form().PersonCard(), [](QWidget& popup) {
        popup.findChild<QLineEdit*>("1102")->setText("Nina");
        popup.findChild<QLineEdit*>("1103")->setText("Noble");
    });
    EditCard(Form().AddressCard(), [](QWidget& popup) {
        popup.findChild<QLineEdit*>("1090")->setText("5 Elm St");
        popup.findChild<QLineEdit*>("1091")->setText("Boston");
    });
    // A new account asks twice, first whether to add it and then whether the input is right, and
    // the answers are used in that order.
    notify.Script({PromptAnswer::Ok, PromptAnswer::Yes});
    Press(AccCmd::Commit);
    EXPECT_EQ(notify.Texts(),
              (std::vector<std::string>{"This will add a new account?", "Please check your input before committing?"}));

    ASSERT_TRUE(QTest::qWaitFor([] { return FindAccountByName("NEW01") != nullptr; }, kTestWaitMs));
    const itemAccount& made = *FindAccountByName("NEW01");
    // The name is known once the record is stored; the row is waited for separately, by the id the
    // server gave.
    ASSERT_TRUE(QTest::qWaitFor([&] { return List().RowOf(made.Id()) > 0; }, kTestWaitMs));
    EXPECT_EQ(Grid().GetItemText(List().RowOf(made.Id()), acclist::kOwner), "Nina Noble");
    // The form stays on "New" with the typed name.
    EXPECT_EQ(Edit("1124")->text(), "New");

    // A later record of the same account sends no second set of codes.
    FindAccountByName("NEW01")->Notify(0x2);
    // All three parts travel in one request: 0x7 joins 1 for the account with the bits for the
    // owner and the address. Each part has its own field mask and an id of 0, since none of the
    // records exists yet. 0x3 is the id and the name; 0xA1 and 0x31 have two bits beside 0x01, one
    // for each text that was filled in.
    const Bytes account = PacketWriter::Order(1101)
                              .U8(2)
                              .U8(0x7)
                              .U16(0x3)
                              .U32(0)
                              .Str("NEW01")
                              .U16(0xA1)
                              .U32(0)
                              .Str("Nina")
                              .Str("Noble")
                              .U16(0x31)
                              .U32(0)
                              .Str("5 Elm St")
                              .Str("Boston")
                              .U8(0)
                              .Done();
    // The codes need the account's real id, so they go out in a second request, part 0x10, when
    // the new record comes back. The extra Notify above must not send them again.
    const Bytes codes =
        PacketWriter::Order(1101).U8(2).U8(0x10).U16(0x1).U32(made.Id()).U16(0).U16(0xFF).U32(made.Id()).Str("").U8('I').U8('N').Done();
    EXPECT_EQ(AccountRequests(), (std::vector<Bytes>{account, codes}));

    // A second Commit of the same name is a duplicate.
    notify.Clear();
    // The form still holds "NEW01" as a new account, and by now that name belongs to the account
    // just made.
    Press(AccCmd::Commit);
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"This name already exist, Please use another!"});
}

TEST_F(AccountScreen, TheFilterListsByBranchStatusAndPrefix)
{
    Open();
    // An empty field does not narrow the list. BOB02 appears under "Close" and also under LA with
    // no status, so closed accounts are left out only when the status asks for it.
    const struct
    {
        const char* branch;
        const char* status;
        const char* prefix;
        std::vector<std::string> names;
    } cases[] = {
        {"", "Open", "ALC", {"ALC01 (day)", "ALC02"}},
        {"", "Close", "", {"ALC03", "BOB02"}},
        {"LA", "", "", {"BOB01", "BOB02", "BOB03", "LADESK08", "LAX1"}},
        {"", "Deleted", "", {}},
    };
    for (const auto& c : cases) {
        // Clears the form between cases, so that a branch, status or prefix of the last one does
        // not narrow the next.
        Press(AccCmd::Clear);
        SelectBranch(c.branch);
        Control<QComboBox>("1112")->setCurrentText(c.status);
        Edit("1125")->setText(c.prefix);
        Press(AccCmd::Filter);
        std::vector<std::string> names = ListedNames();
        // Membership is what counts here, so the row order is taken out; the expected names are
        // written in sorted order.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.names) << c.branch << "/" << c.status << "/" << c.prefix;
    }
}

TEST_F(AccountScreen, AnAccountThatBecomesDeletedLeavesTheList)
{
    Open();
    Press(AccCmd::Filter);
    ASSERT_GT(List().RowOf(1002), 0);
    itemAccount& account = *FindAccount(1002);
    // Sets the bit that marks an account as deleted, directly in the local record; Notify is what
    // makes the list look at it.
    account.main.flags |= 2;
    account.Notify(0x8);
    EXPECT_EQ(List().RowOf(1002), -1);
    // The "Deleted" filter lists it.
    Control<QComboBox>("1112")->setCurrentText("Deleted");
    // Empties the name so that the status alone decides what is listed.
    Edit("1125")->clear();
    Press(AccCmd::Filter);
    EXPECT_GT(List().RowOf(1002), 0);
}

// A filter lists every account, each finding its row by its id: the rows are found the
// same after a sort and after a row leaves the list.
TEST_F(AccountScreen, EachListedAccountFindsItsOwnRowThroughSortsAndRemovals)
{
    Open();
    Press(AccCmd::Filter);
    // Goes from row to id and back for the whole grid. At least two accounts are required, because
    // with none or one the check would pass without proving anything.
    const auto everyRowFound = [&] {
        for (int row = 1; row < Grid().GetRowCount(); ++row)
            if (List().RowOf(List().IdAt(row)) != row)
                return false;
        return Grid().GetRowCount() > 2;
    };
    EXPECT_TRUE(everyRowFound());
    const uint32_t top = List().IdAt(1);
    ASSERT_TRUE(List().SortBy(acclist::kAccount, false));
    // If the sort left the same account on top, the rows might not have moved and the next check
    // would say nothing about sorting.
    ASSERT_NE(List().IdAt(1), top);
    EXPECT_TRUE(everyRowFound());
    const int rows = Grid().GetRowCount();
    itemAccount& account = *FindAccount(1002);
    account.main.flags |= 2;
    account.Notify(0x8);
    EXPECT_EQ(List().RowOf(1002), -1);
    // Exactly one row less: the removal takes out the account's row and no other, and the rows
    // below it must be found at their new places.
    EXPECT_EQ(Grid().GetRowCount(), rows - 1);
    EXPECT_TRUE(everyRowFound());
}

TEST_F(AccountScreen, TheFirstSortIsDescendingAndTheIdColumnIsNeverSorted)
{
    Open();
    Edit("1125")->setText("ALC");
    Press(AccCmd::Filter);
    // The expected result after three of the four presses; a direction that flipped too often or
    // not at all would give the ascending list instead.
    const std::vector<std::string> descending{"ALC03", "ALC02", "ALC01 (day)"};
    // The focus cell chooses the column to sort by; its row plays no part in the result.
    Grid().SetFocusCell(1, acclist::kAccount);
    Press(AccCmd::Sort);
    EXPECT_EQ(ListedNames(), descending);
    // Without a focus cell in a column right of the ID column, Sort only flips the
    // direction (to ascending)...
    Grid().ResetSelectedRange();
    Press(AccCmd::Sort);
    EXPECT_EQ(ListedNames(), descending);
    // ...so the next press sorts descending again, and the one after ascending (a sort
    // clears the grid's focus cell: the column is picked again).
    Grid().SetFocusCell(1, acclist::kAccount);
    Press(AccCmd::Sort);
    EXPECT_EQ(ListedNames(), descending);
    Grid().SetFocusCell(1, acclist::kAccount);
    Press(AccCmd::Sort);
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"ALC01 (day)", "ALC02", "ALC03"}));
}

TEST_F(AccountScreen, TheRiskManagersModifyAccountShowsThatAccount)
{
    Open();
    // The risk manager reaches this screen through an entry that has to be filled in before it can
    // be called.
    ASSERT_TRUE(GetRiskAccountScreens().showAccount);
    GetRiskAccountScreens().showAccount(1002);
    EXPECT_EQ(Form().Shown().Id(), 1002u);
    EXPECT_EQ(Edit("1125")->text(), "ALC02");
    // The account gets its row although no Filter was pressed.
    EXPECT_GT(List().RowOf(1002), 0);
    EXPECT_EQ(Edit("1206")->text(), "10000/10000");
}

TEST_F(AccountScreen, ExportsKeepTheirColumnsAndRefuseAnUnwritablePath)
{
    Open();
    itemAccount& account = *FindAccount(1002);
    // The note holds both separators, a comma for the CSV file and a tab for the text file, so
    // each export has one character that could break its columns.
    CopyText(account.main.note, "desk, main\tline");
    Edit("1125")->setText("ALC02");
    Press(AccCmd::Filter);
    ASSERT_EQ(Grid().GetRowCount(), 2);

    const QString csv = QString::fromStdString(dir.Path()) + "/accounts.csv";
    // Stands in for the file dialog, which would otherwise wait for a user.
    Form().pickCsvFile = [&] { return csv; };
    Press(AccCmd::ExportCsv);
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Exporting successful!"});
    QFile csvFile(csv);
    ASSERT_TRUE(csvFile.open(QIODevice::ReadOnly));
    // The commas are counted raw, so quoting the note would not be enough: its comma must not
    // reach the file. Splitting at the line ends leaves an empty last piece, which is skipped.
    for (const QByteArray& line : csvFile.readAll().split('\n')) {
        if (!line.isEmpty()) {
            EXPECT_EQ(line.count(','), acclist::kCount - 1) << line.toStdString();
        }
    }

    const QString text = QString::fromStdString(dir.Path()) + "/accounts.txt";
    frame->pickExportFile = [&] { return text; };
    theApp.OnCommand(cmd::FileExport); // File > Export of the active screen
    QFile textFile(text);
    ASSERT_TRUE(textFile.open(QIODevice::ReadOnly));
    const QByteArray written = textFile.readAll();
    ASSERT_TRUE(written.endsWith("\r\n"));
    // One account gives one line with nine tabs, and the beginning compared next contains all
    // nine. The tab in the note has become a blank, while its comma stays.
    EXPECT_EQ(written.count('\t'), 9);
    EXPECT_TRUE(written.startsWith("ALC02\tNY\tOpen\t\t\t\t0\t0\tdesk, main line\t"));

    notify.Clear();
    // The path goes through accounts.txt, which the export above wrote as a plain file. Nothing
    // can be created below a file, whatever rights the user running the test has.
    const QString nowhere = QString::fromStdString(dir.Path()) + "/accounts.txt/list.csv";
    Form().pickCsvFile = [&] { return nowhere; };
    Press(AccCmd::ExportCsv);
    frame->pickExportFile = [&] { return nowhere; };
    frame->OnFileExport();
    // One refusal for each export, and both start with the same headline.
    EXPECT_EQ(notify.Headlines(), (std::vector<std::string>{"Open File Error!", "Open File Error!"}));
}

TEST_F(AccountScreen, TheBatchRenameRenamesTheGoodLinesAndNamesTheOthers)
{
    Open();
    const std::string path = dir.Path() + "/rename.txt";
    dir.WriteFile("rename.txt", "ALC02\tx\tALC22\tR22\r\n"
                                "ALC03\tx\tALC33\tR33 and a very long tail that passes 49\r\n"
                                "malformed line\r\n"
                                "NOSUCH\tx\tNEW\tR1\r\n");
    Form().pickRenameFile = [&] { return QString::fromStdString(path); };
    Command(AccCmd::BatchRename);
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{
                                  "Batch rename: 2 line(s) skipped:\nline 2: over 49 characters\n"
                                  "line 3: needs the name, a second field and the new name, separated by tabs"});
    const std::vector<Bytes> sent = AccountRequests();
    ASSERT_EQ(sent.size(), 1u);
    // The mask 0x13 is 0x01 for the id, 0x02 for the new name and 0x10 for the fourth field,
    // "R22". The second field, "x", is not sent.
    const Bytes expected = PacketWriter::Order(1101).U8(2).U8(1).U16(0x13).U32(1002).Str("ALC22").Str("R22").U8(0).Done();
    EXPECT_EQ(sent[0], expected);

    // A pipe in the file's place is refused without waiting for a writer.
    notify.Clear();
    // Opening a pipe for reading normally blocks until some process opens it for writing. None
    // does here, so a plain open would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo((dir.Path() + "pipe.txt").c_str(), 0600), 0);
    Form().pickRenameFile = [&] { return QString::fromStdString(dir.Path() + "pipe.txt"); };
    Command(AccCmd::BatchRename);
    EXPECT_TRUE(notify.Texts().empty());
    // Still the one request of the first file, as the count runs over the whole test.
    EXPECT_EQ(AccountRequests().size(), 1u);
}

} // namespace
