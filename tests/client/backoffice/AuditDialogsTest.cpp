// The order-audit dialog, its Route Replace box and the reports dialog, headless
// over a program directory with the shipped settings.
#include "client/backoffice/audit/DlgAuditReport.h"
#include "client/backoffice/audit/DlgReports.h"
#include "client/backoffice/audit/RouteReplaceGrid.h"
#include "client/backoffice/trades/dlgAdmTradeModify.h"
#include "core/ClientConfig.h"
#include "core/DBHelper.h"
#include "core/time/TimeHelper.h"
#include "net/SymbolListSource.h"
#include "records/backoffice/AuditFileWriter.h"
#include "records/backoffice/RouteReplaceTable.h"
#include "records/itemOrder.h"
#include "records/itemTrade.h"
#include "tests/client/SeedLogonFixture.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingFileOpener.h"
#include "tests/support/RecordingUserNotify.h"
#include "tests/support/TempProgramDir.h"
#include "tests/support/TestWait.h"
#include "tools/testserver/DemoDay.h"
#include "tools/testserver/FtpTestServer.h"
#include "tools/testserver/HttpTestServer.h"
#include "ui/grid/CGridCtrl.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace auditdialogs_test {

// Tests the audit report command at three depths: the dialog alone over a temporary program
// directory, the file writer over orders downloaded from the test servers, and the menu command
// over a started demo day. Settings, market time and firm name are process-wide and the dialogs
// read them while being built, so they are set first. Create can go on reading its symbol list
// after the click, so the tests wait until the reading ends and learn the written path through
// onCreateDone. The demo tests then split the file into records and check them by order id.
std::string ShippedSettings()
{
    std::ifstream in(VARENTA_SHIPPED_SETTINGS, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class AuditDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The shipped file has an empty second route entry, filled here so the dialog has a stored
        // replacement to show. If that text is not found, find() gives npos and replace() throws,
        // which fails the setup instead of testing without the entry.
        std::string settings = ShippedSettings();
        const std::string empty = "<R2></R2>";
        settings.replace(settings.find(empty), empty.size(), "<R2>nite,NSDQ,</R2>");
        dir.WriteFile("QelConfig.xml", settings);
        ASSERT_EQ(DBHelper::GetInstance().Open(dir.Path()), 1);
        // Fixes the server date at March 5, 2026, from which the dialog derives DEMO20260305 and
        // OATS20260305.txt; firmName supplies the DEMO.
        GetMarketTimer().SetServerTime(kTestNow, 2026, 3, 5, 9, 7, 3);
        GetClientConfig().firmName = "DEMO";
    }

    // Fills the identifiers, sets the list source and the file, and presses Create;
    // waits for the command to end.
    QString Create(DlgAuditReport& dialog, const QString& foreId, const QString& source)
    {
        dialog.Edit("1367")->setText(foreId);
        dialog.Edit("1365")->setText("OSO1");
        dialog.Edit("1366")->setText("USER1");
        dialog.Edit("1116")->setText("PASS1");
        dialog.Edit("1236")->setText(source);
        dialog.Edit("1234")->setText(QString::fromStdString(dir.File("OATS20260305.txt")));
        // Keeps this value when the command ends without a file, since the callback then does not
        // run. The dialog holds on to the callback, which refers to this local, so Create must not
        // be pressed again on it after this method has returned.
        QString written = "<none>";
        dialog.onCreateDone = [&written](const QString& path) { written = path; };
        QTest::mouseClick(dialog.findChild<QPushButton*>("1240"), Qt::LeftButton);
        // A list from a server is read while the event loop runs; qWaitFor() drives that loop.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.IsReadingList(); }, kTestWaitMs));
        return written;
    }

    ScopedTimeZone zone{"UTC"};
    FakeClock clock;
    TempProgramDir dir;
    RecordingUserNotify notify;
    RecordingFileOpener opener;
};

TEST_F(AuditDialogs, TheDialogProposesItsIdentifiersAndFile)
{
    DlgAuditReport dialog;
    EXPECT_EQ(dialog.windowTitle(), "OATS report");
    EXPECT_EQ(dialog.Edit("1367")->text(), "DEMO20260305");
    EXPECT_EQ(dialog.Edit("1368")->text(), "DEMO");
    EXPECT_EQ(dialog.Edit("1234")->text(), "OATS20260305.txt");
    EXPECT_EQ(dialog.Edit("1236")->text(), ""); // no list host shipped
    EXPECT_EQ(dialog.Edit("1116")->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(dialog.Check("1381")->isChecked());
    EXPECT_FALSE(dialog.Check("1496")->isChecked());
    // Grid row 2 holds the R2 entry put in by SetUp. The lookup ignores case, since the stored
    // "nite" is found as "NITE".
    EXPECT_EQ(dialog.Routes()->Grid()->GetItemText(2, 0), "nite");
    EXPECT_EQ(dialog.Routes()->Table().Lookup("NITE").route, "NSDQ");
}

TEST_F(AuditDialogs, TheProposedListAddressShowsFromItsStart)
{
    // Only the host is stored; the dialog puts the scheme and the path of the list around it while
    // being built, so the value must be set first.
    DBHelper::GetInstance().SetValue("OATS", "LISTHOST", "ftp.nasdaqtrader.example.com");
    DlgAuditReport dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, kTestWaitMs));
    QLineEdit& address = *dialog.Edit("1236");
    EXPECT_EQ(address.text(), "ftp://ftp.nasdaqtrader.example.com/symboldirectory/allotcbb_otherotc.txt");
    // Longer than the box: its start shows, "ftp://" first.
    EXPECT_GT(address.fontMetrics().horizontalAdvance(address.text()), address.width());
    EXPECT_EQ(address.cursorPosition(), 0);
}

TEST_F(AuditDialogs, CreateChecksTheIdentifiersInOrder)
{
    // Each row breaks one rule and leaves the rest valid. The Fore ID may have 20 characters, so
    // 21 fail like an empty one, and texts of blanks alone count as empty. A '|' is refused
    // because it separates the fields of the file.
    const struct
    {
        QString foreId, oso, user, file;
        const char* message;
    } cases[] = {
        {"", "O", "U", "f.txt", "Invalid Fore ID"},
        {QString(21, 'F'), "O", "U", "f.txt", "Invalid Fore ID"},
        {"F", " ", "U", "f.txt", "No OSO ID"},
        {"F", "O", "", "f.txt", "NO USER ID"},
        {"F", "O", "U", "  ", "Wrong Firm name or File name!"},
        {"F|X", "O", "U", "f.txt", "The identifiers may not hold '|' or a line break."},
    };
    for (const auto& c : cases) {
        RecordingUserNotify local;
        DlgAuditReport dialog;
        dialog.Edit("1367")->setText(c.foreId);
        dialog.Edit("1365")->setText(c.oso);
        dialog.Edit("1366")->setText(c.user);
        dialog.Edit("1234")->setText(c.file);
        dialog.OnCreate();
        EXPECT_EQ(local.Texts(), std::vector<std::string>{c.message}) << c.message;
    }
    EXPECT_TRUE(opener.files.isEmpty());
}

TEST_F(AuditDialogs, ATwentyCharacterForeIdWritesTheFileAndOpensIt)
{
    DlgAuditReport dialog;
    // An empty list source makes the command ask first; only Yes goes on to write the file.
    notify.Script({PromptAnswer::Yes});
    const QString written = Create(dialog, QString(20, 'F'), "");
    EXPECT_EQ(written.toStdString(), dir.File("OATS20260305.txt"));
    EXPECT_EQ(notify.Texts(),
              (std::vector<std::string>{"Please make sure the OTCBB ftp file is corrected, Yes-continue, No- return?",
                                        "Upload file Create Successed!"}));
    EXPECT_EQ(opener.files, QStringList{written});
    EXPECT_EQ(dir.ReadFile("OATS20260305.txt"),
              "#HD#|OATS D1999-01|20260305|FFFFFFFFFFFFFFFFFFFF|OSO1|USER1|PASS1|DEMO|\r\n#TR#|0|\r\n");
    // Unchecked "Save User & Password": nothing of the user is kept.
    EXPECT_EQ(DBHelper::GetInstance().GetValue("OATS", "USER"), "0,,,");
}

TEST_F(AuditDialogs, ABareFileNameIsWrittenInTheProgramDirectory)
{
    DlgAuditReport dialog;
    notify.Script({PromptAnswer::Yes});
    // Filled by hand rather than through Create(), which would put in a full path and hide how a
    // bare name is resolved.
    dialog.Edit("1367")->setText("FORE1");
    dialog.Edit("1365")->setText("OSO1");
    dialog.Edit("1366")->setText("USER1");
    dialog.Edit("1234")->setText("OATS20260305.txt");
    QString written = "<none>";
    dialog.onCreateDone = [&written](const QString& path) { written = path; };
    dialog.OnCreate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.IsReadingList(); }, kTestWaitMs));
    EXPECT_EQ(written.toStdString(), dir.File("OATS20260305.txt"));
    EXPECT_TRUE(dir.Exists("OATS20260305.txt"));
    EXPECT_EQ(opener.files, QStringList{written});
}

TEST_F(AuditDialogs, NoOnAnEmptyListSourceEndsTheCommand)
{
    DlgAuditReport dialog;
    notify.Script({PromptAnswer::No});
    EXPECT_EQ(Create(dialog, "F", ""), "<none>");
    EXPECT_FALSE(dir.Exists("OATS20260305.txt"));
}

TEST_F(AuditDialogs, SavedUserAndPasswordComeBackAtTheNextOpening)
{
    {
        // The first dialog is gone before the second is built, so what comes back has come through
        // the settings: the flag, OSO ID, user and password in one comma-separated entry, the
        // service in another.
        DlgAuditReport dialog;
        dialog.Check("1496")->setChecked(true);
        dialog.Edit("1370")->setText("SVC");
        notify.Script({PromptAnswer::Yes});
        Create(dialog, "F", "");
    }
    EXPECT_EQ(DBHelper::GetInstance().GetValue("OATS", "USER"), "1,OSO1,USER1,PASS1");
    EXPECT_EQ(DBHelper::GetInstance().GetValue("OATS", "SERVICE"), "SVC");
    DlgAuditReport again;
    EXPECT_TRUE(again.Check("1496")->isChecked());
    EXPECT_EQ(again.Edit("1365")->text(), "OSO1");
    EXPECT_EQ(again.Edit("1116")->text(), "PASS1");
    EXPECT_EQ(again.Edit("1370")->text(), "SVC");
}

// The saved-user flag is read whole: a flag that is no whole number ("1O", "1e0", "1,0")
// brings nothing of the user back; 1 and 3 (its low bit) do.
TEST_F(AuditDialogs, TheSavedUserFlagIsReadWhole)
{
    // The low bit decides: 3 (binary 11) counts as saved, 2 (binary 10) does not, and blanks
    // around the number are allowed. The no-break space literal is split from the "1" because a
    // hex escape takes in every hex digit that follows, and "\xA01" would be one escape.
    const struct
    {
        const char* stored;
        bool saved;
    } cases[] = {{"1,OSO1,USER1,PASS1", true},   {" 3 ,OSO1,USER1,PASS1", true}, {"1O,OSO1,USER1,PASS1", false},
                 {"1e0,OSO1,USER1,PASS1", false}, {"2,OSO1,USER1,PASS1", false},  {"nan,OSO1,USER1,PASS1", false},
                 {"\xC2\xA0" "1,OSO1,USER1,PASS1", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        DBHelper::GetInstance().SetValue("OATS", "USER", c.stored);
        DlgAuditReport dialog;
        EXPECT_EQ(dialog.Check("1496")->isChecked(), c.saved);
        EXPECT_EQ(dialog.Edit("1366")->text(), c.saved ? "USER1" : "");
    }
}

TEST_F(AuditDialogs, AListThatCannotBeReadIsNamedAndTheFileStillWritten)
{
    DlgAuditReport dialog;
    // A named source brings no Yes/No question, so nothing is scripted; the failed read costs a
    // message but not the file.
    const QString written = Create(dialog, "F", QString::fromStdString(dir.File("no-such-list.txt")));
    EXPECT_EQ(written.toStdString(), dir.File("OATS20260305.txt"));
    ASSERT_EQ(notify.Texts().size(), 2u);
    EXPECT_EQ(notify.Texts()[0].rfind("CTCBB List: ", 0), 0u) << notify.Texts()[0];
    EXPECT_GT(notify.Texts()[0].size(), std::string("CTCBB List: ").size());
    EXPECT_EQ(notify.Texts()[1], "Upload file Create Successed!");
}

TEST_F(AuditDialogs, AReadableLocalListIsTakenWithoutMessage)
{
    dir.WriteFile("list.txt", "Symbol|Name|x|x|x|Reportable\r\nABCD|A|x|x|x|n\r\nEFGH|E|x|x|x|Y\r\n");
    DlgAuditReport dialog;
    Create(dialog, "F", QString::fromStdString(dir.File("list.txt")));
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Upload file Create Successed!"});
}

// One list read from a local file, over http and over ftp leaves out the same symbols;
// a stalled ftp server is named and the file is still written.
TEST_F(AuditDialogs, TheListGivesTheSameSymbolsFromEverySourceAndAStallIsNamed)
{
    // ABCD and IJKL carry n in the last column and must land in NonReportable(); EFGH with Y must
    // not.
    const QByteArray list = "Symbol|Name|x|x|x|Reportable\r\nABCD|A|x|x|x|n\r\nEFGH|E|x|x|x|Y\r\nIJKL|I|x|x|x|n\r\n";
    dir.WriteFile("list.txt", list.toStdString());
    // The web folder is the server's root, so the same path names the list over http and over ftp.
    dir.WriteFile("web/symboldirectory/list.txt", list.toStdString());
    testpeer::HttpTestServer http;
    http.ServeFolder(QString::fromStdString(dir.File("web")));
    ASSERT_TRUE(http.ListenPlain());
    testpeer::FtpTestServer ftp;
    ftp.SetFile("/symboldirectory/list.txt", list);
    ASSERT_TRUE(ftp.Listen());

    const QString sources[] = {
        QString::fromStdString(dir.File("list.txt")),
        QStringLiteral("http://localhost:%1/symboldirectory/list.txt").arg(http.Port()),
        QStringLiteral("ftp://127.0.0.1:%1/symboldirectory/list.txt").arg(ftp.Port()),
    };
    for (const QString& source : sources) {
        SCOPED_TRACE(source.toStdString());
        notify.Clear();
        DlgAuditReport dialog;
        Create(dialog, "F", source);
        EXPECT_EQ(dialog.NonReportable(), (std::set<std::string>{"ABCD", "IJKL"}));
        EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Upload file Create Successed!"});
    }

    notify.Clear();
    ftp.SetStall(testpeer::FtpTestServer::Stall::Transfer);
    DlgAuditReport dialog;
    // The limits are shortened before Create is pressed, so that the dialog gives up on the
    // stalled transfer by itself within the kTestWaitMs that Create() waits.
    dialog.ListSource()->SetLimits({1000, 100, 200, 1, 300});
    const QString written = Create(dialog, "F", sources[2]);
    EXPECT_EQ(written.toStdString(), dir.File("OATS20260305.txt"));
    EXPECT_TRUE(dialog.NonReportable().empty());
    ASSERT_EQ(notify.Texts().size(), 2u);
    EXPECT_EQ(notify.Texts()[0].rfind("CTCBB List: ", 0), 0u) << notify.Texts()[0];
    EXPECT_EQ(notify.Texts()[1], "Upload file Create Successed!");
}

TEST_F(AuditDialogs, RouteSaveKeepsTheGridInTheSettings)
{
    DlgAuditReport dialog;
    CGridCtrl* grid = dialog.Routes()->Grid();
    // The column between is left blank, and the save writes the route itself there, giving
    // "R,R,i". R2 has a replacement of its own and keeps it.
    grid->SetItemText(1, 0, "R");
    grid->SetItemText(1, 2, "i");
    QTest::mouseClick(dialog.findChild<QPushButton*>("1503"), Qt::LeftButton);
    EXPECT_EQ(DBHelper::GetInstance().GetValue("RouteChg", "R1"), "R,R,i");
    EXPECT_EQ(DBHelper::GetInstance().GetValue("RouteChg", "R2"), "nite,NSDQ,");

    // A typed comma would split the stored entry: named, and nothing saved.
    grid->SetItemText(1, 0, "A,B");
    notify.Clear();
    QTest::mouseClick(dialog.findChild<QPushButton*>("1503"), Qt::LeftButton);
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Row 1, Route: \"A,B\" holds a comma, which separates the stored "
                                                       "fields of a route replacement; nothing was saved."});
    // The refusal covers the whole grid: R1 must still read as it did after the first save.
    EXPECT_EQ(DBHelper::GetInstance().GetValue("RouteChg", "R1"), "R,R,i");
}

TEST_F(AuditDialogs, ReportsDialogStartsCheckedAndPrepareDoesNothing)
{
    DlgReports dialog;
    EXPECT_EQ(dialog.windowTitle(), "Reports Management");
    for (const char* id : {"1267", "1266", "1268", "1671"})
        EXPECT_TRUE(dialog.findChild<QCheckBox*>(id)->isChecked()) << id;
    EXPECT_FALSE(dialog.findChild<QCheckBox*>("1272")->isChecked());
    for (const char* id : {"1471", "1670"})
        EXPECT_FALSE(dialog.findChild<QPushButton*>(id)->isEnabled()) << id;
    dialog.show();
    // With the boxes cleared Prepare has nothing chosen and must neither close the dialog, start
    // the progress bar nor show a message.
    for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
        box->setChecked(false);
    QTest::mouseClick(dialog.findChild<QPushButton*>("1271"), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.RouteOrBrokerSymbol(), 0);
    EXPECT_FALSE(dialog.findChild<QProgressBar*>("1269")->isVisible());
    EXPECT_TRUE(notify.Texts().empty());
}

// The demo firm's audit file, from what the administrator downloads: the orders go with
// their symbols' listing letters and the server's tokens.
class DemoAuditFile : public SeedLogonFixture
{
protected:
    // The fields of the file's records of a kind, "OR" or "CL", by order id (the Firm ID
    // and the id).
    static std::map<std::string, std::vector<std::string>> Records(const std::string& text, const std::string& kind)
    {
        // Empty fields between two '|' are kept, so the indexes stay fixed. getline() leaves the
        // '\r' of the line end in place; it forms a field of its own after a final '|'.
        std::map<std::string, std::vector<std::string>> records;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            std::vector<std::string> fields;
            std::istringstream record(line);
            for (std::string field; std::getline(record, field, '|');)
                fields.push_back(field);
            // The size is tested first because fields[8], the order id, is read. A second record
            // with the same id would replace the first here, so doubles show only in the trailer's
            // count.
            if (fields.size() > 8 && fields[0] == "#OE#" && fields[1] == kind)
                records[fields[8]] = fields;
        }
        return records;
    }

    static std::set<std::string> RecordIds(const std::string& text, const std::string& kind)
    {
        std::set<std::string> ids;
        for (const auto& [id, fields] : Records(text, kind))
            ids.insert(id);
        return ids;
    }

    // Firm ID "F" goes before the order number, so order 3202 is found as F3202. ACME is handed in
    // as not reportable, which is what keeps 3211 out.
    std::string Write(uint32_t options)
    {
        RouteReplaceTable routes;
        routes.At(0) = {"NITE", "NITE", "i"};
        const std::set<std::string> nonReportable = {"ACME"};
        AuditFileWriter writer(routes, nonReportable);
        EXPECT_EQ(writer.Write(dir.File("audit.txt"), {"FORE", "F", "OSO", "USER", "PASS", "SVC"}, options), 1);
        return dir.ReadFile("audit.txt");
    }
};

TEST_F(DemoAuditFile, HoldsTheReportableOrdersOfTheDayAndTheCancelRecords)
{
    LogOn("ann", "ann1");
    // The flag is checked together with one order and one trade the test depends on, so the store
    // is filled before it is read.
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return g_OrderServer.IsDownloadComplete() && FindOrder(3213) && FindTrade(7009); }, kTestWaitMs));
    ASSERT_NE(FindOrder(3210), nullptr);
    EXPECT_EQ(FindOrder(3210)->exchange, 'U');
    EXPECT_EQ(std::string(TextOf(FindOrder(3210)->token)), "T3210");
    // Entered three days before the server's start, as its seed line says.
    const uint32_t earlier = FindOrder(3201)->c_date - FindOrder(3212)->c_date;
    EXPECT_GE(earlier, 3u * 86400);
    EXPECT_LE(earlier, 3u * 86400 + 1);

    const std::string text = Write(0);
    // Left out: SPY and IBM (not Nasdaq or over the counter), training 3207, the test
    // symbol of 3208, the inside market maker of 3209, the unreported ACME of 3211 and the
    // GTC orders of earlier days (3212, 3213).
    const std::set<std::string> reported = {"F3001", "F3002", "F3004", "F3005", "F3006", "F3007", "F3008",
                                            "F3009", "F3010", "F3012", "F3014", "F3015", "F3017", "F3201",
                                            "F3202", "F3203", "F3204", "F3205", "F3206", "F3210"};
    EXPECT_EQ(RecordIds(text, "OR"), reported);
    // F3213 stands here but not among the order records: an order of an earlier day is not
    // reported again, yet its cancel is.
    EXPECT_EQ(RecordIds(text, "CL"), (std::set<std::string>{"F3202", "F3213"}));
    EXPECT_NE(text.find("|F3202|NOVA|"), std::string::npos);
    // Order 3202 had 1000 shares with 300 executed, so 700 are canceled.
    EXPECT_NE(text.find("|P|700|300|C|"), std::string::npos);
    // 20 order records and 2 cancel records make the trailer's 22.
    EXPECT_NE(text.find("#TR#|22|\r\n"), std::string::npos);

    // Training and test records join when chosen.
    const std::set<std::string> all = RecordIds(Write(AuditOption::kTraining | AuditOption::kTest), "OR");
    // Exactly two more, 3207 and 3208: the options do not bring in the orders left out for other
    // reasons, such as 3211.
    EXPECT_EQ(all.size(), reported.size() + 2);
    EXPECT_TRUE(all.count("F3207") && all.count("F3208"));
}

TEST_F(DemoAuditFile, AFillCorrectedThroughTradeModifyCountsTheSharesItFirstExecuted)
{
    LogOn("ann", "ann1");
    ASSERT_TRUE(QTest::qWaitFor([] { return g_OrderServer.IsDownloadComplete() && FindTrade(7008); }, kTestWaitMs));
    // Order 3202 (1000 shares) gets a second fill of 300 as a copy of its first, then
    // that fill is corrected to 50 shares.
    uint32_t copy = 0;
    {
        dlgAdmTradeModify dialog(*FindTrade(7008));
        dialog.OnNewCopy();
        dialog.OnCommit();
    }
    // The copy's id is not known in advance, so the wait looks for a trade of order 3202 other
    // than 7008.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            ForEachTrade([&](itemTrade& trade) {
                if (trade.orderid == 3202 && trade.tradeid != 7008)
                    copy = trade.tradeid;
            });
            return copy != 0;
        },
        kTestWaitMs));
    {
        dlgAdmTradeModify dialog(*FindTrade(copy));
        dialog.findChild<QLineEdit*>(QStringLiteral("1160"))->setText(QStringLiteral("50"));
        dialog.OnCommit();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return FindTrade(copy)->qty == 50; }, kTestWaitMs));
    EXPECT_EQ(FindTrade(copy)->origExecQty, 300u);
    EXPECT_NE(Write(0).find("|F3202|NOVA|20"), std::string::npos);
    // Both fills count with the shares first executed: 300 + 300 = 600, leaving 400 of 1000.
    // Counting the corrected 50 would give 350 executed and 650 canceled.
    EXPECT_NE(Write(0).find("|P|400|600|C|"), std::string::npos);
}

// The demo as the server program starts it (alice's orders of today, the seed's fills)
// and the file the administrator's OATS command writes of it.
class DemoDayAuditFile : public DemoAuditFile
{
protected:
    void AdjustSeed(testserver::Seed& seed) override { demoSeed = seed; }

    void SetUp() override
    {
        // The base comes first: it brings up the order server and, through AdjustSeed(), fills
        // demoSeed, and the next line needs both.
        DemoAuditFile::SetUp();
        testserver::StartDemoDay(order->Flow(), demoSeed);
    }

    // Extra > OATS with the identifiers filled in, Create, and the file it wrote.
    std::string CreateThroughTheMenu()
    {
        notify.Script({PromptAnswer::Yes}); // no symbol list host: go on without it
        QString written;
        // Registered before the command, because the dialog is filled in and pressed while
        // OnCommand() is still running. onCreateDone is set before the click and rejects the
        // dialog once the file is written, which lets the command return; only then are the path
        // and the file read.
        WhenShown<DlgAuditReport>([&](DlgAuditReport& dialog) {
            dialog.Edit("1367")->setText("FORE");
            dialog.Edit("1365")->setText("OSO");
            dialog.Edit("1366")->setText("USER");
            dialog.Edit("1236")->setText("");
            dialog.Edit("1234")->setText(QString::fromStdString(dir.File("oats.txt")));
            dialog.onCreateDone = [&](const QString& path) {
                written = path;
                dialog.reject();
            };
            QTest::mouseClick(dialog.findChild<QPushButton*>("1240"), Qt::LeftButton);
        });
        theApp.OnCommand(32863);
        EXPECT_EQ(written.toStdString(), dir.File("oats.txt"));
        EXPECT_EQ(opener.files, QStringList{written});
        return dir.ReadFile("oats.txt");
    }

    testserver::Seed demoSeed;
    RecordingFileOpener opener;
};

TEST_F(DemoDayAuditFile, TheStartedDemoReportsAlicesOrdersOfTodayAndTheFilledRangeOrderAsExecuted)
{
    LogOn("ann", "ann1");
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return g_OrderServer.IsDownloadComplete() && FindOrder(5005) && FindTrade(7009); }, kTestWaitMs));
    const std::string text = CreateThroughTheMenu();
    // The Firm ID box is left as proposed, so the keys start with DEMO rather than the F of
    // Write().
    const auto orders = Records(text, "OR");

    // mark's NOVA range order and its profit cover executed in full: no cancel stamp,
    // no "C", no cancel record.
    for (const char* id : {"DEMO3008", "DEMO3009"}) {
        // The checks guard each other: the record must exist before it is read, and must have more
        // than 43 fields before fields 42 and 43 are looked at.
        const auto record = orders.find(id);
        ASSERT_NE(record, orders.end()) << id;
        ASSERT_GT(record->second.size(), 43u) << id;
        EXPECT_EQ(record->second[42], "") << id;
        EXPECT_EQ(record->second[43], "") << id;
    }
    const std::set<std::string> cancels = RecordIds(text, "CL");
    EXPECT_EQ(cancels.count("DEMO3008") + cancels.count("DEMO3009"), 0u);

    // alice's Nasdaq-listed orders of today: the working MSFT sale and AAPL range buy,
    // and the stopped-out GADG sale; her IBM orders (a New York listing) are not reported.
    for (const char* id : {"DEMO5002", "DEMO5003", "DEMO5005"})
        EXPECT_EQ(orders.count(id), 1u) << id;
    for (const char* id : {"DEMO5001", "DEMO5004"})
        EXPECT_EQ(orders.count(id), 0u) << id;
    ASSERT_EQ(orders.count("DEMO5005"), 1u);
    EXPECT_EQ(orders.at("DEMO5005")[13], "GADG");
    EXPECT_EQ(orders.at("DEMO5005")[43], "") << "filled, not cancelled";
}

} // namespace auditdialogs_test
