// The whole road of an update with the real programs: the update client checks the
// loopback update server, downloads, installs and hands over to a copy of the real
// Refitter, which swaps the files in and starts the installation's client again. The
// client is a stub script that notes its version in "started.txt" when it starts.
#include "tests/client/update/UpdateFixture.h"

#include "client/update/UnfinishedInstall.h"
#include "core/ProgramDir.h"
#include "core/XmlFile.h"

#include <QFile>
#include <QProcess>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

constexpr const char* kStub = "ClientStub";

std::string Stub(const std::string& version)
{
    return "#!/bin/sh\necho " + version + " >> \"$(dirname \"$0\")/started.txt\"\n";
}

std::string Manifest(const std::string& files, const std::string& patches)
{
    return std::string("<?xml version=\"1.0\"?>\n<UpdateInfo><General><ApplicationName>") + kStub
           + "</ApplicationName><ApplicationVersion>3.12.6.7</ApplicationVersion></General><UpdatePackage>"
             "<Note>n</Note>" + files + "</UpdatePackage><ConfigFile>" + patches + "</ConfigFile></UpdateInfo>";
}

// The program a roll back starts again (the running program's file): it notes what its
// updater told it in "told.txt", then that it started.
std::string TellingStub()
{
    return "#!/bin/sh\ncd \"$(dirname \"$0\")\"\nenv | grep '^VARENTA_UPDATE' > told.txt\necho started >> started.txt\n";
}

std::string ProgramFileName() { return std::filesystem::path(ExecutablePath()).filename().string(); }

void MakeExecutable(const std::string& path)
{
    QFile::setPermissions(QString::fromStdString(path), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The demo installation of version 3.12.6.6 with the real updater; the client's
// hand-over starts it for real and keeps its process id.
class RealInstallation
{
public:
    explicit RealInstallation(bool tls) : f(tls)
    {
        EXPECT_TRUE(QFile::copy(QStringLiteral(VARENTA_REFITTER_PROGRAM), QString::fromStdString(f.dir.File("Refitter"))));
        f.dir.WriteFile(kStub, Stub("3.12.6.6"));
        QFile::setPermissions(QString::fromStdString(f.dir.File(kStub)),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        f.dir.WriteFile("data.txt", "old data");
        f.helper.startProgram = [this](const QString& program, const QStringList& arguments) {
            return QProcess::startDetached(program, arguments, QString::fromStdString(f.dir.Path()), &updaterPid);
        };
        f.helper.endProcess = [this] { ++ended; };
        // The settings file as the client writes it, so that a save without patches changes no byte.
        DBHelper::GetInstance().Save();
    }

    // Check, "Update Now", and "Install" when the download offers it.
    int Update()
    {
        f.helper.CheckForUpdates(false);
        const int state = f.UpdateNow();
        if (state == dlgUpgrade::InstallState)
            QTest::mouseClick(f.helper.ProgressDialog()->button, Qt::LeftButton);
        return state;
    }

    // Until the updater has ended and the stub has noted a start.
    bool WaitForRestart()
    {
        const bool restarted = QTest::qWaitFor([this] { return !f.dir.ReadFile("started.txt").empty(); }, 60000);
        const bool updaterEnded = QTest::qWaitFor([this] { return updaterPid == 0 || ::kill(static_cast<pid_t>(updaterPid), 0) != 0; }, 60000);
        return restarted && updaterEnded;
    }

    // The next start of the real program: it takes what the updater that started it
    // told it, hands an unfinished install or roll back over to the updater (run here to
    // its end, then the program it starts is waited for and started again), and applies
    // the settings changes put in place. What it tells the user.
    std::string NextStart()
    {
        std::istringstream told(f.dir.ReadFile("told.txt"));
        std::filesystem::remove(f.dir.File("told.txt"));
        for (std::string line; std::getline(told, line);) {
            const size_t equals = line.find('=');
            if (equals != std::string::npos)
                setenv(line.substr(0, equals).c_str(), line.substr(equals + 1).c_str(), 1);
        }
        std::string notice;
        const bool handedOver = HandOverUnfinishedInstall(
            f.dir.Path(),
            [](const QString& program, const QStringList&) {
                QProcess updater;
                updater.start(program, {});
                return updater.waitForFinished(60000);
            },
            &notice);
        unsetenv("VARENTA_UPDATE_RECOVERED");
        if (!handedOver)
            return notice;
        EXPECT_TRUE(QTest::qWaitFor([this] { return !f.dir.ReadFile("started.txt").empty(); }, 60000));
        std::filesystem::remove(f.dir.File("started.txt"));
        return NextStart();
    }

    // The next version on the server: the program, a changed data file, a new file and
    // a settings section. The program's text.
    std::string PublishTheNextVersion()
    {
        const std::string stub = Stub("3.12.6.7");
        f.Publish(kStub, stub);
        f.Publish("data.txt", "new data");
        f.Publish("new.txt", "a new file");
        f.Publish("UpdateInfo.xml", Manifest(UpdateFixture::FileEntry(kStub, stub, true, "patch")
                                                 + UpdateFixture::FileEntry("data.txt", "new data", true, "patch")
                                                 + UpdateFixture::FileEntry("new.txt", "a new file"),
                                             "<Node action=\"add\" level=\"1\"><E2E><v>7</v></E2E></Node>"));
        return stub;
    }

    // An update of the program, a data file, a new file and a settings section,
    // installed, started once (its patches applied), and another program's settings
    // change saved after it. The installation before the update, with that change.
    std::map<std::string, std::string> InstallAndChangeASetting()
    {
        f.dir.WriteFile(ProgramFileName(), TellingStub());
        MakeExecutable(f.dir.File(ProgramFileName()));
        std::map<std::string, std::string> before = f.Installation();
        PublishTheNextVersion();
        EXPECT_EQ(Update(), dlgUpgrade::InstallState) << f.helper.GetStatusText() << "\n" << f.LogText();
        EXPECT_TRUE(WaitForRestart());
        std::filesystem::remove(f.dir.File("started.txt"));
        EXPECT_EQ(NextStart(), "");
        EXPECT_NE(f.dir.ReadFile("QelConfig.xml").find("<E2E>"), std::string::npos);
        // Another user's program of the folder saves a setting, as the program writes it.
        pugi::xml_document other;
        const XmlLimits limits{DBHelper::kMaxFileBytes, DBHelper::kMaxDepth};
        EXPECT_TRUE(LoadXmlFile(other, f.dir.File("QelConfig.xml"), limits).Ok());
        other.document_element().child("UPDATE").child("COMPANY").text() = "OTHERDESK";
        EXPECT_TRUE(SaveXmlFile(other, f.dir.File("QelConfig.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>", limits));
        std::string& settings = before["QelConfig.xml"];
        const std::string company = "<COMPANY>DEMO</COMPANY>";
        EXPECT_NE(settings.find(company), std::string::npos);
        settings.replace(settings.find(company), company.size(), "<COMPANY>OTHERDESK</COMPANY>");
        return before;
    }

    // The installation without the files a run leaves in any case: the updater's lock
    // and what the stubs note.
    std::map<std::string, std::string> Installation() const
    {
        std::map<std::string, std::string> files = f.Installation();
        for (const char* noted : {"Refitter.lock", "started.txt", "told.txt"})
            files.erase(noted);
        return files;
    }

    UpdateFixture f;
    qint64 updaterPid = 0;
    int ended = 0;
};

class EndToEnd : public ::testing::TestWithParam<bool>, public RealInstallation
{
protected:
    EndToEnd() : RealInstallation(GetParam()) {}
};

TEST_P(EndToEnd, InstallsTheNextVersionAndStartsIt)
{
    const std::string stub = PublishTheNextVersion();

    ASSERT_EQ(Update(), dlgUpgrade::InstallState) << f.helper.GetStatusText() << "\n" << f.LogText();
    EXPECT_EQ(ended, 1);
    ASSERT_TRUE(WaitForRestart());

    EXPECT_EQ(f.dir.ReadFile("started.txt"), "3.12.6.7\n");
    EXPECT_EQ(f.dir.ReadFile(kStub), stub);
    EXPECT_EQ(f.dir.ReadFile("data.txt"), "new data");
    EXPECT_EQ(f.dir.ReadFile("new.txt"), "a new file");
    // The program's backup (the catch-up reads its version), the settings patches in
    // place for the program's next start, which applies them; nothing staged and no
    // other backup left.
    EXPECT_EQ(f.dir.ReadFile(std::string(kStub) + "backup"), Stub("3.12.6.6"));
    EXPECT_EQ(f.dir.ReadFile("QelConfig.xml").find("<E2E>"), std::string::npos);
    EXPECT_TRUE(f.dir.Exists("SettingsPatches.xml"));
    EXPECT_EQ(NextStart(), "");
    EXPECT_NE(f.dir.ReadFile("QelConfig.xml").find("<E2E>"), std::string::npos);
    for (const char* gone : {"UpdateInfo.xml", "UpdateJournal.xml", "ClientStubtmp", "data.txttmp", "new.txttmp",
                             "SettingsPatches.xmltmp", "SettingsPatches.xml", "data.txtbackup",
                             "SettingsPatches.xmlverified"})
        EXPECT_FALSE(f.dir.Exists(gone)) << gone;
}

TEST_P(EndToEnd, ABadDownloadLeavesTheInstallationAsItWas)
{
    const std::string stub = Stub("3.12.6.7");
    f.Publish(kStub, stub);
    struct Case
    {
        const char* title;
        std::string published; // data.txt on the server
    };
    // The manifest lists "new data": one file differs in a byte, one is a byte short.
    for (const Case& c : {Case{"bad hash", "new dat!"}, Case{"short download", "new dat"}}) {
        SCOPED_TRACE(c.title);
        f.Publish("data.txt", c.published);
        f.Publish("UpdateInfo.xml", Manifest(UpdateFixture::FileEntry(kStub, stub, true, "patch")
                                                 + UpdateFixture::FileEntry("data.txt", "new data", true, "patch"),
                                             "<Node action=\"add\" level=\"1\"><E2E><v>7</v></E2E></Node>"));
        const std::map<std::string, std::string> before = f.Installation();
        EXPECT_EQ(Update(), dlgUpgrade::CloseState);
        f.Close();
        EXPECT_EQ(f.Installation(), before);
        EXPECT_EQ(ended, 0);
        EXPECT_EQ(updaterPid, 0);
    }
}

TEST_P(EndToEnd, AFailureInTheUpdaterPutsEverythingBackAndStartsTheOldClient)
{
    // The removal cannot move the file aside (a folder holds its backup name), after
    // the stub and the data file were already replaced.
    const std::string stub = Stub("3.12.6.7");
    f.Publish(kStub, stub);
    f.Publish("data.txt", "new data");
    f.dir.WriteFile("old.txt", "kept");
    f.dir.WriteFile("old.txtbackup/inside", "x");
    f.Publish("UpdateInfo.xml", Manifest(UpdateFixture::FileEntry(kStub, stub, true, "patch")
                                             + UpdateFixture::FileEntry("data.txt", "new data", true, "patch")
                                             + "<File name=\"old.txt\" operation=\"remove\" size=\"0\"/>",
                                         "<Node action=\"add\" level=\"1\"><E2E><v>7</v></E2E></Node>"));
    const std::map<std::string, std::string> before = f.Installation();

    ASSERT_EQ(Update(), dlgUpgrade::InstallState) << f.helper.GetStatusText() << "\n" << f.LogText();
    ASSERT_TRUE(WaitForRestart());

    EXPECT_EQ(f.dir.ReadFile("started.txt"), "3.12.6.6\n");
    // Every file as before, the settings too, and nothing staged left over; the start
    // was noted, and the updater's lock file stays (empty) for the next run.
    std::map<std::string, std::string> after = f.Installation();
    ASSERT_TRUE(after.count("Refitter.lock"));
    EXPECT_EQ(after["Refitter.lock"], "");
    for (const char* added : {"started.txt", "Refitter.lock"})
        after.erase(added);
    // The present version was kept for a roll-back before the hand-over.
    std::erase_if(after, [](const auto& file) { return file.first.rfind("QuillanBackup", 0) == 0; });
    EXPECT_EQ(after, before);
}

// An updater that refuses to install (a folder where its lock file goes) changes no
// file, and the settings stay those of the version whose files are there.
TEST_P(EndToEnd, ARefusedInstallKeepsTheSettingsOfTheFilesThatAreThere)
{
    const std::string stub = Stub("3.12.6.7");
    f.Publish(kStub, stub);
    f.Publish("data.txt", "new data");
    f.Publish("UpdateInfo.xml", Manifest(UpdateFixture::FileEntry(kStub, stub, true, "patch")
                                             + UpdateFixture::FileEntry("data.txt", "new data", true, "patch"),
                                         "<Node action=\"add\" level=\"1\"><E2E><v>7</v></E2E></Node>"));
    std::filesystem::create_directory(f.dir.File("Refitter.lock"));
    const std::string settings = f.dir.ReadFile("QelConfig.xml");

    ASSERT_EQ(Update(), dlgUpgrade::InstallState) << f.helper.GetStatusText() << "\n" << f.LogText();
    EXPECT_EQ(ended, 1);
    ASSERT_TRUE(WaitForRestart());

    EXPECT_EQ(f.dir.ReadFile("started.txt"), "3.12.6.6\n");
    EXPECT_EQ(f.dir.ReadFile(kStub), Stub("3.12.6.6"));
    EXPECT_EQ(f.dir.ReadFile("data.txt"), "old data");
    EXPECT_EQ(f.dir.ReadFile("QelConfig.xml"), settings);
    EXPECT_FALSE(f.dir.Exists("UpdateJournal.xml"));
}

// Installed and rolled back by the real updater, with another program's settings change
// between: the program directory is as it was before the update, byte for byte, but for
// that change, which the roll back keeps.
TEST_P(EndToEnd, ARollBackPutsTheKeptVersionBackAndKeepsWhatAnotherProgramSavedSince)
{
    const std::map<std::string, std::string> before = InstallAndChangeASetting();
    f.notify.Script({PromptAnswer::Ok});
    f.helper.RollBack();
    EXPECT_EQ(ended, 2);
    ASSERT_TRUE(WaitForRestart());
    EXPECT_EQ(NextStart(), "");
    EXPECT_EQ(Installation(), before);
}

INSTANTIATE_TEST_SUITE_P(PlainAndTls, EndToEnd, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Tls" : "Plain"; });

} // namespace

namespace {

// Starts the updater to stop itself before change `step`, then kills it there.
bool StartAndKillBefore(const QString& updater, int step)
{
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry)
        variables.emplace_back(*entry);
    variables.push_back("VARENTA_REFITTER_STOP_BEFORE_STEP=" + std::to_string(step));
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string program = updater.toStdString();
    char* argv[] = {program.data(), nullptr};
    pid_t pid = 0;
    int status = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0
        || waitpid(pid, &status, WUNTRACED) != pid || !WIFSTOPPED(status))
        return false;
    ::kill(pid, SIGKILL);
    return waitpid(pid, &status, 0) == pid && WIFSIGNALED(status);
}

// 0: the updater never ran (the roll back killed while staging); N: the updater killed
// before the Nth change of its run.
class RollBackKilled : public ::testing::TestWithParam<int>, public RealInstallation
{
protected:
    RollBackKilled() : RealInstallation(false) {}
};

// A roll back killed at any step: the next start ends on one version, the kept one or
// the installed one, and says which.
TEST_P(RollBackKilled, TheNextStartEndsOnOneVersionAndSaysSo)
{
    const std::map<std::string, std::string> rolledBack = InstallAndChangeASetting();
    const std::map<std::string, std::string> installed = Installation();
    bool killed = false;
    f.helper.startProgram = [&](const QString& updater, const QStringList&) {
        killed = GetParam() == 0 || StartAndKillBefore(updater, GetParam());
        return true;
    };
    f.notify.Script({PromptAnswer::Ok});
    f.helper.RollBack();
    ASSERT_TRUE(killed);
    EXPECT_EQ(ended, 2);
    EXPECT_EQ(f.dir.Exists("UpdateJournal.xml"), GetParam() > 0);

    const std::string told = NextStart();
    if (GetParam() == 0) {
        EXPECT_EQ(Installation(), installed);
        EXPECT_EQ(told, "A roll back to version 3.12.6.6 staged in " + f.dir.Path()
                            + " was not done: the updater refused it or ended before it began. Its files are removed; "
                              "Roll Back Updates rolls back again.");
    } else {
        EXPECT_EQ(Installation(), rolledBack);
        EXPECT_EQ(told, "A roll back that was cut short is finished: the program is now version 3.12.6.6.");
    }
    EXPECT_FALSE(f.dir.Exists("UpdateJournal.xml"));
    EXPECT_FALSE(f.dir.Exists("UpdateInfo.xml"));
}

INSTANTIATE_TEST_SUITE_P(Step, RollBackKilled, ::testing::Range(0, 10));

} // namespace
