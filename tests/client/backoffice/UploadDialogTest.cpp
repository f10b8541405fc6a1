// The clearing upload dialog, headless over a program directory with the shipped
// settings: the proposed names, the firm check, Create with and without open orders,
// a refused run, the dummy-account file; and the ticket manager's hidden button that
// opens it.
#include "client/backoffice/audit/RouteReplaceGrid.h"
#include "client/backoffice/tickets/ViewAdmTickets.h"
#include "client/backoffice/tickets/frmAdmTickets.h"
#include "client/backoffice/uploads/DlgUploadFile.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenManager.h"
#include "core/ClientConfig.h"
#include "core/DBHelper.h"
#include "records/RecordLayer.h"
#include "records/backoffice/UploadWriter.h"
#include "records/itemOrder.h"
#include "records/itemTrader.h"
#include "tests/client/SeedLogonFixture.h"
#include "tests/records/UploadDataSet.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FixedText.h"
#include "tests/support/RecordingFileOpener.h"
#include "tests/support/RecordingUserNotify.h"
#include "tests/support/TempProgramDir.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace uploaddialog_test {

using namespace uploaddata;

// Starts from the settings file that ships with the program, so the dialog is tested with the real
// firm entries, and fills in only the empty MAIN element.
std::string ShippedSettingsWithOffice()
{
    std::ifstream in(VARENTA_SHIPPED_SETTINGS, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string settings = text.str();
    const std::string empty = "<MAIN></MAIN>";
    // If the shipped file no longer held the empty element, find would give npos and replace would
    // throw, so the tests fail instead of running without the office.
    settings.replace(settings.find(empty), empty.size(), "<MAIN>OF12</MAIN>");
    return settings;
}

class UploadDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallRecordLayer();
        // The settings must be in the directory before DBHelper opens it on the next line.
        dir.WriteFile("QelConfig.xml", ShippedSettingsWithOffice());
        ASSERT_EQ(DBHelper::GetInstance().Open(dir.Path()), 1);
        // Fixes the day at 5 March 2026, from which the expected names and header lines follow:
        // 20260305, 030526 and 260305.
        GetMarketTimer().SetServerTime(kTestNow, 2026, 3, 5, 9, 7, 3);
        // This name appears in the file name proposed for NORTH, DEMO-030526.csv.
        GetClientConfig().firmName = "DEMO";
        CurrentTrader = itemTrader{};
        CurrentTrader.SetAdmin();
        StoreMasterData();
        // The third ticket has zero shares but a 9 in the column where the others have 1.25 and
        // 2.5, so counting it by mistake would change the totals.
        StoreTickets({MakeTicket({101, 1001, 0, 501, "AAPL", 'Q', "INET", "", B, 100, 10.5, 1.25, 0, 9, 31, 0}),
                      MakeTicket({102, 1002, 0, 502, "KO", 'N', "INET", "", 0, 200, 60, 2.5, 0, 9, 32, 0}),
                      MakeTicket({103, 1003, 0, 502, "KO", 'N', "INET", "", 0, 0, 60, 9, 0, 9, 33, 0})});
    }
    void TearDown() override
    {
        // Orders, day data and the current trader outlive a test object, so they are cleared here,
        // while the record layer is still installed. Otherwise the open orders of one test would
        // make another ask its question.
        ClearDay();
        DeleteAllOrders();
        CurrentTrader = itemTrader{};
        UninstallRecordLayer();
    }

    // Sets firm and file and presses Create.
    void Create(DlgUploadFile& dialog, const QString& firm, const std::string& file)
    {
        dialog.Firm()->setEditText(firm);
        dialog.FileName()->setText(QString::fromStdString(dir.File(file)));
        // Goes through the real button, found by its object name, so the connection to the handler
        // is tested as well as the handler.
        QTest::mouseClick(dialog.findChild<QPushButton*>("1240"), Qt::LeftButton);
    }

    // Keeps the ticket times in the files independent of the time zone of the machine that runs
    // the tests.
    ScopedTimeZone zone{"UTC"};
    FakeClock clock;
    TempProgramDir dir;
    // The notifier records messages and gives scripted answers, and the opener records the files
    // it was asked to open, so no box or foreign program holds up a test.
    RecordingUserNotify notify;
    RecordingFileOpener opener;
};

TEST_F(UploadDialog, ItShowsTheFirmsTotalsAndTheDatedName)
{
    DlgUploadFile dialog;
    EXPECT_EQ(dialog.windowTitle(), "Upload File");
    EXPECT_EQ(ComboTexts(dialog.Firm()), (QStringList{"PENSON", "PERSING", "CCLS", "NORTH", "PENSON_LIQ"}));
    EXPECT_EQ(dialog.FileName()->text(), "Upload20260305.txt");
    // Only the two tickets with shares count: 100 + 200 = 300 shares, 100 * 10.5 + 200 * 60 =
    // 13050, and 1.25 + 2.5 = 3.75.
    const std::vector<std::pair<const char*, const char*>> totals = {
        {"1236", "2"}, {"1237", "300"}, {"1238", "13050$"}, {"1239", "3.75$"}};
    for (const auto& [id, text] : totals)
        EXPECT_EQ(dialog.Total(id)->text(), text) << id;
    ASSERT_NE(dialog.Routes(), nullptr);
}

TEST_F(UploadDialog, ChoosingAFirmProposesItsName)
{
    DlgUploadFile dialog;
    dialog.show();
    dialog.Firm()->setFocus();
    // The keys start from PENSON, the first entry: three steps down reach NORTH, one more
    // PENSON_LIQ. The name has to change and change back, so a proposal that was set only once
    // would fail.
    const struct
    {
        int downs;
        const char* firm;
        const char* name;
    } steps[] = {{3, "NORTH", "DEMO-030526.csv"}, {1, "PENSON_LIQ", "Upload20260305.txt"}};
    for (const auto& step : steps) {
        for (int i = 0; i < step.downs; ++i)
            QTest::keyClick(dialog.Firm(), Qt::Key_Down);
        EXPECT_EQ(dialog.Firm()->currentText(), step.firm);
        EXPECT_EQ(dialog.FileName()->text(), step.name) << step.firm;
    }
}

TEST_F(UploadDialog, CreateChecksTheFirmAndTheName)
{
    DlgUploadFile dialog;
    // The firm is compared with regard to case, so "penson" is unknown. A firm of blanks counts as
    // empty and gets the message for missing input, not the one for a wrong firm.
    const struct
    {
        const char* firm;
        const char* file;
        const char* message;
    } cases[] = {
        {"penson", "a.txt", "Wrong Clearance Firm!"},
        {"  ", "a.txt", "Wrong Firm name or File name!"},
        {"PENSON", "", "Wrong Firm name or File name!"},
    };
    for (const auto& c : cases) {
        notify.Clear();
        dialog.Firm()->setEditText(c.firm);
        dialog.FileName()->setText(c.file);
        EXPECT_FALSE(dialog.OnCreate()) << c.firm;
        EXPECT_EQ(notify.Texts(), std::vector<std::string>{c.message}) << c.firm;
    }
    EXPECT_TRUE(opener.files.isEmpty());
}

TEST_F(UploadDialog, WithoutOpenOrdersCreateWritesWithoutAsking)
{
    // The first line is enough to tell the formats apart. PENSON_LIQ begins like PENSON, PERSING
    // and CCLS begin with the date, and NORTH has no header, so its first line is already the
    // first ticket.
    const struct
    {
        const char* firm;
        const char* file;
        const char* firstLine;
    } cases[] = {
        {"PENSON", "p.txt", "00000HDR"},
        {"PENSON_LIQ", "l.txt", "00000HDR"},
        {"PERSING", "s.txt", "0000000000000260305"},
        {"CCLS", "c.txt", "0000000000000260305"},
        {"NORTH", "n.csv", "B,100,AAPL,10.5,0000,ACC501,2,1.25,INET,09:31:00,,09:31:00,03/05/2026,0.00,L,"},
    };
    for (const auto& c : cases) {
        notify.Clear();
        DlgUploadFile dialog;
        Create(dialog, c.firm, c.file);
        // The success message is the only one: with no order stored, no question comes before it.
        EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Upload file Create Successful!"}) << c.firm;
        EXPECT_EQ(opener.files.last(), QString::fromStdString(dir.File(c.file)));
        const std::string bytes = dir.ReadFile(c.file);
        EXPECT_EQ(bytes.substr(0, bytes.find("\r\n")), c.firstLine) << c.firm;
    }
}

// The proposed name has no folder: Create writes it into the program directory, as the
// audit file, not into the folder the program happened to be started from.
TEST_F(UploadDialog, ABareFileNameIsWrittenInTheProgramDirectory)
{
    const QString bare = QStringLiteral("UploadBare20260305.txt");
    // Removes what an earlier run may have left in the start folder, so that the last check speaks
    // of this run alone.
    QFile::remove(QDir::current().filePath(bare));
    DlgUploadFile dialog;
    dialog.Firm()->setEditText("PENSON_LIQ");
    dialog.FileName()->setText(bare);
    EXPECT_TRUE(dialog.OnCreate());
    EXPECT_TRUE(dir.Exists(bare.toStdString()));
    EXPECT_EQ(opener.files, QStringList{QString::fromStdString(dir.File(bare.toStdString()))});
    // Removing fails when there is no such file, so this checks for a stray file and clears it
    // away in one step.
    EXPECT_FALSE(QFile::remove(QDir::current().filePath(bare))) << "nothing in the start folder";
}

TEST_F(UploadDialog, OpenOrdersAskFirst)
{
    itemOrder order;
    order.orderid = 1;
    order.status = itemOrder::kOpen;
    PutFixedText(order.secsym, "IBM");
    UpdateOrder(order, 0xFFFFFFFF);
    // The same record is stored again under a new id, so two open orders exist and the question
    // must still say 1.
    order.orderid = 2;
    PutFixedText(order.secsym, "ABZZT"); // a test symbol does not count
    UpdateOrder(order, 0xFFFFFFFF);
    const std::string question = "You have 1 open order(s)...\n\nDo you want to continue?";
    // No has to come first: after Yes the file exists, and its absence could no longer be checked.
    const struct
    {
        PromptAnswer answer;
        bool written;
    } cases[] = {{PromptAnswer::No, false}, {PromptAnswer::Yes, true}};
    for (const auto& c : cases) {
        notify.Clear();
        notify.Script({c.answer});
        DlgUploadFile dialog;
        Create(dialog, "PENSON", "p.txt");
        // After Yes the run goes on and may report more, so only the first message is compared
        // with the question.
        ASSERT_FALSE(notify.Messages().empty());
        EXPECT_EQ(notify.Messages()[0].text, question);
        EXPECT_EQ(notify.Messages()[0].buttons, PromptButtons::YesNo);
        EXPECT_EQ(dir.Exists("p.txt"), c.written);
    }
}

TEST_F(UploadDialog, ASeparatorInAnAccountNameRefusesTheRun)
{
    // The comma inside the account name would split one field into two in the written file.
    StoreAccount(503, "AC,503");
    StoreTickets({MakeTicket({104, 1004, 0, 503, "IBM", 'Q', "INET", "", B, 100, 10, 1, 0, 9, 34, 0})});
    DlgUploadFile dialog;
    Create(dialog, "PENSON", "p.txt");
    EXPECT_EQ(notify.Texts(),
              std::vector<std::string>{"Ticket 104: the account holds the separator, CR or LF. No file was written."});
    // One bad ticket stops the whole run, and no partial file may be left behind.
    EXPECT_FALSE(dir.Exists("p.txt"));
    EXPECT_TRUE(opener.files.isEmpty());
}

TEST_F(UploadDialog, TheDummyAccountFileIsReadAtCreateAndOpenedBySetting)
{
    dir.WriteFile("DummyAccount.txt",
                  "ACC502:STANDIN\nA,B:X\nACC501:\x01\x02\n" + std::string(40, 'L') + ":R\n  :  \n:X\n");
    DlgUploadFile dialog;
    // This button only opens the account file; the list of opened files shows that no upload was
    // made along with it.
    QTest::mouseClick(dialog.findChild<QPushButton*>("1384"), Qt::LeftButton);
    EXPECT_EQ(opener.files, QStringList{QString::fromStdString(dir.File("DummyAccount.txt"))});

    dialog.Check("1383")->setChecked(true);
    Create(dialog, "NORTH", "n.csv");
    // Bad lines are reported first and do not stop the run, which then uses the good line.
    EXPECT_EQ(notify.Texts(),
              (std::vector<std::string>{"DummyAccount.txt: lines skipped (an empty account or one over 29 characters, "
                                        "a comma or a byte that is no text): 2, 3, 4, 5, 6",
                                        "Upload file Create Successful!"}));
    EXPECT_NE(dir.ReadFile("n.csv").find(",STANDIN,"), std::string::npos);
    EXPECT_EQ(dialog.Options(), UploadOption::kDummyAccounts);
}

TEST_F(UploadDialog, OnlyTheMasterAdministratorCreates)
{
    // The trader is still an administrator, but of branch 1. The proposed firm and name stay
    // untouched and valid, so only the rank can cause the refusal.
    CurrentTrader.branchId = 1;
    DlgUploadFile dialog;
    EXPECT_FALSE(dialog.OnCreate());
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Master Admin use only!"});
}

// The ticket manager's CreateUpload: hidden and disabled; pressed through the view it
// runs the dialog for the master administrator and refuses anyone else.
class UploadButton : public SeedLogonFixture
{
protected:
    // Logs on, runs the command that opens the ticket manager and returns its view, or null if the
    // screen is not there or is of another type. Callers check for null before they go on.
    ViewAdmTickets* OpenTickets(const char* user, const char* password)
    {
        LogOn(user, password);
        theApp.OnCommand(32807);
        auto* frame = dynamic_cast<frmAdmTickets*>(theApp.Screens()->Single(*FindScreenByClass("frmAdmTickets")));
        return frame ? frame->Tickets() : nullptr;
    }
};

TEST_F(UploadButton, TheHiddenButtonRunsTheDialogForTheMasterAdministrator)
{
    ViewAdmTickets* view = OpenTickets("ann", "ann1");
    ASSERT_NE(view, nullptr);
    QPushButton* button = view->Button(ViewAdmTickets::kCreateUploadId);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isHidden());
    EXPECT_FALSE(button->isEnabled());

    bool shown = false;
    QTimer poll;
    poll.setInterval(10);
    // OnCreateUpload stays in the dialog's modal loop, so the dialog has to be caught and closed
    // from a timer that fires inside that loop. The timer stops at the first hit, and `shown` also
    // demands that the dialog has no parent.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* dialog = dynamic_cast<DlgUploadFile*>(QApplication::activeModalWidget())) {
            poll.stop();
            shown = dialog->parent() == nullptr;
            dialog->reject();
        }
    });
    poll.start();
    notify.Clear();
    // Called directly, because a hidden and disabled button takes no mouse click.
    view->OnCreateUpload();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(notify.Texts().empty());
}

TEST_F(UploadButton, AnyoneElseIsRefused)
{
    ViewAdmTickets* view = OpenTickets("mark", "mark1");
    ASSERT_NE(view, nullptr);
    notify.Clear();
    // No timer is needed here: the refusal comes before a dialog is shown, so the call returns by
    // itself.
    view->OnCreateUpload();
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Master Admin use only!"});
}

} // namespace uploaddialog_test
