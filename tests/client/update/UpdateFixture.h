/*
 * Runs the update client against a real local server inside the test process. The constructor
 * starts the server, writes settings that point at its port, opens the settings and the action log
 * on the program directory, and gives the manager its version. A test then publishes files and a
 * manifest, starts a check on the helper, and goes on through the notice, the download and the
 * final button. Afterwards it compares the installed files, the log text and the requested paths.
 * The settings object and the log are shared by the whole process, so a new fixture points both at
 * its own directory.
 */
#pragma once

#include "client/update/CUpdateHelper.h"
#include "client/update/dlgUpgrade.h"
#include "client/update/dlgUpgradeInfo.h"
#include "core/ActionLog.h"
#include "core/DBHelper.h"
#include "tests/client/ShellFixture.h"
#include "tests/support/RecordingUserNotify.h"
#include "tests/support/TempProgramDir.h"
#include "tests/support/TestWait.h"
#include "tools/testserver/HttpTestServer.h"

#include <QCryptographicHash>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

// An update server on loopback (plain or TLS) serving a folder to one login, a program
// directory whose settings point at it, and a manager of the test's own that believes
// it runs version 3, 12, 6, 6.
class UpdateFixture
{
public:
    static constexpr const char* kUser = "trader";
    static constexpr const char* kPassword = "s3cret-pw";

    explicit UpdateFixture(bool tls, const std::map<std::string, std::string>& settings = {})
    {
        server.ServeFolder(folder.path());
        server.RequireBasicAuth(kUser, kPassword);
        const testpeer::TlsIdentity identity = testpeer::TestTlsIdentity("localhost");
        // Listening comes before the settings are written, because the port that goes into DOMAIN
        // is read from the listening server.
        EXPECT_TRUE(tls ? server.ListenTls(identity) : server.ListenPlain());
        const std::string domain = (tls ? "https://localhost:" : "127.0.0.1:") + std::to_string(server.Port()) + "/";
        std::map<std::string, std::string> replacements = {
            {"<COMPANY></COMPANY>", "<COMPANY>DEMO</COMPANY>"},
            {"<LOGIN></LOGIN>", std::string("<LOGIN>") + kUser + "</LOGIN>"},
            {"<DOMAIN></DOMAIN>", "<DOMAIN>" + domain + "</DOMAIN>"},
            {"<PASSWORD></PASSWORD>", std::string("<PASSWORD>") + kPassword + "</PASSWORD>"},
        };
        // The caller's entries come last and overwrite a default with the same key, so passing
        // <COMPANY></COMPANY> as both key and value leaves the company empty instead of DEMO.
        for (const auto& [from, to] : settings)
            replacements[from] = to;
        dir.WriteFile("QelConfig.xml", FixtureSettings(replacements));
        EXPECT_EQ(DBHelper::GetInstance().Open(dir.Path()), 1);
        // The log object outlives a single test, so it is closed and reopened here to make LogText
        // read this directory's log.
        GetActionLog().Close();
        GetActionLog().Open(dir.Path());
        helper.SetRunningVersion("3, 12, 6, 6");
        if (tls)
            helper.AddTrustedCertificate(identity.certificate);
        // Records the requested delay instead of starting a timer; a test reads it from
        // timerSeconds, which stays 0 until the manager asks.
        helper.startCheckTimer = [this](int seconds) { timerSeconds = seconds; };
    }

    ~UpdateFixture()
    {
        // The destructor's body runs before the members go, so events still queued are delivered
        // while the manager, server and directories exist. The log is closed next, before its
        // directory goes.
        QCoreApplication::processEvents();
        GetActionLog().Close();
    }

    // A file of the update folder.
    void Publish(const std::string& name, const std::string& bytes) const
    {
        // Truncating means that publishing a name again replaces its content, so a test can change
        // a file between two checks.
        std::ofstream out(folder.filePath(QString::fromStdString(name)).toStdString(), std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    static std::string Sha256(const std::string& bytes)
    {
        return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256).toHex().toStdString();
    }

    // A manifest of `version` with the given File elements.
    void PublishManifest(const std::string& version, const std::string& files, const std::string& note = "Notes")
    {
        // The version, note and file elements are pasted in unescaped, so the caller must pass
        // text that is already valid XML.
        Publish("UpdateInfo.xml", "<?xml version=\"1.0\"?>\n<UpdateInfo><General><ApplicationName>Varenta</ApplicationName>"
                                  "<ApplicationVersion>" + version + "</ApplicationVersion></General><UpdatePackage><Note>"
                                  + note + "</Note>" + files + "</UpdatePackage><ConfigFile/></UpdateInfo>");
    }

    static std::string FileEntry(const std::string& name, const std::string& bytes, bool withHash = true,
                                 const char* operation = "add")
    {
        // Size and hash come from the same bytes, so the entry is true for a file published with
        // them: "aaa" gives size="3". Without withHash the attribute is left out altogether, which
        // is not the same as an empty one.
        return "<File name=\"" + name + "\" operation=\"" + operation + "\" size=\"" + std::to_string(bytes.size())
               + "\"" + (withHash ? " sha256=\"" + Sha256(bytes) + "\"" : std::string()) + "/>";
    }

    // Every file of the program directory (the action log aside) with its bytes.
    std::map<std::string, std::string> Installation() const
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path())) {
            const std::string relative = std::filesystem::relative(entry.path(), dir.Path()).string();
            // Skips whatever has a relative path beginning with "Log", since the log grows during
            // a run and would spoil a before-and-after comparison.
            if (relative.rfind("Log", 0) == 0)
                continue;
            // Directories get a marker in place of bytes, so a directory that appears or vanishes
            // also changes the map.
            files[relative] = entry.is_regular_file() ? dir.ReadFile(relative) : "<dir>";
        }
        return files;
    }

    std::string LogText() const { return dir.ActionLogText(); }

    static size_t Count(const std::string& text, const std::string& what)
    {
        size_t count = 0;
        // The search moves on by one character, so overlapping matches count: "aa" occurs twice in
        // "aaa".
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++count;
        return count;
    }

    // Waits until the progress dialog offers its button, and gives its state.
    int WaitForButton()
    {
        const bool shown = QTest::qWaitFor([this] {
            // The dialog is looked up again on each poll, because it may not exist yet when the
            // wait begins.
            dlgUpgrade* dialog = helper.ProgressDialog();
            return dialog && dialog->State() != dlgUpgrade::Hidden;
        }, kTestWaitMs);
        EXPECT_TRUE(shown);
        return shown ? helper.ProgressDialog()->State() : dlgUpgrade::Hidden;
    }

    dlgUpgradeInfo* WaitForNotice()
    {
        // On a timeout this records a failure and returns null, so a caller has to check the
        // result before using it.
        EXPECT_TRUE(QTest::qWaitFor([this] { return helper.NoticeDialog() != nullptr; }, kTestWaitMs));
        return helper.NoticeDialog();
    }

    // The notice's "Update Now", then the end of the download.
    int UpdateNow()
    {
        dlgUpgradeInfo* notice = WaitForNotice();
        if (!notice)
            return dlgUpgrade::Hidden;
        QTest::mouseClick(notice->updateButton, Qt::LeftButton);
        return WaitForButton();
    }

    void Close()
    {
        if (dlgUpgrade* dialog = helper.ProgressDialog())
            QTest::mouseClick(dialog->button, Qt::LeftButton);
        QCoreApplication::processEvents();
    }

    std::vector<QByteArray> Paths() const { return server.RequestedPaths(); }

    // Members are destroyed in reverse order: the manager goes before the server it talks to, and
    // the program directory goes last.
    TempProgramDir dir;
    QTemporaryDir folder;
    testpeer::HttpTestServer server;
    RecordingUserNotify notify;
    CUpdateHelper helper;
    int timerSeconds = 0;
};
