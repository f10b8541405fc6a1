/*
 * Tests the older update dialog, which reads an INI description from the server and compares its
 * version with the running one. UpdateIniFile is tested first on its own, then the version rule,
 * then whole checks through CheckDialog, which clicks the button and waits for the status. When a
 * newer version is found, the dialog's update button hands over to the update manager, whose
 * manifest check does the rest. Each dialog uses the manager of an UpdateFixture, so the fixture
 * must outlive it.
 */
#include "tests/client/update/UpdateFixture.h"
#include "tests/support/TestWait.h"

#include "client/shell/DialogRegistry.h"
#include "client/update/UpdateIniFile.h"
#include "client/update/dlgCheckUpdates.h"
#include "tests/support/NotPlainFiles.h"
#include "ui/controls/CFlatButton.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

namespace {

// Both status texts are compared character by character with the dialog's label, so a change of
// wording there has to be made here too.
const QString kNoUpdate =
    "There are no updates available at this time.You are using the latest version. \n\nThank for your use.";
const QString kFound =
    "Found New Version. \nPlease click Update Button to download. \nApplication will automatic restart. Please Wait.";

// Builds a description with all the values a check needs; a test that wants one missing writes its
// own text.
std::string Info(const std::string& company, const std::string& version, const std::string& name = "Varenta")
{
    return "[General]\r\nCompanyName=" + company + "\r\nApplicationVersion=" + version + "\r\nApplicationName=" + name
           + "\r\n[Chart]\r\nChartName=chart.so\r\n";
}

TEST(UpdateIniFile, ReadsAsTheProfileFunctionsDo)
{
    const UpdateIniFile ini("; comment\n[general]\n  CompanyName =  \"DEMO, Inc\"  \nApplicationVersion=4.0.1.0\n"
                            "applicationversion=9.9.9.9\n[Chart]\r\nChartName=chart.so\r\nEmpty=\n[Long]\nv="
                            + std::string(1200, 'x') + "\n");
    struct Case
    {
        const char* section;
        const char* key;
        std::string value;
    };
    const Case cases[] = {
        {"General", "CompanyName", "DEMO, Inc"}, {"GENERAL", "applicationVERSION", "4.0.1.0"},
        {"Chart", "ChartName", "chart.so"},      {"Chart", "CompanyName", ""},
        {"Chart", "Empty", ""},                  {"Missing", "ChartName", ""},
        {"Long", "v", std::string(UpdateIniFile::kMaxValue, 'x')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.Value(c.section, c.key), c.value) << c.section << "/" << c.key;
    // An editor's byte-order mark before the first section leaves the section whole.
    EXPECT_EQ(UpdateIniFile("\xEF\xBB\xBF[general]\nCompanyName=DEMO\n").Value("General", "CompanyName"), "DEMO");
}

// The INI description is read only from a plain file, and no more of it than it may
// hold: a pipe or a link to an endless device in its place gives an empty description.
TEST(UpdateIniFile, ReadsOnlyAPlainFileAndOnlyItsFirstBytes)
{
    for (const NotPlainFile& c : NotPlainFiles()) {
        SCOPED_TRACE(c.name);
        TempProgramDir dir;
        c.make(dir.File("UpdateInfo.ini"));
        // Something other than a plain file reads as an empty description, without an error and
        // without blocking the test.
        EXPECT_EQ(UpdateIniFile::FromFile(dir.File("UpdateInfo.ini")).Value("General", "CompanyName"), "");
    }
    TempProgramDir dir;
    // The filler is a comment line as long as the whole limit, so section Late lies beyond it
    // whatever the limit is, while General before it is still read.
    dir.WriteFile("UpdateInfo.ini", "[General]\nCompanyName=DEMO\n" + std::string(UpdateIniFile::kMaxBytes, ';')
                                        + "\n[Late]\nKey=1\n");
    const UpdateIniFile ini = UpdateIniFile::FromFile(dir.File("UpdateInfo.ini"));
    EXPECT_EQ(ini.Value("General", "CompanyName"), "DEMO");
    EXPECT_EQ(ini.Value("Late", "Key"), "");
}

TEST(dlgCheckUpdates, NewerRuleOfTheUpdateManagerAndProgramName)
{
    struct Case
    {
        const char* running;
        const char* offered;
        bool newer;
    };
    const Case cases[] = {
        {"3, 12, 6, 6", "3.12.6.6", false}, {"3, 12, 6, 6", "3.12.6.7", true}, {"3, 12, 6, 6", "3.12.5.9", false},
        {"3, 12, 6, 6", "3.12.7", true},    {"3, 12, 6, 6", " 4. 0.0.0", true}, {"3, 12, 6, 6", "3.12.6.6.9", true},
        {"3, 11, 7, 9", "3.11.8.0", true},  {"4, 0, 0, 0", "3.11.8.0", false},
        // As the update manager decides: a fifth component counts, a text that is not
        // a version is never newer.
        {"3, 12, 6, 6", "3.12.6.6.1", true}, {"3, 12, 6, 6", "3.12.6.7x", false}, {"3, 12, 6, 6", "+4", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dlgCheckUpdates::IsNewer(c.running, c.offered), c.newer) << c.running << " / " << c.offered;
    // The suffix is added only to a name that lacks it.
    EXPECT_EQ(dlgCheckUpdates::ProgramName("Varenta"), "Varenta.exe");
    EXPECT_EQ(dlgCheckUpdates::ProgramName("Client.exe"), "Client.exe");
}

// A dialog over the fixture's manager with both connections logged on.
struct CheckDialog
{
    explicit CheckDialog(UpdateFixture& f) : dialog(f.helper, nullptr)
    {
        dialog.SetRunningVersion("3, 12, 6, 6");
        // The callbacks read the flags at each call, so a test can change quote after
        // construction. They hold this object's address, so it must not be copied or moved.
        dialog.orderLoggedOn = [this] { return order; };
        dialog.quoteLoggedOn = [this] { return quote; };
        dialog.OnInitDialog();
    }
    QString Check()
    {
        QTest::mouseClick(dialog.checkButton, Qt::LeftButton);
        // A check that is refused before any request is over at once, so the wait serves both
        // kinds.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !dialog.Checking(); }, kTestWaitMs));
        return dialog.statusText->text();
    }
    bool order = true;
    bool quote = true;
    // Declared after the flags, so it is destroyed before them and its callbacks never read a dead
    // flag.
    dlgCheckUpdates dialog;
};

TEST(dlgCheckUpdates, StatusOfEachCheck)
{
    struct Case
    {
        const char* title;
        bool quoteUp;
        std::string company;       // the setting
        std::optional<std::string> info; // published UpdateInfo.ini
        QString status;
        size_t requests;
    };
    // A missing quote link or an empty company ends the check before any request. The other cases
    // fetch the description once, and a missing description, a company that differs only in case,
    // or a missing chart name gives the same text as having no newer version.
    const Case cases[] = {
        {"quote link down", false, "DEMO", Info("DEMO", "4.0.1.0"), "Please check after login. \n\nThank for your use.", 0},
        {"no company", true, "", Info("DEMO", "4.0.1.0"), "Cannot find the update information. Please contact help desk.", 0},
        {"no description", true, "DEMO", std::nullopt, kNoUpdate, 1},
        {"company differs in case", true, "DEMO", Info("demo", "4.0.1.0"), kNoUpdate, 1},
        {"same version", true, "DEMO", Info("DEMO", "3.12.6.6"), kNoUpdate, 1},
        {"no chart", true, "DEMO", "[General]\nCompanyName=DEMO\nApplicationVersion=4.0.1.0\nApplicationName=V\n", kNoUpdate, 1},
        {"newer", true, "DEMO", Info("DEMO", "3.12.6.7"), kFound, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // A new fixture for each case starts the list of requested paths at zero; the company
        // given here replaces the default DEMO.
        UpdateFixture f(false, {{"<COMPANY></COMPANY>", "<COMPANY>" + c.company + "</COMPANY>"}});
        if (c.info)
            f.Publish("UpdateInfo.ini", *c.info);
        CheckDialog d(f);
        // Changed only after the dialog is set up, so the case shows that the link is looked at
        // when the button is clicked.
        d.quote = c.quoteUp;
        EXPECT_FALSE(d.dialog.updateButton->isEnabled());
        EXPECT_EQ(d.Check(), c.status);
        EXPECT_EQ(f.Paths().size(), c.requests);
        if (c.requests) {
            EXPECT_EQ(f.Paths()[0], "/UpdateInfo.ini");
        }
        // Finding a version swaps the buttons: update and progress appear, and checking again is
        // disabled.
        const bool found = c.status == kFound;
        EXPECT_EQ(d.dialog.updateButton->isEnabled(), found);
        EXPECT_EQ(d.dialog.updateButton->isHidden(), !found);
        EXPECT_EQ(d.dialog.progress->isHidden(), !found);
        EXPECT_EQ(d.dialog.checkButton->isEnabled(), !found);
        // Whatever the outcome, the description must not be left in the program directory.
        EXPECT_FALSE(f.dir.Exists("UpdateInfo.ini"));
    }
}

TEST(dlgCheckUpdates, UpdateStartsTheManifestCheckAndWritesNoDownload)
{
    UpdateFixture f(false);
    f.Publish("UpdateInfo.ini", Info("DEMO", "3.12.6.7"));
    // A package without files is enough, since the test stops at the notice.
    f.PublishManifest("3.12.6.7", "");
    CheckDialog d(f);
    ASSERT_EQ(d.Check(), kFound);
    EXPECT_EQ(d.dialog.ProgramUrlName(), "Varenta.exe");
    EXPECT_EQ(d.dialog.ChartName(), "chart.so");
    QTest::mouseClick(d.dialog.updateButton, Qt::LeftButton);
    EXPECT_EQ(d.dialog.result(), QDialog::Accepted);
    // The manager's check is already running when the click returns, although the dialog has
    // closed.
    EXPECT_TRUE(f.helper.IsCheckRunning());
    f.WaitForNotice();
    // The order shows the hand-over: the dialog's description first, then the manager's manifest.
    EXPECT_EQ(f.Paths(), (std::vector<QByteArray>{"/UpdateInfo.ini", "/UpdateInfo.xml"}));
    EXPECT_FALSE(f.dir.Exists("tmpdownload1.dat"));
    EXPECT_FALSE(f.dir.Exists("tmpdownload2.dat"));
}

TEST(dlgCheckUpdates, OlderBuildsTakeTheDefaultsOfTheSettingsFile)
{
    // The key has to match the settings text with its line breaks and indentation, so a new layout
    // of that section needs the same change here.
    UpdateFixture f(false, {{"<UPDATEDEFAULT>\n        <COMPANY></COMPANY>\n        <LOGIN></LOGIN>\n        <DOMAIN></DOMAIN>",
                             "<UPDATEDEFAULT><COMPANY>OLDCO</COMPANY><LOGIN>old</LOGIN><DOMAIN>old.example/u/</DOMAIN>"}});
    dlgCheckUpdates dialog(f.helper, nullptr);
    dialog.SetRunningVersion("3, 11, 7, 9");
    ASSERT_TRUE(dialog.LoadSettings());
    EXPECT_EQ(dialog.Company(), "OLDCO");
    const DBHelper& db = DBHelper::GetInstance();
    // Loading also stores the defaults in section UPDATE, where the update manager finds them.
    EXPECT_EQ(db.GetValue("UPDATE", "COMPANY"), "OLDCO");
    EXPECT_EQ(db.GetValue("UPDATE", "LOGIN"), "old");
    EXPECT_EQ(db.GetValue("UPDATE", "DOMAIN"), "old.example/u/");
    // Our own builds read section UPDATE as it is.
    dialog.SetRunningVersion("4, 0, 0, 0");
    ASSERT_TRUE(dialog.LoadSettings());
    // Still "old", because the first load stored it in section UPDATE, and this load reads that
    // section without touching it.
    EXPECT_EQ(dialog.Login(), "old");
}

TEST(dlgCheckUpdates, ReachedByItsCommandOnly)
{
    UpdateFixture f(false);
    RegisterOlderUpdateCheck();
    bool seen = false;
    // Queued before the command runs, because the command opens the dialog and returns only after
    // it closes; the timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->objectName() == "dlgCheckUpdates") {
                // The state is noted before reject, which hides the dialog and lets the command
                // return.
                seen = dialog->isVisible() && dialog->windowTitle() == "Check&Update";
                dialog->reject();
            }
        }
    });
    EXPECT_TRUE(RunDialogCommand(33332, nullptr));
    EXPECT_TRUE(seen);
}

} // namespace
