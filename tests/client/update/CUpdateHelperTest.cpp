// The update cycle end to end against the loopback update server, plain and over TLS:
// the check, the notice, the download of the staged files and what is left behind.
#include "tests/client/update/UpdateFixture.h"
#include "ui/controls/MultiLineEdit.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

#include <cstring>

namespace {

// Runs each test twice, over plain HTTP and over TLS, with a fixture of its own, so no files or
// requests carry over from one test to the next.
class UpdateCycle : public ::testing::TestWithParam<bool>
{
protected:
    // GetParam() can already be used here, since the parameter is set before the test object is
    // built.
    UpdateFixture f{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(PlainAndTls, UpdateCycle, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Tls" : "Plain"; });

TEST_P(UpdateCycle, SameVersionIsUpToDateAndLeavesNoManifest)
{
    // The same version as the running one, so the listed file must not be offered.
    f.PublishManifest("3.12.6.6", UpdateFixture::FileEntry("a.dat", "AAAA"));
    f.helper.CheckForUpdates(true);
    ASSERT_EQ(f.WaitForButton(), dlgUpgrade::CloseState);

    // One GET of the manifest, with the time stamp and the login in its header only.
    const auto& requests = f.server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    // Anchored at both ends: a further query parameter, such as the login, would fail the match.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^/UpdateInfo\\.xml\\?abc=\\d+$"))
                    .match(QString::fromLatin1(requests[0].target))
                    .hasMatch())
        << requests[0].target.toStdString();
    EXPECT_NE(requests[0].headers.indexOf("Authorization: Basic " + QByteArray("trader:s3cret-pw").toBase64()), -1);
    EXPECT_EQ(requests[0].status, 200);

    EXPECT_EQ(f.helper.ProgressDialog()->statusText->text(),
              "Your version 3. 12. 6. 6 is up to date. Thank you for your use. ");
    EXPECT_FALSE(f.dir.Exists("UpdateInfo.xml"));
    // The cycle is over although the dialog is still open; Close() below only removes the dialog.
    EXPECT_FALSE(f.helper.IsCheckRunning());
    EXPECT_EQ(f.helper.NoticeDialog(), nullptr);
    f.Close();
    EXPECT_EQ(f.helper.ProgressDialog(), nullptr);
    EXPECT_NE(f.LogText().find("Close check update.."), std::string::npos);
}

TEST_P(UpdateCycle, MissingManifestIsUpToDate)
{
    f.helper.CheckForUpdates(true);
    ASSERT_EQ(f.WaitForButton(), dlgUpgrade::CloseState);
    // A 404 counts as "no update", not as a failure, and its response body must not stay behind as
    // UpdateInfo.xml.
    EXPECT_EQ(f.server.Requests().at(0).status, 404);
    EXPECT_TRUE(f.helper.ProgressDialog()->statusText->text().startsWith("Your version "));
    EXPECT_FALSE(f.dir.Exists("UpdateInfo.xml"));
    EXPECT_FALSE(f.helper.IsCheckRunning());
}

TEST_P(UpdateCycle, NewerVersionDownloadsTheStagedFiles)
{
    const std::string a = "first file", b(5000, 'b'), updater = "#!/bin/sh\n";
    f.Publish("a.dat", a);
    f.Publish("b.dat", b);
    f.Publish("Refitter", updater);
    // Published although the manifest removes it, so a request made by mistake would succeed and
    // show up in the paths below.
    f.Publish("gone.dat", "x");
    // Only three of the six entries lead to a download: a.dat, Refitter and b.dat. The remove
    // entry, the one of size 0 and the one without a name are passed over without failing the
    // update.
    f.PublishManifest("3.12.6.7",
                      UpdateFixture::FileEntry("a.dat", a) + UpdateFixture::FileEntry("gone.dat", "x", false, "remove")
                          + "<File name=\"empty.dat\" operation=\"add\" size=\"0\"/><File operation=\"add\" size=\"3\"/>"
                          + UpdateFixture::FileEntry("Refitter", updater, false)
                          + UpdateFixture::FileEntry("b.dat", b, true, "patch"),
                      "Line one\\r\\nLine two");
    f.dir.WriteFile("a.dat", "installed");

    f.helper.CheckForUpdates(true);
    dlgUpgradeInfo* notice = f.WaitForNotice();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->headline->text(), "A new version 3.12.6.7 of Quillan is here.");
    // The manifest holds the characters \r\n written out, not a real line break; the notice turns
    // them into one.
    EXPECT_EQ(notice->notes->toPlainText(), "Line one\nLine two");
    EXPECT_TRUE(notice->skipButton->isDefault());
    EXPECT_TRUE(f.helper.IsCheckRunning());

    ASSERT_EQ(f.UpdateNow(), dlgUpgrade::InstallState);
    // Files are fetched one after the other in manifest order, after the manifest itself.
    EXPECT_EQ(f.Paths(), (std::vector<QByteArray>{"/UpdateInfo.xml", "/a.dat", "/Refitter", "/b.dat"}));
    EXPECT_EQ(f.dir.ReadFile("a.dattmp"), a);
    EXPECT_EQ(f.dir.ReadFile("b.dattmp"), b);
    EXPECT_EQ(f.dir.ReadFile("Refittertmp"), updater);
    // Downloads go to the name plus "tmp", so the installed file keeps its bytes until the updater
    // swaps them.
    EXPECT_EQ(f.dir.ReadFile("a.dat"), "installed");
    EXPECT_TRUE(f.helper.UpdaterIncluded());
    EXPECT_EQ(f.helper.ProgressDialog()->statusText->text(), "Download is finished. Ready To Install. ");
    EXPECT_EQ(f.helper.ProgressDialog()->button->text(), "Install");
    EXPECT_EQ(f.helper.ProgressDialog()->progress->value(), 100);
    // Every entry is logged, taken or not.
    const std::string log = f.LogText();
    EXPECT_NE(log.find("Update gone.dat remove 1 bytes.."), std::string::npos);
    EXPECT_NE(log.find("Update empty.dat add 0 bytes.."), std::string::npos);
    // Two spaces, because the name between them is empty.
    EXPECT_NE(log.find("Update  add 3 bytes.."), std::string::npos);
    EXPECT_NE(log.find("Begin to update.."), std::string::npos);
}

TEST_P(UpdateCycle, OneMissingFileFailsAndCloseDeletesEverything)
{
    const std::string a = "aaa", c = "ccc";
    f.Publish("a.dat", a);
    f.Publish("c.dat", c);
    // b.dat is listed but not published, which puts the failure between two files that work.
    f.PublishManifest("3.12.6.7", UpdateFixture::FileEntry("a.dat", a) + UpdateFixture::FileEntry("b.dat", "bbb")
                                      + UpdateFixture::FileEntry("c.dat", c));
    // Taken before the check, so the manifest and the staged files would show up as differences if
    // closing left them behind.
    const auto before = f.Installation();

    f.helper.CheckForUpdates(false);
    ASSERT_EQ(f.UpdateNow(), dlgUpgrade::CloseState);
    // The failure of b.dat does not stop the download: c.dat is still fetched, and the result is
    // told at the end.
    EXPECT_EQ(f.Paths(), (std::vector<QByteArray>{"/UpdateInfo.xml", "/a.dat", "/b.dat", "/c.dat"}));
    EXPECT_EQ(f.dir.ReadFile("a.dattmp"), a);
    EXPECT_EQ(f.dir.ReadFile("c.dattmp"), c);
    EXPECT_FALSE(f.dir.Exists("b.dattmp"));
    EXPECT_EQ(f.helper.ProgressDialog()->statusText->text(),
              "The process encounter some problem. Please try again later or contact the help desk.");
    // A failed cycle stays open until its dialog is closed, and that is also when the staged files
    // are deleted.
    EXPECT_TRUE(f.helper.IsCheckRunning());

    f.Close();
    EXPECT_EQ(f.Installation(), before);
    EXPECT_FALSE(f.helper.IsCheckRunning());
}

// A file that arrives wrong is never staged, and the installation stays as it was.
TEST_P(UpdateCycle, WrongDownloadsStageNothing)
{
    using Script = testpeer::HttpTestServer::PathScript;
    struct Case
    {
        const char* name;
        // Without a script the server sends the right 4000 bytes, so the fault lies in the
        // manifest entry alone.
        std::optional<Script> script;
        const char* entry; // empty: the real size and hash
    } cases[] = {
        {"wrong hash", std::nullopt, "<File name=\"a.dat\" operation=\"add\" size=\"4000\" sha256=\"%s\"/>"},
        {"short body", Script::ShortBody, ""},
        {"changed bytes", Script::WrongBytes, ""},
        {"stalled", Script::Stall, ""},
        {"size differs", std::nullopt, "<File name=\"a.dat\" operation=\"add\" size=\"3999\"/>"},
        {"malformed hash", std::nullopt, "<File name=\"a.dat\" operation=\"add\" size=\"4000\" sha256=\"12ab\"/>"},
        {"redirect to another host", Script::Redirect, ""},
    };
    // Against these 4000 bytes the listed size of 3999 is off by one. The hash "12ab" has 4 digits
    // where SHA-256 has 64, and it must fail the file rather than count as no hash.
    const std::string a(4000, 'a');
    f.Publish("a.dat", a);
    f.dir.WriteFile("a.dat", "installed bytes");
    for (const Case& c : cases) {
        // Scripts stay set on the shared server, so without this a case would also meet the fault
        // of the one before it.
        f.server.ClearScripts();
        if (c.script)
            f.server.ScriptPath("/a.dat", *c.script, "http://otherhost.invalid/a.dat");
        std::string entry = UpdateFixture::FileEntry("a.dat", a);
        if (*c.entry) {
            entry = c.entry;
            // Only the "wrong hash" entry holds %s. It gets a well-formed hash of other text, so
            // the comparison itself has to fail, not the check of its form.
            const size_t at = entry.find("%s");
            if (at != std::string::npos)
                entry.replace(at, 2, UpdateFixture::Sha256("something else"));
        }
        f.PublishManifest("3.12.6.7", entry);
        // A stalled download ends at the transfer timeout: a short one for it alone, since
        // on a busy machine a whole download may outlast a short one.
        f.helper.SetTransferTimeout(c.script == Script::Stall ? 2000 : CUpdateHelper::kTransferTimeoutMs);
        const auto before = f.Installation();
        f.helper.CheckForUpdates(false);
        ASSERT_EQ(f.UpdateNow(), dlgUpgrade::CloseState) << c.name;
        EXPECT_FALSE(f.dir.Exists("a.dattmp")) << c.name;
        auto during = f.Installation();
        // The manifest is expected to be there until the dialog closes. With it taken out,
        // anything else left in the folder, such as a.dattmp, shows as a difference.
        during.erase("UpdateInfo.xml");
        EXPECT_EQ(during, before) << c.name;
        f.Close();
        EXPECT_EQ(f.Installation(), before) << c.name;
        EXPECT_FALSE(f.helper.IsCheckRunning()) << c.name;
    }
}

TEST_P(UpdateCycle, NamesOutsideTheProgramDirectoryRefuseTheUpdate)
{
    const std::string a = "aaa";
    f.Publish("a.dat", a);
    for (const char* bad : {"../x", "/x", "sub/../../x"}) {
        // The good entry comes first, which shows that the names are checked before the first
        // download: one bad name refuses the whole update.
        f.PublishManifest("3.12.6.7", UpdateFixture::FileEntry("a.dat", a) + UpdateFixture::FileEntry(bad, "xxx"));
        const auto before = f.Installation();
        // The server keeps its requests over all rounds of the loop, so each round compares with
        // the count before it.
        const size_t requests = f.server.Requests().size();
        f.helper.CheckForUpdates(false);
        ASSERT_EQ(f.UpdateNow(), dlgUpgrade::CloseState) << bad;
        // Only the manifest was asked for; nothing was written for any entry.
        EXPECT_EQ(f.server.Requests().size(), requests + 1) << bad;
        EXPECT_FALSE(f.dir.Exists("a.dattmp"));
        // Where "../x" and "sub/../../x" would be staged. The folder's path ends in a slash, so
        // the first parent_path() only drops that slash and the second goes up: "/tmp/abc/" gives
        // "/tmp/abc", then "/tmp".
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(f.dir.Path()).parent_path().parent_path() / "xtmp"));
        EXPECT_FALSE(std::filesystem::exists("/xtmp"));
        EXPECT_NE(f.LogText().find(std::string("Update refused: the file name \"") + bad), std::string::npos);
        f.Close();
        EXPECT_EQ(f.Installation(), before) << bad;
    }
}

TEST_P(UpdateCycle, SkipAndRemindEndTheCycle)
{
    // Newer than the running version but without files, so the notice appears and there is nothing
    // to download.
    f.PublishManifest("4.0.0.0", "");
    DBHelper& db = DBHelper::GetInstance();

    f.helper.CheckForUpdates(false);
    ASSERT_NE(f.WaitForNotice(), nullptr);
    QTest::mouseClick(f.helper.NoticeDialog()->remindButton, Qt::LeftButton);
    EXPECT_FALSE(f.helper.IsCheckRunning());
    EXPECT_EQ(db.GetValue("UPDATE", "AUTOCHECK"), "1");
    // The reminder sets the timer to 3600 seconds, one hour, and leaves the automatic check on.
    EXPECT_EQ(f.timerSeconds, 3600);
    EXPECT_FALSE(f.dir.Exists("UpdateInfo.xml"));

    f.helper.CheckForUpdates(false);
    ASSERT_NE(f.WaitForNotice(), nullptr);
    QTest::mouseClick(f.helper.NoticeDialog()->skipButton, Qt::LeftButton);
    EXPECT_FALSE(f.helper.IsCheckRunning());
    // Skipping turns the automatic check off. Remind comes first in this test, so the value is
    // seen to change from "1" to "0".
    EXPECT_EQ(db.GetValue("UPDATE", "AUTOCHECK"), "0");
    EXPECT_FALSE(f.dir.Exists("UpdateInfo.xml"));
    const std::string log = f.LogText();
    EXPECT_NE(log.find("Remind me later.."), std::string::npos);
    EXPECT_NE(log.find("Skip version.."), std::string::npos);
    // One manifest request for each of the two cycles; neither button fetches anything more.
    EXPECT_EQ(f.Paths().size(), 2u);
}

TEST_P(UpdateCycle, ASecondCheckDuringACycleOnlyLogs)
{
    f.PublishManifest("3.12.6.7", "");
    f.helper.CheckForUpdates(true);
    f.helper.CheckForUpdates(true);
    ASSERT_NE(f.WaitForNotice(), nullptr);
    // The first two calls come before the manifest has arrived, this one while the notice is open.
    // Both stages must count as a running cycle: three log lines, one request.
    f.helper.CheckForUpdates(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.server.Requests().size(), 1u);
    EXPECT_EQ(UpdateFixture::Count(f.LogText(), "Check update version.."), 3u);

    // Only remove entries: nothing to fetch, and ready at once.
    f.PublishManifest("3.12.6.7", UpdateFixture::FileEntry("old.dat", "x", false, "remove"));
    QTest::mouseClick(f.helper.NoticeDialog()->skipButton, Qt::LeftButton);
    f.helper.CheckForUpdates(false);
    ASSERT_EQ(f.UpdateNow(), dlgUpgrade::InstallState);
    // The second cycle asks for its manifest only. The skip that ended the first one does not keep
    // a direct call from checking again.
    EXPECT_EQ(f.server.Requests().size(), 2u);
}

} // namespace

// Settings that keep the check from asking anything.
TEST(UpdateSettings, RefusedAddressesMakeNoRequest)
{
    struct Case
    {
        const char* from;
        const char* to;
    } cases[] = {
        {"<COMPANY>DEMO</COMPANY>", "<COMPANY></COMPANY>"},
        {"<REQUIREHTTPS>0</REQUIREHTTPS>", "<REQUIREHTTPS>1</REQUIREHTTPS>"},
        {"<LOGIN>trader</LOGIN>", "<LOGIN></LOGIN>"},
    };
    // The cases are an empty company, HTTPS required while the server is plain, and an empty
    // login. Each gets a new fixture, as the settings file is changed on disk.
    for (const Case& c : cases) {
        UpdateFixture f(false);
        std::string text = f.dir.ReadFile("QelConfig.xml");
        const size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        f.dir.WriteFile("QelConfig.xml", text.replace(at, std::strlen(c.from), c.to));
        // Loads the changed file into the shared settings object, which would otherwise still hold
        // the values read before.
        ASSERT_EQ(DBHelper::GetInstance().Open(f.dir.Path()), 1);
        // A newer version is on offer, so a check that did reach the server would end in a notice
        // and not in CloseState.
        f.PublishManifest("3.12.6.7", "");
        f.helper.CheckForUpdates(true);
        ASSERT_EQ(f.WaitForButton(), dlgUpgrade::CloseState) << c.to;
        EXPECT_TRUE(f.server.Requests().empty()) << c.to;
        f.Close();
    }
}

TEST(UpdateSettings, DomainWithCredentialsIsRefused)
{
    UpdateFixture f(false);
    f.helper.ReadSettings();
    // Shows that the unchanged domain gives an address, so the refusal at the end can only come
    // from the added user and password.
    EXPECT_TRUE(f.helper.MakeUrl("UpdateInfo.xml").has_value());
    std::string text = f.dir.ReadFile("QelConfig.xml");
    const std::string domain = "127.0.0.1:" + std::to_string(f.server.Port()) + "/";
    text.replace(text.find(domain), domain.size(), "user:pw@" + domain);
    f.dir.WriteFile("QelConfig.xml", text);
    ASSERT_EQ(DBHelper::GetInstance().Open(f.dir.Path()), 1);
    // The settings as such are still accepted; it is the making of the address that refuses them.
    ASSERT_TRUE(f.helper.ReadSettings());
    EXPECT_FALSE(f.helper.MakeUrl("UpdateInfo.xml").has_value());
}

TEST(UpdateSettings, RedirectRules)
{
    const QUrl https(QStringLiteral("https://updates.example.com/app/a.dat"));
    const QUrl http(QStringLiteral("http://updates.example.com/app/a.dat"));
    // Another path on the same host is fine. The last argument tells whether HTTPS is required.
    EXPECT_TRUE(UpdateDownload::RedirectAllowed(https, QUrl("https://updates.example.com/b/a.dat"), false));
    // Going from https down to http is refused even where HTTPS is not required.
    EXPECT_FALSE(UpdateDownload::RedirectAllowed(https, http, false));
    EXPECT_TRUE(UpdateDownload::RedirectAllowed(http, https, true));
    // With HTTPS required, the target's scheme decides: the same host over http is refused, while
    // the step up to https above is allowed.
    EXPECT_FALSE(UpdateDownload::RedirectAllowed(http, http, true));
    EXPECT_TRUE(UpdateDownload::RedirectAllowed(http, QUrl("http://updates.example.com/x"), false));
    // Without HTTPS required, the host must still be the same, and by the next line the scheme
    // must still be a web one.
    EXPECT_FALSE(UpdateDownload::RedirectAllowed(http, QUrl("http://other.example.com/x"), false));
    EXPECT_FALSE(UpdateDownload::RedirectAllowed(http, QUrl("ftp://updates.example.com/x"), false));
}
