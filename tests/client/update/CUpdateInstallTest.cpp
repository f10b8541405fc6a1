#include "tests/client/update/UpdateFixture.h"
#include "tests/support/TestWait.h"

#include "client/update/PendingSettings.h"
#include "client/update/UpdateBackup.h"
#include "core/ProgramDir.h"
#include "core/XmlFile.h"

#include <QFile>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

const std::string kNew = "NEW-BYTES";

std::string InstallManifest(const std::string& files, const std::string& patches)
{
    return "<?xml version=\"1.0\"?>\n<UpdateInfo><General><ApplicationName>Varenta</ApplicationName>"
           "<ApplicationVersion>3.12.6.7</ApplicationVersion></General><UpdatePackage>"
           + files + "</UpdatePackage><ConfigFile>" + patches + "</ConfigFile></UpdateInfo>";
}

// An update downloaded for Install: data.txt to be patched, the updater, a settings patch.
void StageInstall(const UpdateFixture& f)
{
    f.dir.WriteFile("data.txt", "OLD");
    f.dir.WriteFile("data.txttmp", kNew);
    f.dir.WriteFile("Refitter", "updater");
    f.dir.WriteFile("UpdateInfo.xml", InstallManifest(UpdateFixture::FileEntry("data.txt", kNew),
                                                      "<Node action=\"add\" level=\"1\"><PATCHED><v>1</v></PATCHED></Node>"));
}

struct InstallCase
{
    const char* title;
    std::string staged; // the bytes of data.txttmp
    bool backupBlocked; // a plain file where the backup folder goes
    bool updaterPresent;
    bool startWorks;
    bool handedOver;
    const char* problem; // after the program folder in the failure's message: the file and why
};

const std::string kInstallFailed = "Update encounter some problem. Please try again later or contact help desk.";

void PrintTo(const InstallCase& c, std::ostream* os) { *os << c.title; }

class InstallTable : public ::testing::TestWithParam<InstallCase>
{
};

TEST_P(InstallTable, HandsOverOrLeavesEverythingAsBefore)
{
    const InstallCase& c = GetParam();
    UpdateFixture f(false);
    const std::string settingsBefore = f.dir.ReadFile("QelConfig.xml");
    f.dir.WriteFile("data.txt", "OLD");
    f.dir.WriteFile("data.txttmp", c.staged);
    if (c.updaterPresent)
        f.dir.WriteFile("Refitter", "updater");
    if (c.backupBlocked)
        f.dir.WriteFile("QuillanBackup", "in the way");
    f.dir.WriteFile("UpdateInfo.xml", InstallManifest(UpdateFixture::FileEntry("data.txt", kNew),
                                                      "<Node action=\"add\" level=\"1\"><PATCHED><v>1</v></PATCHED></Node>"));
    ASSERT_TRUE(f.helper.ReadSettings());
    ASSERT_TRUE(f.helper.LoadManifest("UpdateInfo.xml"));
    std::vector<std::pair<QString, QStringList>> started;
    f.helper.startProgram = [&](const QString& program, const QStringList& arguments) {
        started.emplace_back(program, arguments);
        return c.startWorks;
    };
    int ended = 0;
    f.helper.endProcess = [&] { ++ended; };

    f.helper.Install();

    EXPECT_EQ(ended, c.handedOver ? 1 : 0);
    // The settings file belongs to the files that are there until the updater swaps both.
    EXPECT_EQ(f.dir.ReadFile("QelConfig.xml"), settingsBefore);
    if (c.handedOver) {
        // The settings patches are staged and listed for the updater, last, as a file
        // the update adds.
        const std::string staged = f.dir.ReadFile("SettingsPatches.xmltmp");
        EXPECT_NE(staged.find("<PATCHED>"), std::string::npos);
        EXPECT_NE(staged.find("<SettingsPatches version=\"3.12.6.7\">"), std::string::npos) << staged;
        UpdateManifest handedOver;
        ASSERT_TRUE(handedOver.Load(f.dir.File("UpdateInfo.xml")));
        const std::vector<UpdateFileEntry> files = handedOver.Files();
        ASSERT_EQ(files.size(), 2u);
        const UpdateFileEntry& settings = files.back();
        EXPECT_EQ(settings.name, "SettingsPatches.xml");
        EXPECT_EQ(settings.operation, "add");
        EXPECT_EQ(settings.size, static_cast<int64_t>(staged.size()));
        EXPECT_EQ(settings.sha256, UpdateFixture::Sha256(staged));
        EXPECT_TRUE(f.dir.Exists("data.txttmp"));
        // The present version waits in the backup folder for a roll-back; the settings
        // file is not kept whole: a roll back reverses the patches on it.
        EXPECT_EQ(f.dir.ReadFile("QuillanBackup/Files/data.txt"), "OLD");
        EXPECT_FALSE(f.dir.Exists("QuillanBackup/Files/QelConfig.xml"));
        EXPECT_EQ(f.dir.ReadFile("QuillanBackup/Contents.txt"), "version 3.12.6.6\nkept data.txt\n");
    } else {
        EXPECT_EQ(f.helper.GetStatusText(), kInstallFailed + (*c.problem ? "\n" + f.dir.Path() + c.problem : ""));
        EXPECT_FALSE(DBHelper::GetInstance().FindSection("PATCHED"));
        EXPECT_FALSE(f.dir.Exists("SettingsPatches.xmltmp"));
        EXPECT_FALSE(f.dir.Exists("data.txttmp"));
        EXPECT_FALSE(f.dir.Exists("UpdateInfo.xml"));
        EXPECT_FALSE(f.helper.IsCheckRunning());
    }
    EXPECT_EQ(f.dir.ReadFile("data.txt"), "OLD");
    if (c.handedOver || !c.startWorks) {
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0].first, QString::fromStdString(f.dir.File("Refitter")));
        ASSERT_EQ(started[0].second.size(), 2);
        EXPECT_EQ(started[0].second[0], "0");
        EXPECT_FALSE(started[0].second[1].isEmpty());
        EXPECT_FALSE(started[0].second[1].contains('/'));
    } else {
        EXPECT_TRUE(started.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Install, InstallTable,
    ::testing::Values(InstallCase{"right files hand over", kNew, false, true, true, true, ""},
                      InstallCase{"staged file 1 byte short", kNew.substr(1), false, true, true, false,
                                  "data.txttmp holds 8 bytes, the update lists 9"},
                      InstallCase{"staged file with a wrong hash", "NEW-BYTEZ", false, true, true, false,
                                  "data.txttmp is not the file the update lists (its SHA-256 differs)"},
                      // Told in a box of its own (UpdateRollBack tests).
                      InstallCase{"backup cannot be written", kNew, true, true, true, false, ""},
                      InstallCase{"no updater", kNew, false, false, true, false, "Refitter is missing or not a plain file"},
                      InstallCase{"updater does not start", kNew, false, true, false, false, "Refitter could not be started"}),
    [](const ::testing::TestParamInfo<InstallCase>& info) { return "Case" + std::to_string(info.index); });

// The new updater takes the name "Refitter" in one rename after the old one got a second
// name: at every point where the client could be killed the name holds a whole updater.
TEST(UpdateInstall, TheUpdaterNameIsNeverMissingWhileANewUpdaterIsHandedOver)
{
    for (const bool renameWorks : {true, false}) {
        SCOPED_TRACE(renameWorks ? "handed over" : "the rename fails");
        UpdateFixture f(false);
        const std::string updater = "#!/bin/sh\n# new updater\n";
        f.dir.WriteFile("Refitter", "old updater");
        f.Publish("Refitter", updater);
        f.PublishManifest("3.12.6.7", UpdateFixture::FileEntry("Refitter", updater));
        f.helper.CheckForUpdates(false);
        ASSERT_EQ(f.UpdateNow(), dlgUpgrade::InstallState);
        std::vector<std::string> seen; // what "Refitter" held after each rename
        f.helper.renameFile = [&](const QString& from, const QString& to) {
            const bool done = renameWorks && std::rename(QFile::encodeName(from).constData(),
                                                         QFile::encodeName(to).constData()) == 0;
            seen.push_back(f.dir.Exists("Refitter") ? f.dir.ReadFile("Refitter") : "<missing>");
            return done;
        };
        int started = 0, ended = 0;
        f.helper.startProgram = [&](const QString&, const QStringList&) { return ++started, true; };
        f.helper.endProcess = [&] { ++ended; };
        f.helper.Install();
        EXPECT_EQ(ended, renameWorks ? 1 : 0);
        if (renameWorks) {
            EXPECT_EQ(seen, std::vector<std::string>{updater});
        } else {
            // The failed rename leaves the old updater; putting its second name back over it changes nothing.
            EXPECT_EQ(seen, (std::vector<std::string>{"old updater", "old updater"}));
        }
        EXPECT_EQ(f.dir.ReadFile("Refitter"), renameWorks ? updater : "old updater");
        EXPECT_FALSE(f.dir.Exists("Refitterbackup"));
        f.Close();
    }
}

// Patches that cannot be saved fail the install: nothing is handed over, the settings
// are as before in memory and on disk.
TEST(UpdateInstall, ASettingsFileThatCannotBeSavedFailsTheInstall)
{
    UpdateFixture f(false);
    StageInstall(f);
    const QString settings = QString::fromStdString(f.dir.File("QelConfig.xml"));
    ASSERT_TRUE(QFile::setPermissions(settings, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const std::string settingsBefore = f.dir.ReadFile("QelConfig.xml");
    ASSERT_TRUE(f.helper.ReadSettings());
    ASSERT_TRUE(f.helper.LoadManifest("UpdateInfo.xml"));
    EXPECT_FALSE(f.helper.ApplyConfigPatches());
    ASSERT_EQ(DBHelper::GetInstance().Open(f.dir.Path()), 1);

    int started = 0, ended = 0;
    f.helper.startProgram = [&](const QString&, const QStringList&) { return ++started, true; };
    f.helper.endProcess = [&] { ++ended; };
    f.helper.Install();
    EXPECT_EQ(started, 0);
    EXPECT_EQ(ended, 0);
    EXPECT_FALSE(DBHelper::GetInstance().FindSection("PATCHED"));
    EXPECT_EQ(f.dir.ReadFile("QelConfig.xml"), settingsBefore);
    EXPECT_FALSE(f.dir.Exists("SettingsPatches.xmltmp"));
    EXPECT_EQ(f.dir.ReadFile("data.txt"), "OLD");
    EXPECT_FALSE(f.helper.IsCheckRunning());
    EXPECT_NE(f.LogText().find("Could not stage the update's settings patches"), std::string::npos);
}

// Another program of the folder saves the settings after the install staged its patches
// and before the first start of the version installed: the patches go onto the file as
// that start finds it, and the other program's change stays.
TEST(UpdateInstall, ThePatchesGoOntoTheSettingsAsTheFirstStartFindsThem)
{
    UpdateFixture f(false);
    StageInstall(f);
    ASSERT_TRUE(f.helper.ReadSettings());
    ASSERT_TRUE(f.helper.LoadManifest("UpdateInfo.xml"));
    int ended = 0;
    f.helper.startProgram = [](const QString&, const QStringList&) { return true; };
    f.helper.endProcess = [&] { ++ended; };

    f.helper.Install();
    ASSERT_EQ(ended, 1);
    EXPECT_EQ(f.dir.ReadFile("QelConfig.xml").find("<PATCHED>"), std::string::npos);
    pugi::xml_document other;
    ASSERT_TRUE(other.load_file(f.dir.File("QelConfig.xml").c_str()));
    other.document_element().append_child("OTHER").append_child("v").text().set("2");
    ASSERT_TRUE(other.save_file(f.dir.File("QelConfig.xml").c_str()));
    // The updater's swap, then the start.
    std::filesystem::rename(f.dir.File("SettingsPatches.xmltmp"), f.dir.File("SettingsPatches.xml"));
    EXPECT_EQ(pending_settings::Apply(f.dir.Path()), "");

    const std::string settings = f.dir.ReadFile("QelConfig.xml");
    EXPECT_NE(settings.find("<PATCHED>"), std::string::npos) << settings;
    EXPECT_NE(settings.find("<OTHER>"), std::string::npos) << settings;
    EXPECT_FALSE(f.dir.Exists("SettingsPatches.xml"));
    // What the patches changed waits beside the backup for a roll back.
    EXPECT_NE(f.dir.ReadFile("QuillanBackup/SettingsUndo.xml").find("<Section name=\"PATCHED\""), std::string::npos);
}

// A failed install's box names the file that stopped it and why: the settings file kept
// read-only, or something in the way of its staged copy.
TEST(UpdateInstall, TheFailureBoxNamesTheFileAndWhy)
{
    struct Case
    {
        const char* what;
        std::function<void(const TempProgramDir&)> block;
        std::string said; // after the program folder
    };
    const Case cases[] = {
        {"read-only settings",
         [](const TempProgramDir& dir) {
             ASSERT_EQ(::chmod(dir.File("QelConfig.xml").c_str(), 0444), 0);
         },
         "QelConfig.xml is read-only"},
        {"a folder in the staged copy's place",
         [](const TempProgramDir& dir) { dir.WriteFile("SettingsPatches.xmltmp/mine.txt", "kept"); },
         "SettingsPatches.xmltmp could not be saved ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UpdateFixture f(false);
        f.Publish("data.txt", kNew);
        f.Publish("UpdateInfo.xml", InstallManifest(UpdateFixture::FileEntry("data.txt", kNew),
                                                    "<Node action=\"add\" level=\"1\"><PATCHED><v>1</v></PATCHED></Node>"));
        f.dir.WriteFile("Refitter", "updater");
        f.helper.CheckForUpdates(false);
        ASSERT_EQ(f.UpdateNow(), dlgUpgrade::InstallState);
        c.block(f.dir);
        int started = 0;
        f.helper.startProgram = [&](const QString&, const QStringList&) { return ++started, true; };
        QTest::mouseClick(f.helper.ProgressDialog()->button, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !f.notify.Texts().empty(); }, kTestWaitMs));
        const std::string box = kInstallFailed + "\n" + f.dir.Path() + c.said;
        EXPECT_EQ(f.notify.Texts().back().substr(0, box.size()), box) << f.notify.Texts().back();
        EXPECT_EQ(started, 0);
        EXPECT_EQ(f.dir.ReadFile("QelConfig.xml").find("PATCHED"), std::string::npos);
    }
}

// The patches are staged as they are and go in document order onto the settings at the
// first start; staging saves no settings.
TEST(UpdateInstall, ConfigPatchesInDocumentOrderAtTheFirstStart)
{
    UpdateFixture f(false, {{"<UPDATE>", "<KEYS><a>1</a><b>2</b><b>3</b><c>4</c></KEYS><ZONE><z>1</z><y>2</y></ZONE>"
                                         "<CLEARME><q>1</q><r>2</r></CLEARME><UPDATE>"}});
    const std::string patches =
        "<Node action=\"add\" level=\"1\"><ZONE><z>9</z></ZONE></Node>"
        "<Node action=\"add\" level=\"1\"><NEWSEC><k>1</k></NEWSEC></Node>"
        "<Node action=\"add\" level=\"2\" parent=\"KEYS\"><a>7</a><d>8</d></Node>"
        "<Node action=\"add\" level=\"2\" parent=\"MISSING\"><x>1</x></Node>"
        "<Node action=\"remove\" level=\"2\" parent=\"KEYS\" name=\"b\"/>"
        "<Node action=\"add\" level=\"2\" parent=\"KEYS\"><b>5</b></Node>"
        "<Node action=\"remove\" level=\"1\" name=\"CLEARME\"/>"
        "<Node action=\"rename\" level=\"1\" name=\"KEYS\"/>";
    f.dir.WriteFile("UpdateInfo.xml", InstallManifest("", patches));
    ASSERT_TRUE(f.helper.ReadSettings());
    ASSERT_TRUE(f.helper.LoadManifest("UpdateInfo.xml"));
    const std::string settingsBefore = f.dir.ReadFile("QelConfig.xml");
    EXPECT_TRUE(f.helper.ApplyConfigPatches());
    EXPECT_EQ(f.dir.ReadFile("QelConfig.xml"), settingsBefore);
    EXPECT_EQ(UpdateFixture::Count(f.LogText(), "Save changes in QelConfig.xml"), 0u);

    // The updater's swap, then the first start.
    std::filesystem::rename(f.dir.File("SettingsPatches.xmltmp"), f.dir.File("SettingsPatches.xml"));
    EXPECT_EQ(pending_settings::Apply(f.dir.Path()), "");
    ASSERT_EQ(DBHelper::GetInstance().Open(f.dir.Path()), 1);
    const DBHelper& db = DBHelper::GetInstance();
    auto keys = [&](const char* section) {
        std::string text;
        for (const pugi::xml_node key : db.FindSection(section).children())
            text += std::string(key.name()) + "=" + key.text().get() + " ";
        return text;
    };
    EXPECT_EQ(keys("ZONE"), "z=9 ");
    EXPECT_EQ(keys("NEWSEC"), "k=1 ");
    EXPECT_EQ(keys("KEYS"), "a=7 c=4 d=8 b=5 ");
    EXPECT_FALSE(db.FindSection("MISSING"));
    EXPECT_TRUE(db.FindSection("CLEARME"));
    EXPECT_EQ(keys("CLEARME"), "");
    EXPECT_EQ(std::string(db.Document().document_element().last_child().name()), "NEWSEC");
}

// An update without patches stages no settings; one that brings its own settings file
// keeps that file and stages nothing over it.
TEST(UpdateInstall, NoSettingsAreStagedWithoutPatchesOrOverTheUpdatesOwnSettingsFile)
{
    const std::string patch = "<Node action=\"add\" level=\"1\"><PATCHED><v>1</v></PATCHED></Node>";
    const struct
    {
        const char* title;
        std::string files;
        std::string patches;
    } cases[] = {{"no patches", UpdateFixture::FileEntry("data.txt", kNew), ""},
                 {"its own settings file", UpdateFixture::FileEntry("QelConfig.xml", kNew, true, "patch"), patch}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        UpdateFixture f(false);
        f.dir.WriteFile("UpdateInfo.xml", InstallManifest(c.files, c.patches));
        const std::string manifest = f.dir.ReadFile("UpdateInfo.xml");
        ASSERT_TRUE(f.helper.ReadSettings());
        ASSERT_TRUE(f.helper.LoadManifest("UpdateInfo.xml"));
        EXPECT_TRUE(f.helper.ApplyConfigPatches());
        EXPECT_FALSE(f.dir.Exists("SettingsPatches.xmltmp"));
        EXPECT_EQ(f.dir.ReadFile("UpdateInfo.xml"), manifest);
    }
}

TEST(UpdateRollBack, WithoutBackupOnlySaysSo)
{
    UpdateFixture f(false);
    RecordingUserNotify notify;
    int started = 0, ended = 0;
    f.helper.startProgram = [&](const QString&, const QStringList&) { return ++started, true; };
    f.helper.endProcess = [&] { ++ended; };
    f.helper.RollBack();
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Present version has not been backed up yet."});
    EXPECT_EQ(started + ended, 0);
}

// OK stages the kept version as an update for the updater and hands over to it; Cancel
// changes nothing. Only kept files that differ go back; what the install added goes,
// and so does a backup copy the updater made since; the settings changes are reversed
// by the next start.
TEST(UpdateRollBack, OkStagesTheKeptVersionForTheUpdaterCancelDoesNot)
{
    UpdateFixture f(false);
    ASSERT_TRUE(f.helper.ReadSettings());
    f.dir.WriteFile("Refitter", "updater");
    f.dir.WriteFile("data.txt", "OLD");
    f.dir.WriteFile("kept.txtbackup", "from an earlier update");
    f.dir.WriteFile("kept.txt", "KEPT");
    ASSERT_TRUE(UpdateBackup(f.dir.Path()).Keep("NoSuchProgram", {"data.txt", "new.txt", "kept.txt"}));
    // What an install leaves: replaced and added files, the updater's copies.
    f.dir.WriteFile("data.txt", "NEW");
    f.dir.WriteFile("data.txtbackup", "OLD");
    f.dir.WriteFile("new.txt", "ADDED");
    f.dir.WriteFile("kept.txtbackup", "KEPT");
    RecordingUserNotify notify;
    std::vector<std::pair<QString, QStringList>> started;
    int ended = 0;
    f.helper.startProgram = [&](const QString& what, const QStringList& arguments) {
        started.emplace_back(what, arguments);
        return true;
    };
    f.helper.endProcess = [&] { ++ended; };

    notify.Script({PromptAnswer::Cancel});
    f.helper.RollBack();
    EXPECT_TRUE(started.empty());
    EXPECT_FALSE(f.dir.Exists("UpdateInfo.xml"));
    notify.Script({PromptAnswer::Ok});
    f.helper.RollBack();
    EXPECT_EQ(notify.Texts(), (std::vector<std::string>{"Do you want to downgrade to previous version ?",
                                                        "Do you want to downgrade to previous version ?"}));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].first, QString::fromStdString(f.dir.File("Refitter")));
    EXPECT_EQ(started[0].second, (QStringList{"0", QString::fromStdString(ExecutablePath()).section('/', -1)}));
    EXPECT_EQ(ended, 1);

    UpdateManifest manifest;
    ASSERT_TRUE(manifest.Load(f.dir.File("UpdateInfo.xml")));
    EXPECT_EQ(XmlElementText(manifest.Root().child("General").child("RollBack")), "1");
    std::string listed;
    for (const UpdateFileEntry& entry : manifest.Files())
        listed += entry.operation + " " + entry.name + "; ";
    EXPECT_EQ(listed, "patch data.txt; patch kept.txtbackup; remove data.txtbackup; remove new.txt; "
                      "add SettingsPatches.xml; ");
    EXPECT_EQ(f.dir.ReadFile("data.txttmp"), "OLD");
    EXPECT_EQ(f.dir.ReadFile("kept.txtbackuptmp"), "from an earlier update");
    EXPECT_NE(f.dir.ReadFile("SettingsPatches.xmltmp").find("rollBack=\"1\""), std::string::npos);
    // Nothing in place changed yet, and the backup waits for the updater's swap.
    EXPECT_EQ(f.dir.ReadFile("data.txt"), "NEW");
    EXPECT_TRUE(UpdateBackup(f.dir.Path()).Exists());
}

// A contents file that names a file outside the program directory is no backup.
TEST(UpdateRollBack, ABackupNamingAnUnsafeFileIsRefused)
{
    for (const char* line : {"kept ../outside.txt\n", "added /etc/passwd\n", "kept a\\b\n", "removed x\n", ""}) {
        SCOPED_TRACE(line);
        UpdateFixture f(false);
        f.dir.WriteFile("QuillanBackup/Contents.txt", line);
        f.dir.WriteFile("QuillanBackup/Files/QelConfig.xml", "x");
        RecordingUserNotify notify;
        f.helper.RollBack();
        EXPECT_EQ(notify.Texts(), std::vector<std::string>{"Present version has not been backed up yet."});
    }
}

// A link another user of the desk put in the backup folder's place names a folder of
// theirs: Install and Roll Back refuse with a box naming it, and nothing there changes.
TEST(UpdateRollBack, InstallAndRollBackRefuseALinkInTheBackupFoldersPlace)
{
    TempProgramDir outside;
    outside.WriteFile("mine.txt", "B's own");
    outside.WriteFile("Contents.txt", "kept data.txt\n");
    outside.WriteFile("Files/data.txt", "B's data");
    UpdateFixture f(false);
    ASSERT_EQ(::symlink(outside.Path().c_str(), f.dir.File("QuillanBackup").c_str()), 0);
    StageInstall(f);
    ASSERT_TRUE(f.helper.ReadSettings());
    ASSERT_TRUE(f.helper.LoadManifest("UpdateInfo.xml"));
    RecordingUserNotify notify;
    int started = 0, ended = 0;
    f.helper.startProgram = [&](const QString&, const QStringList&) { return ++started, true; };
    f.helper.endProcess = [&] { ++ended; };
    const std::string refusal = f.dir.File("QuillanBackup") + " is a link: it is not followed";

    f.helper.Install();
    EXPECT_EQ(started + ended, 0);
    EXPECT_EQ(notify.Texts(), std::vector<std::string>{"The present version could not be kept for a roll back:\n" + refusal});
    notify.Script({PromptAnswer::Ok});
    f.helper.RollBack();
    EXPECT_EQ(notify.Texts().back(), "The previous version could not be put back, and nothing was changed:\n" + refusal);
    EXPECT_EQ(started + ended, 0);

    EXPECT_EQ(outside.Names(), (std::vector<std::string>{"Contents.txt", "Files", "mine.txt"}));
    EXPECT_EQ(outside.ReadFile("mine.txt"), "B's own");
    EXPECT_EQ(outside.ReadFile("Files/data.txt"), "B's data");
    EXPECT_EQ(f.dir.ReadFile("data.txt"), "OLD");
    EXPECT_TRUE(std::filesystem::is_symlink(f.dir.File("QuillanBackup")));
}

// Roll Back stages nothing through a link on the way to a kept file, nor removes what an
// install added through one: it says so, and everything stays for another try.
TEST(UpdateRollBack, ALinkOnTheWayToAFileIsRefused)
{
    TempProgramDir outside;
    outside.WriteFile("data.txt", "B's data");
    UpdateFixture f(false);
    f.dir.WriteFile("Refitter", "updater");
    f.dir.WriteFile("sub/data.txt", "OLD");
    ASSERT_TRUE(UpdateBackup(f.dir.Path()).Keep("NoSuchProgram", {"sub/data.txt"}));
    std::filesystem::remove_all(f.dir.File("sub"));
    ASSERT_EQ(::symlink(outside.Path().c_str(), f.dir.File("sub").c_str()), 0);
    RecordingUserNotify notify;
    notify.Script({PromptAnswer::Ok});
    int started = 0;
    f.helper.startProgram = [&](const QString&, const QStringList&) { return ++started, true; };
    f.helper.RollBack();
    EXPECT_EQ(started, 0);
    EXPECT_EQ(notify.Texts().back(), "The previous version could not be put back, and nothing was changed:\nthe update "
                                     "names \"sub/data.txt\", which is not a file of the program directory");
    EXPECT_EQ(outside.Names(), std::vector<std::string>{"data.txt"});
    EXPECT_EQ(outside.ReadFile("data.txt"), "B's data");
    EXPECT_FALSE(f.dir.Exists("UpdateInfo.xml"));
    EXPECT_TRUE(UpdateBackup(f.dir.Path()).Exists()) << "kept for another try";
}

} // namespace
