// The whole road of an update with the real programs: the update client checks the
// loopback update server, downloads, installs and hands over to a copy of the real
// Refitter, which swaps the files in and starts the installation's client again. The
// client is a stub script that notes its version in "started.txt" when it starts.
#include "tests/client/update/UpdateFixture.h"

#include "core/ProgramDir.h"

#include <QFile>
#include <QProcess>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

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

// The demo installation of version 3.12.6.6 with the real updater; the client's
// hand-over starts it for real and keeps its process id.
class EndToEnd : public ::testing::TestWithParam<bool>
{
protected:
    EndToEnd() : f(GetParam())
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

    UpdateFixture f;
    qint64 updaterPid = 0;
    int ended = 0;
};

TEST_P(EndToEnd, InstallsTheNextVersionAndStartsIt)
{
    const std::string stub = Stub("3.12.6.7");
    f.Publish(kStub, stub);
    f.Publish("data.txt", "new data");
    f.Publish("new.txt", "a new file");
    f.Publish("UpdateInfo.xml", Manifest(UpdateFixture::FileEntry(kStub, stub, true, "patch")
                                             + UpdateFixture::FileEntry("data.txt", "new data", true, "patch")
                                             + UpdateFixture::FileEntry("new.txt", "a new file"),
                                         "<Node action=\"add\" level=\"1\"><E2E><v>7</v></E2E></Node>"));

    ASSERT_EQ(Update(), dlgUpgrade::InstallState);
    EXPECT_EQ(ended, 1);
    ASSERT_TRUE(WaitForRestart());

    EXPECT_EQ(f.dir.ReadFile("started.txt"), "3.12.6.7\n");
    EXPECT_EQ(f.dir.ReadFile(kStub), stub);
    EXPECT_EQ(f.dir.ReadFile("data.txt"), "new data");
    EXPECT_EQ(f.dir.ReadFile("new.txt"), "a new file");
    // The program's backup (the catch-up reads its version), the patched settings,
    // nothing staged and no other backup left.
    EXPECT_EQ(f.dir.ReadFile(std::string(kStub) + "backup"), Stub("3.12.6.6"));
    EXPECT_NE(f.dir.ReadFile("QelConfig.xml").find("<E2E>"), std::string::npos);
    for (const char* gone : {"UpdateInfo.xml", "UpdateJournal.xml", "ClientStubtmp", "data.txttmp", "new.txttmp",
                             "QelConfig.xmltmp", "data.txtbackup", "QelConfig.xmlbackup", "QelConfig.xmlverified"})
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

    ASSERT_EQ(Update(), dlgUpgrade::InstallState);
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

    ASSERT_EQ(Update(), dlgUpgrade::InstallState);
    EXPECT_EQ(ended, 1);
    ASSERT_TRUE(WaitForRestart());

    EXPECT_EQ(f.dir.ReadFile("started.txt"), "3.12.6.6\n");
    EXPECT_EQ(f.dir.ReadFile(kStub), Stub("3.12.6.6"));
    EXPECT_EQ(f.dir.ReadFile("data.txt"), "old data");
    EXPECT_EQ(f.dir.ReadFile("QelConfig.xml"), settings);
    EXPECT_FALSE(f.dir.Exists("UpdateJournal.xml"));
}

// The demo update of the README, installed by the real updater and rolled back: the
// program directory is as it was, byte for byte, and the program starts again.
TEST_P(EndToEnd, TheDemoUpdateRolledBackLeavesTheProgramDirectoryAsItWas)
{
    const std::string demo = std::string(VARENTA_SOURCE_DIR) + "/res/demo-update/";
    for (const char* name : {"UpdateInfo.xml", "WhatsNew.txt", "DemoSymbols.txt"}) {
        std::ifstream in(demo + name, std::ios::binary);
        f.Publish(name, std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    }
    // The demo names the program "Varenta": the stub stands in for it.
    f.dir.WriteFile("Varenta", Stub("4.0.1.0"));
    QFile::setPermissions(QString::fromStdString(f.dir.File("Varenta")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    f.helper.SetRunningVersion("4, 0, 0, 0");
    const std::map<std::string, std::string> before = f.Installation();

    ASSERT_EQ(Update(), dlgUpgrade::InstallState);
    ASSERT_TRUE(WaitForRestart());
    ASSERT_EQ(f.dir.ReadFile("WhatsNew.txt").size(), 148u);
    ASSERT_NE(f.dir.ReadFile("QelConfig.xml").find("<DEMOUPDATE>"), std::string::npos);
    std::filesystem::remove(f.dir.File("started.txt"));

    std::vector<QString> started;
    f.helper.startProgram = [&started](const QString& program, const QStringList&) {
        started.push_back(program);
        return true;
    };
    f.notify.Script({PromptAnswer::Ok});
    f.helper.RollBack();

    std::map<std::string, std::string> after = f.Installation();
    // The updater's lock file stays (empty) for its next run.
    EXPECT_EQ(after["Refitter.lock"], "");
    after.erase("Refitter.lock");
    EXPECT_EQ(after, before);
    EXPECT_EQ(started, std::vector<QString>{QString::fromStdString(ExecutablePath())});
    EXPECT_EQ(ended, 2);
}

INSTANTIATE_TEST_SUITE_P(PlainAndTls, EndToEnd, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Tls" : "Plain"; });

} // namespace
