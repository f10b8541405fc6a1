// The bank-account screen against the test servers: the list, the dialog's 2014
// sub-code 2 with every field or only the changed ones (byte for byte), Remove before
// any answer, the length limits and the administrators-only actions.
#include "client/backoffice/bank/dlgBankAcctConfig.h"
#include "client/backoffice/bank/frmBankAcctConfig.h"
#include "client/backoffice/bank/viewBankAcctConfig.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenManager.h"
#include "records/itemBankAccount.h"
#include "tests/client/SeedLogonFixture.h"
#include "tests/support/TestWait.h"
#include "tools/testserver/PeerPacket.h"
#include "ui/grid/CGridCtrl.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

// A namespace of its own: unity batches put other tests beside it.
namespace bankaccountstest {
namespace {

using testpeer::Bytes;
using testpeer::PacketWriter;

// Clicks the real buttons of the bank-account screen and checks the grid text, the prompts and the
// packets that the order server's peer recorded. Open logs on and creates the screen; a test then
// scripts the prompt's answer and, for Add and Edit, installs the dialog's edits with RunWith,
// both before the click, because the handler runs inside it. Changes then gives the packets that
// reached the server. What the server sends back is waited for, while what the screen does by
// itself is checked at once.
class BankAccounts : public SeedLogonFixture
{
protected:
    // The accounts live in a store reached through free functions, not in the fixture. Left there,
    // they could satisfy the next test's wait in Open before its own list arrived.
    void TearDown() override
    {
        DeleteAllBankAccounts();
        SeedLogonFixture::TearDown();
    }

    void Open(const char* user, const char* password, bool withAccounts)
    {
        LogOn(user, password);
        if (withAccounts) {
            // The tests read the grid right after Open, so account 1 has to be stored before the
            // screen is created.
            ASSERT_TRUE(QTest::qWaitFor([] { return FindBankAccount(1, false) != nullptr; }, kTestWaitMs));
        }
        screen = dynamic_cast<frmBankAcctConfig*>(theApp.Screens()->Create(*FindScreenByClass("frmBankAcctConfig")));
        ASSERT_NE(screen, nullptr);
        view = screen->BankAccounts();
    }

    CGridCtrl& Grid() const { return view->Grid(); }
    std::string Row(int row) const
    {
        return Grid().GetItemText(row, 0).toStdString() + "|" + Grid().GetItemText(row, 1).toStdString() + "|" +
               Grid().GetItemText(row, 2).toStdString();
    }

    // The 2014 updates and deletions the server received (not the list requests).
    std::vector<Bytes> Changes() const
    {
        std::vector<Bytes> changes;
        // Byte 4 is the sub-code, the first byte after the four-byte head; 1 is a list request.
        // Shorter packets are skipped, so the index stays in range.
        for (const auto& packet : order->Peer().PacketsWithCode(2014))
            if (packet.bytes.size() > 4 && packet.bytes[4] != 1)
                changes.push_back(packet.bytes);
        return changes;
    }

    // The dialog is driven by the test: `fill` edits it, then OK is pressed.
    void RunWith(std::function<void(dlgBankAcctConfig&)> fill)
    {
        // The hook runs later, during the click, so `fill` is copied into it; whatever `fill`
        // itself refers to must still exist then. The result is read while the dialog is alive.
        view->runDialog = [this, fill](dlgBankAcctConfig& dialog) {
            fill(dialog);
            dialog.OnOK();
            accepted = dialog.result() == QDialog::Accepted;
        };
    }

    frmBankAcctConfig* screen = nullptr;
    viewBankAcctConfig* view = nullptr;
    bool accepted = false;
};

TEST_F(BankAccounts, ListsTheStoredAccounts)
{
    Open("ann", "ann1", true);
    ASSERT_EQ(Grid().GetRowCount(), 2);
    EXPECT_EQ(Grid().GetItemText(0, 1), " Bank Account ");
    EXPECT_EQ(Row(1), "1|BNK-0001|Operating account");
    EXPECT_EQ(Grid().GetItemData(1, 0), 1);
}

TEST_F(BankAccounts, EditSendsOnlyTheChangedFieldsAndTheAnswerUpdatesTheRow)
{
    Open("ann", "ann1", true);
    Grid().SetFocusCell(1, 1);
    struct Case
    {
        const char* description;
        Bytes sent;
        const char* row;
    };
    // The mask names the fields that follow, in bit order: 0x1 the id, 0x4 the description. An
    // unchanged description gives 0x1 and the bare id; a new one gives 0x1 + 0x4 = 0x5 and the
    // text after the id.
    const Case cases[] = {
        {"Operating account", PacketWriter::Order(2014).U8(2).U32(0x1).U32(1).U8(0).Done(), "1|BNK-0001|Operating account"},
        {"Main account", PacketWriter::Order(2014).U8(2).U32(0x5).U32(1).Str("Main account").U8(0).Done(),
         "1|BNK-0001|Main account"},
    };
    for (const Case& c : cases) {
        RunWith([&](dlgBankAcctConfig& dialog) {
            EXPECT_EQ(dialog.IdLabel()->text(), "1");
            dialog.DescriptionEdit()->setText(QString::fromLatin1(c.description));
        });
        const size_t before = Changes().size();
        notify.Script({PromptAnswer::Yes});
        QTest::mouseClick(view->EditButton(), Qt::LeftButton);
        EXPECT_EQ(notify.Messages().back().text, "Are you sure to make this change?");
        ASSERT_TRUE(QTest::qWaitFor([&] { return Changes().size() == before + 1; }, kTestWaitMs)) << c.description;
        EXPECT_EQ(Changes().back(), c.sent) << c.description;
        // The first case matches at once, since nothing changed; the second matches when the
        // server's answer has rewritten the row.
        ASSERT_TRUE(QTest::qWaitFor([&] { return Row(1) == c.row; }, kTestWaitMs)) << Row(1);
    }
}

TEST_F(BankAccounts, AddSendsEveryFieldAndANoKeepsTheDialogOpen)
{
    Open("ann", "ann1", true);
    RunWith([](dlgBankAcctConfig& dialog) {
        EXPECT_EQ(dialog.IdLabel()->text(), "New");
        EXPECT_EQ(dialog.CreateLabel()->text(), "");
        // Twelve characters are typed and the last is refused, which leaves BNK-0002000.
        QTest::keyClicks(dialog.NumberEdit(), "BNK-00020000");
        dialog.DescriptionEdit()->setText(QString(260, u'D'));
    });
    notify.Script({PromptAnswer::No});
    QTest::mouseClick(view->AddButton(), Qt::LeftButton);
    EXPECT_EQ(notify.Messages().back().text, "Are you sure to add a New Bank Account?");
    EXPECT_FALSE(accepted);

    notify.Script({PromptAnswer::Yes});
    QTest::mouseClick(view->AddButton(), Qt::LeftButton);
    EXPECT_TRUE(accepted);
    // The edits refuse what the record cannot hold: 11 and 249 characters.
    const std::string description(249, 'D');
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Changes().empty(); }, kTestWaitMs));
    // 0x1F sets all five field bits, so zeros are sent too. A new account goes out with id 0 and
    // the server numbers it: its row comes back with id 2.
    EXPECT_EQ(Changes().front(), PacketWriter::Order(2014)
                                     .U8(2)
                                     .U32(0x1F)
                                     .U32(0)
                                     .Str("BNK-0002000")
                                     .Str(description)
                                     .U32(0)
                                     .U32(0)
                                     .U8(0)
                                     .Done());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Grid().GetRowCount() == 3; }, kTestWaitMs));
    EXPECT_EQ(Row(2), "2|BNK-0002000|" + description);
}

TEST_F(BankAccounts, RemoveDropsTheRowBeforeAnyAnswer)
{
    Open("ann", "ann1", true);
    Grid().SetFocusCell(1, 1);
    notify.Script({PromptAnswer::Yes});
    QTest::mouseClick(view->RemoveButton(), Qt::LeftButton);
    EXPECT_EQ(notify.Messages().back().text, "Are you sure you want to delete this bank account?");
    // No wait here: the row and the stored account go within the click, before the server has
    // answered.
    EXPECT_EQ(Grid().GetRowCount(), 1);
    EXPECT_EQ(FindBankAccount(1, false), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return order->Banks().Accounts().empty(); }, kTestWaitMs));
    EXPECT_EQ(Changes().back(), PacketWriter::Order(2014).U8(3).U32(1).U8(0).Done());
    EXPECT_EQ(Grid().GetRowCount(), 1) << "the answer adds nothing back";
}

TEST_F(BankAccounts, NonAdministratorsAreRefusedInEveryHandler)
{
    Open("mark", "mark1", false);
    bool ran = false;
    view->runDialog = [&](dlgBankAcctConfig&) { ran = true; };
    // A click on a disabled button would reach no handler and leave Texts empty, so this also
    // shows that the buttons stay enabled.
    for (QPushButton* button : {view->AddButton(), view->EditButton(), view->RemoveButton()}) {
        notify.Clear();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(notify.Texts(), std::vector<std::string>{"No authority!"}) << button->text().toStdString();
    }
    EXPECT_FALSE(ran);
}

} // namespace
} // namespace bankaccountstest
