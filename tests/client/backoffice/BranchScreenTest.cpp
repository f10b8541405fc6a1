// The branch screen against the test servers: the list and its notifier updates, the
// form's Filter, New and Commit, and the request it sends byte for byte.
#include "client/backoffice/branches/BranchColumns.h"
#include "client/backoffice/branches/frmBranch.h"
#include "client/backoffice/branches/viewBranch.h"
#include "client/backoffice/branches/viewBranchlst.h"
#include "client/backoffice/cards/CardPopup.h"
#include "client/backoffice/cards/wndAddress.h"
#include "client/backoffice/cards/wndPerson.h"
#include "records/OrderRequest.h"
#include "records/StatusText.h"
#include "records/itemBranch.h"
#include "records/itemPerson.h"
#include "tests/client/SeedLogonFixture.h"
#include "tests/support/TestWait.h"
#include "tools/testserver/PeerPacket.h"
#include "ui/grid/CGridCtrl.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

namespace {

using testpeer::Bytes;
using testpeer::PacketWriter;
using BranchCmd = viewBranch::Command;


// Checks the branch list and its form through clicks and through direct changes to the client's
// stored branches. Open logs on, waits for the branches and opens the frame; Select or New sets up
// the form, and Press runs its commands. An accepted Commit ends in a request that BranchRequests
// reads back from the server's side, and the answer updates the stored branch, the list and the
// form. Edits must follow Select or New, since those set the form up anew.
class BranchScreen : public SeedLogonFixture
{
protected:
    void Open(const char* user = "ann", const char* password = "ann1")
    {
        LogOn(user, password);
        // Branch 4 has the highest id the tests use, and its arrival is taken as the sign that the
        // branches are in; the tests then read the list without a further wait.
        ASSERT_TRUE(QTest::qWaitFor([] { return FindBranch(4) != nullptr; }, kTestWaitMs));
        theApp.OnCommand(32780);
        frame = frmBranch::Open();
        ASSERT_NE(frame, nullptr);
    }

    viewBranch& Form() const { return frame->Form(); }
    CGridCtrl& Grid() const { return frame->List().Grid(); }
    // Widgets are named by their numeric control ids: "1039" is the short name, "1040" the name.
    // An id without a line edit gives null.
    QLineEdit* Edit(const char* id) const { return Form().findChild<QLineEdit*>(id); }
    void Press(BranchCmd id) const { QTest::mouseClick(Form().Button(id), Qt::LeftButton); }

    // Sorted, so that a comparison does not depend on the order of the rows. A test about that
    // order has to read the grid itself.
    std::vector<std::string> ListedShortNames() const
    {
        std::vector<std::string> names;
        for (int row = 1; row < Grid().GetRowCount(); ++row)
            names.push_back(Grid().GetItemText(row, branchlist::kShort).toStdString());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::vector<Bytes> BranchRequests() const
    {
        return ReceivedRequests(1104, 2);
    }

    void Select(uint32_t id) const
    {
        const int row = frame->List().RowOf(id);
        ASSERT_GT(row, 0);
        Grid().SetFocusCell(row, branchlist::kName);
        Form().Load(id);
    }

    frmBranch* frame = nullptr;
};

TEST_F(BranchScreen, ListsTheBranchesWithTheirContacts)
{
    Open();
    EXPECT_EQ(ListedShortNames(), (std::vector<std::string>{"LA", "NY", "OLD", "ZEB"}));
    const int ny = frame->List().RowOf(1);
    EXPECT_EQ(Grid().GetItemText(ny, branchlist::kName), "New York Office");
    EXPECT_EQ(Grid().GetItemText(ny, branchlist::kStatus), "Open");
    // The contact and the address arrive when asked for, if they were not stored yet.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Grid().GetItemText(ny, branchlist::kPerson) == "C, Nora North"; }, kTestWaitMs));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Grid().GetItemText(ny, branchlist::kAddress) == "1 Broad Street NewYork NY 10004"; }, kTestWaitMs));
    EXPECT_EQ(Grid().GetItemText(0, branchlist::kStatus), "Statue");
}

TEST_F(BranchScreen, ABranchThatBecomesDeletedLeavesTheList)
{
    Open();
    itemBranch& old = *FindBranch(3);
    // `old` is the stored record itself, but the list takes the flag in at Notify, which removes
    // the row before it returns.
    old.flags |= 2;
    old.Notify();
    EXPECT_EQ(frame->List().RowOf(3), -1);
    EXPECT_EQ(ListedShortNames(), (std::vector<std::string>{"LA", "NY", "ZEB"}));
}

TEST_F(BranchScreen, APersonStoredLaterReplacesTheBareId)
{
    Open();
    itemBranch& la = *FindBranch(2);
    la.personId = 77;
    la.Notify();
    EXPECT_EQ(Grid().GetItemText(frame->List().RowOf(2), branchlist::kPerson), "77");
    itemPerson* person = CreatePerson(77);
    CopyText(person->firstName, "Pat");
    CopyText(person->lastName, "Lee");
    // The names are filled in before Notify, since the list reads the person when it is told.
    person->Notify();
    EXPECT_EQ(Grid().GetItemText(frame->List().RowOf(2), branchlist::kPerson), "Pat Lee");
}

TEST_F(BranchScreen, FilterRightAfterASelectionShowsThatBranchOnly)
{
    Open();
    Select(2);
    // The label holds the id of the branch in the form, and Filter takes it as a condition: 2
    // leaves LA alone.
    EXPECT_EQ(Form().findChild<QLabel*>("1106")->text(), "2");
    Press(BranchCmd::Filter);
    EXPECT_EQ(ListedShortNames(), std::vector<std::string>{"LA"});
    // After Clear the id filter is off.
    Press(BranchCmd::Clear);
    Press(BranchCmd::Filter);
    EXPECT_EQ(ListedShortNames(), (std::vector<std::string>{"LA", "NY", "OLD", "ZEB"}));
    // After New the label reads "New", which no branch matches.
    Press(BranchCmd::New);
    Press(BranchCmd::Filter);
    EXPECT_TRUE(ListedShortNames().empty());
}

TEST_F(BranchScreen, ACommitSendsTheChangedFieldsAndTheEditedCards)
{
    Open();
    // The first call asks the server for the contact, the second just looks in the store. The card
    // needs the stored person, so that the commit can tell the changed e-mail from the rest.
    FindPerson(12, 1);
    ASSERT_TRUE(QTest::qWaitFor([] { return FindPerson(12, 0) != nullptr; }, kTestWaitMs));
    Select(2);
    Edit("1040")->setText("LA Office");
    QTest::mouseClick(&Form().PersonCard(), Qt::LeftButton, {}, QPoint(4, 4));
    ASSERT_NE(Form().PersonCard().Popup(), nullptr);
    Form().PersonCard().Popup()->findChild<QLineEdit*>("1085")->setText("la@demo.test");
    QTest::mouseClick(Form().PersonCard().Popup()->findChild<QPushButton*>("IDOK"), Qt::LeftButton);
    // The mask 0x205 is 0x200 + 0x4 + 0x1: the person block, the name and the id. The block has a
    // mask of its own, 0x401 = 0x400 + 0x1, for the e-mail and person id 12. The unchanged short
    // name and status stay out.
    Press(BranchCmd::Commit);
    // Larry West (12) is owned by branch 2 already: only the e-mail changes.
    const Bytes expected = PacketWriter::Order(1104)
                               .U8(2)
                               .U16(0x205)
                               .U32(2)
                               .Str("LA Office")
                               .U16(0x401)
                               .U32(12)
                               .Str("la@demo.test")
                               .U8(0)
                               .Done();
    EXPECT_EQ(BranchRequests(), std::vector<Bytes>{expected});
    ASSERT_TRUE(QTest::qWaitFor([] { return TextOf(FindBranch(2)->name) == "LA Office"; }, kTestWaitMs));
    EXPECT_EQ(Grid().GetItemText(frame->List().RowOf(2), branchlist::kName), "LA Office");
    EXPECT_EQ(Edit("1040")->text(), "LA Office");
}

TEST_F(BranchScreen, AfterNewTheServersRecordOfThatShortNameTakesOverTheForm)
{
    Open();
    Press(BranchCmd::New);
    // Typed in lower case, the short name is taken upper-cased: no key is dropped.
    QTest::keyClicks(Edit("1039"), "sf");
    EXPECT_EQ(Edit("1039")->text(), "SF");
    Edit("1040")->setText("San Francisco");
    Form().findChild<QComboBox*>("1105")->setCurrentText("Open");
    Press(BranchCmd::Commit);
    // A new branch carries id 0 and the mask 0x0F: id, short name, name and status, where "Open"
    // is sent as 1.
    const Bytes expected =
        PacketWriter::Order(1104).U8(2).U16(0x0F).U32(0).Str("SF").Str("San Francisco").U32(1).U8(0).Done();
    EXPECT_EQ(BranchRequests(), std::vector<Bytes>{expected});
    // The form holds id 0 until the server's record with the short name SF arrives; then it shows
    // that record with the id the server gave.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form().Shown().id != 0; }, kTestWaitMs));
    EXPECT_EQ(Form().findChild<QLabel*>("1106")->text(), QString::number(Form().Shown().id));
    EXPECT_GT(frame->List().RowOf(Form().Shown().id), 0);
}

// The server takes short names that differ only in letter case for the same one.
TEST_F(BranchScreen, AShortNameInUseInAnyLetterCaseIsRefused)
{
    Open();
    struct Case
    {
        uint32_t branch; // 0: a new one
        const char* shortName;
    };
    // Branch 2 is LA, so NY and zeb belong to others. Blanks and tabs at the ends do not count in
    // the comparison: "\tzeb" meets ZEB.
    for (const Case& c : {Case{0, "NY"}, Case{0, "la"}, Case{2, "NY"}, Case{2, "zeb"}, Case{0, " NY"}, Case{0, "NY "},
                          Case{2, "\tzeb"}}) {
        if (c.branch)
            Select(c.branch);
        else
            Press(BranchCmd::New);
        Edit("1039")->setText(QString::fromLatin1(c.shortName));
        notify.Clear();
        Press(BranchCmd::Commit);
        EXPECT_EQ(notify.Texts(), std::vector<std::string>{"This name already exist, Please use another!"})
            << c.shortName;
    }
    EXPECT_TRUE(BranchRequests().empty());
    // A branch keeps its own short name.
    Select(2);
    Edit("1040")->setText("LA Office");
    notify.Clear();
    Press(BranchCmd::Commit);
    EXPECT_TRUE(notify.Texts().empty());
    EXPECT_EQ(BranchRequests().size(), 1u);
}

// A short name typed with blanks around it goes out, and shows, without them.
TEST_F(BranchScreen, AShortNameIsSentWithoutTheBlanksAroundIt)
{
    Open();
    Press(BranchCmd::New);
    Edit("1039")->setText(QStringLiteral(" SF "));
    Edit("1040")->setText("San Francisco");
    Form().findChild<QComboBox*>("1105")->setCurrentText("Open");
    Press(BranchCmd::Commit);
    const Bytes expected =
        PacketWriter::Order(1104).U8(2).U16(0x0F).U32(0).Str("SF").Str("San Francisco").U32(1).U8(0).Done();
    EXPECT_EQ(BranchRequests(), std::vector<Bytes>{expected});
    EXPECT_EQ(Edit("1039")->text(), "SF");
}

TEST_F(BranchScreen, ANonAdministratorsCommitSendsNothing)
{
    Open();
    // The role goes before Select, so the form loads the branch for a non-administrator. The
    // button is then disabled and would ignore a click, so the handler is called directly to show
    // that it refuses by itself.
    CurrentTrader.flags &= ~itemTrader::kRoleAdmin;
    Select(2);
    EXPECT_FALSE(Form().Button(BranchCmd::Commit)->isEnabled());
    Edit("1040")->setText("LA Office");
    Form().OnCommand(static_cast<int>(BranchCmd::Commit));
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"No Authority!"});
    EXPECT_TRUE(BranchRequests().empty());
}

TEST_F(BranchScreen, TheFirstSortIsAscending)
{
    Open();
    Grid().SetFocusCell(1, branchlist::kShort);
    Press(BranchCmd::Sort);
    std::vector<std::string> shown;
    // Read in row order, as ListedShortNames would sort the names and hide a wrong order. By id
    // they would be NY, LA, OLD, ZEB, so the expected order differs from that of the ids.
    for (int row = 1; row < Grid().GetRowCount(); ++row)
        shown.push_back(Grid().GetItemText(row, branchlist::kShort).toStdString());
    EXPECT_EQ(shown, (std::vector<std::string>{"LA", "NY", "OLD", "ZEB"}));
}

} // namespace
