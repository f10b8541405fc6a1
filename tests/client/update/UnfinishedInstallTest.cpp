#include "client/update/UnfinishedInstall.h"

#include "client/update/StagedUpdate.h"
#include "client/update/UpdateBackup.h"
#include "tests/support/SharedFolderUser.h"
#include "tests/support/TempProgramDir.h"
#include "tests/support/UnusableLocks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// What the user is told the updater needs of its lock file.
const std::string kLockAdvice = " The updater needs its lock file to be a plain file that every user who updates the "
                                "program can read. Ask the administrator of the program folder to put that right, then "
                                "start the program again to finish the update.";

// The same for an update the updater refused before it changed a file.
const std::string kRefusedLockAdvice =
    " The updater needs its lock file to be a plain file that every user who updates the program can read. Ask the "
    "administrator of the program folder to put that right, then start the program again: it removes the update's "
    "staged files, and Check For Updates installs the update again.";

struct HandOverCase
{
    const char* title;
    bool journal;
    bool updater;
    bool recoveredBefore;
    bool startWorks;
    bool handsOver;
    const char* told = ""; // the start of what the user is told
};

class HandOverTable : public ::testing::TestWithParam<HandOverCase>
{
};

TEST_P(HandOverTable, StartsTheUpdaterOnlyForAnUnfinishedInstall)
{
    const HandOverCase& c = GetParam();
    TempProgramDir dir;
    if (c.journal)
        dir.WriteFile("UpdateJournal.xml", "<InstallJournal/>");
    if (c.updater)
        dir.WriteFile("Refitter", "updater");
    if (c.recoveredBefore)
        setenv("VARENTA_UPDATE_RECOVERED", "1", 1);
    std::vector<QString> started;
    std::string told = "left";
    const bool handedOver = HandOverUnfinishedInstall(
        dir.Path(),
        [&](const QString& program, const QStringList& args) {
            EXPECT_TRUE(args.isEmpty());
            started.push_back(program);
            return c.startWorks;
        },
        &told);
    unsetenv("VARENTA_UPDATE_RECOVERED");
    EXPECT_EQ(handedOver, c.handsOver) << c.title;
    EXPECT_EQ(told.substr(0, std::strlen(c.told)), c.told) << told;
    EXPECT_EQ(told.empty(), *c.told == 0) << told;
    if (c.journal && c.updater && !c.recoveredBefore) {
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started.front(), QString::fromStdString(dir.File("Refitter")));
    } else {
        EXPECT_TRUE(started.empty()) << c.title;
    }
}

INSTANTIATE_TEST_SUITE_P(UnfinishedInstall, HandOverTable,
                         ::testing::Values(HandOverCase{"journal: the updater finishes it", true, true, false, true, true},
                                           HandOverCase{"no journal: a normal start", false, true, false, true, false},
                                           HandOverCase{"after a recovery: no second hand-over", true, true, true, true,
                                                        false},
                                           HandOverCase{"no updater: the client starts", true, false, false, true, false,
                                                        "An update was cut short in "},
                                           HandOverCase{"updater does not start", true, true, false, false, false,
                                                        "An update was cut short in "}));

// A lock file the updater cannot use (another user's, or something else in its place)
// would make every start hand over to an updater that gives up: the client starts and
// says why instead.
TEST(UnfinishedInstall, AnUnusableLockFileLetsTheProgramStartAndSaysWhy)
{
    for (const UnusableLock& c : UnusableLocks()) {
        SCOPED_TRACE(c.name);
        TempProgramDir dir;
        dir.WriteFile("UpdateJournal.xml", "<InstallJournal/>");
        dir.WriteFile("Refitter", "updater");
        c.make(dir.File("Refitter.lock"));
        bool started = false;
        std::string told;
        EXPECT_FALSE(HandOverUnfinishedInstall(
            dir.Path(), [&](const QString&, const QStringList&) { return started = true; }, &told));
        EXPECT_FALSE(started);
        EXPECT_EQ(told, "An update was cut short and cannot be finished: the updater's lock file "
                            + dir.File("Refitter.lock") + " cannot be used (" + c.why + ")." + kLockAdvice);
    }
    // A plain lock file left by an earlier run is no obstacle.
    TempProgramDir dir;
    dir.WriteFile("UpdateJournal.xml", "<InstallJournal/>");
    dir.WriteFile("Refitter", "updater");
    dir.WriteFile("Refitter.lock", "");
    std::string told;
    EXPECT_TRUE(HandOverUnfinishedInstall(dir.Path(), [](const QString&, const QStringList&) { return true; }, &told));
    EXPECT_TRUE(told.empty());
}

TEST(UnfinishedInstall, AnUpdaterThatCouldNotTakeItsLockHasTheClientSayWhy)
{
    TempProgramDir dir;
    dir.WriteFile("UpdateJournal.xml", "<InstallJournal/>");
    dir.WriteFile("Refitter", "updater");
    setenv("VARENTA_UPDATE_NOT_FINISHED", "the updater's lock file /x/Refitter.lock cannot be used (Permission denied)",
           1);
    bool started = false;
    std::string told;
    EXPECT_FALSE(HandOverUnfinishedInstall(
        dir.Path(), [&](const QString&, const QStringList&) { return started = true; }, &told));
    EXPECT_FALSE(started);
    EXPECT_EQ(told, std::string("The update could not be installed: the updater's lock file /x/Refitter.lock cannot "
                                "be used (Permission denied).")
                        + kLockAdvice);
    EXPECT_EQ(std::getenv("VARENTA_UPDATE_NOT_FINISHED"), nullptr) << "not passed on";
}

// The check opens the lock file as the updater does, for reading: a lock file another
// user's updater made in a shared folder, which this user may read but not write, is
// no obstacle, and one this user may not even read is told with what the updater needs.
TEST(UnfinishedInstall, TheLockFileIsCheckedAsTheUpdaterUsesIt)
{
    for (const bool readable : {true, false}) {
        SCOPED_TRACE(readable ? "readable" : "not readable");
        TempProgramDir dir;
        dir.WriteFile("UpdateJournal.xml", "<InstallJournal/>");
        dir.WriteFile("Refitter", "updater");
        dir.WriteFile("Refitter.lock", ""); // as the first user's updater leaves it
        const std::string lock = dir.File("Refitter.lock");
        const auto check = [&] {
            bool started = false;
            std::string told;
            const bool handedOver = HandOverUnfinishedInstall(
                dir.Path(), [&](const QString&, const QStringList&) { return started = true; }, &told);
            if (readable)
                return handedOver && started && told.empty() ? 0 : 1;
            return !handedOver && !started
                           && told == "An update was cut short and cannot be finished: the updater's lock file " + lock
                                          + " cannot be used (" + std::strerror(EACCES) + ")." + kLockAdvice
                       ? 0
                       : 1;
        };
        if (shared_folder::CanPlayAnotherUser()) {
            ASSERT_TRUE(shared_folder::Share(dir.Path()));
            ASSERT_EQ(::chmod(lock.c_str(), readable ? 0644 : 0600), 0);
            EXPECT_EQ(shared_folder::RunAsOtherUser(check), 0);
        } else {
            // This user's own file, which it may read but not write (or not even read).
            ASSERT_EQ(::chmod(lock.c_str(), readable ? 0444 : 0000), 0);
            EXPECT_EQ(check(), 0);
        }
    }
}

// An updater that could not write its log has the client it starts say so, after why
// the install could not finish when it could not.
TEST(UnfinishedInstall, AnUpdaterThatCouldNotWriteItsLogHasTheClientSaySo)
{
    const char* log = "/x/Log/Refitter.log (Log is not a plain folder)";
    const char* lock = "the updater's lock file /x/Refitter.lock cannot be used (Is a directory)";
    for (const bool notFinished : {false, true}) {
        TempProgramDir dir;
        setenv("VARENTA_UPDATE_LOG_NOT_WRITTEN", log, 1);
        if (notFinished)
            setenv("VARENTA_UPDATE_NOT_FINISHED", lock, 1);
        std::string told;
        EXPECT_FALSE(HandOverUnfinishedInstall(
            dir.Path(), [](const QString&, const QStringList&) { return true; }, &told));
        const std::string said = "The updater could not write its log /x/Log/Refitter.log (Log is not a plain folder).";
        EXPECT_EQ(told, notFinished ? "The update could not be installed: " + std::string(lock) + "." + kRefusedLockAdvice
                                          + " " + said
                                    : said);
        EXPECT_EQ(std::getenv("VARENTA_UPDATE_LOG_NOT_WRITTEN"), nullptr) << "not passed on";
        EXPECT_EQ(std::getenv("VARENTA_UPDATE_NOT_FINISHED"), nullptr) << "not passed on";
    }
}

// The updater tells the program it starts why an update is not in (refused, failed, or
// a recovery rolled back) and that a recovery finished one; the program says so.
TEST(UnfinishedInstall, AnUpdaterThatRefusedFailedOrFinishedAnInstallHasTheClientSaySo)
{
    struct Case
    {
        const char* variable;
        const char* value;
        std::string told;
    };
    const Case cases[] = {
        {"VARENTA_UPDATE_FAILED",
         "the staged files do not match the update's manifest, so nothing was replaced (cannot create "
         "/x/a.datverified: No space left on device)",
         "The update could not be installed: the staged files do not match the update's manifest, so nothing was "
         "replaced (cannot create /x/a.datverified: No space left on device). Check For Updates installs it again."},
        {"VARENTA_UPDATE_FINISHED", "4.0.1.0",
         "An update that was cut short is finished: the program is now version 4.0.1.0."},
    };
    for (const Case& c : cases) {
        TempProgramDir dir;
        setenv(c.variable, c.value, 1);
        std::string told;
        EXPECT_FALSE(HandOverUnfinishedInstall(dir.Path(), [](const QString&, const QStringList&) { return true; }, &told));
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(std::getenv(c.variable), nullptr) << "not passed on";
    }
}

// What an update left staged without a journal (the updater refused it, or was killed
// before it began) is removed at the next start, never through a link, and the user is
// told; an update cycle or an updater that holds the lock keeps its files.
TEST(UnfinishedInstall, AnUpdateLeftStagedIsRemovedAtTheNextStartAndTold)
{
    enum class Lock { Left, RemovedSince, HeldByACycle };
    for (const Lock how : {Lock::Left, Lock::RemovedSince, Lock::HeldByACycle}) {
        const bool held = how == Lock::HeldByACycle;
        SCOPED_TRACE(held ? "held by an update cycle" : how == Lock::Left ? "left" : "its lock file removed since");
        TempProgramDir dir;
        TempProgramDir outside;
        outside.WriteFile("mine", "another user's file");
        dir.WriteFile("UpdateInfo.xml",
                      "<UpdateInfo><General><ApplicationName>Varenta</ApplicationName><ApplicationVersion>4.0.1.0"
                      "</ApplicationVersion></General><UpdatePackage><File name=\"a.dat\" operation=\"patch\" "
                      "size=\"3\"/><File name=\"b.dat\" operation=\"add\" size=\"3\"/><File name=\"../c.dat\" "
                      "operation=\"add\" size=\"3\"/></UpdatePackage></UpdateInfo>");
        dir.WriteFile("a.dat", "old");
        dir.WriteFile("a.dattmp", "new");
        dir.WriteFile("a.datverified", "new");
        ASSERT_EQ(::symlink(outside.File("mine").c_str(), dir.File("b.dattmp").c_str()), 0);
        dir.WriteFile("SettingsPatches.xmltmp", "<SettingsPatches/>");
        if (how != Lock::RemovedSince)
            dir.WriteFile("Refitter.lock", ""); // made by the updater that refused or ended
        StagingLock cycle;
        if (held) {
            cycle.Hold(dir.Path());
            ASSERT_TRUE(cycle.Held());
        }
        std::string told;
        EXPECT_FALSE(HandOverUnfinishedInstall(dir.Path(), [](const QString&, const QStringList&) { return true; }, &told));
        const std::vector<std::string> staged = {"UpdateInfo.xml", "a.dattmp", "a.datverified", "b.dattmp",
                                                 "SettingsPatches.xmltmp"};
        for (const std::string& name : staged)
            EXPECT_EQ(std::filesystem::symlink_status(dir.File(name)).type() != std::filesystem::file_type::not_found,
                      held)
                << name;
        EXPECT_EQ(told, held ? std::string()
                             : "An update to version 4.0.1.0 staged in " + dir.Path()
                                   + " was not installed: the updater refused it or ended before it began. Its files "
                                     "are removed; Check For Updates installs it again.");
        EXPECT_EQ(dir.ReadFile("a.dat"), "old");
        EXPECT_EQ(outside.ReadFile("mine"), "another user's file");
    }
}

// The backup a refused install made holds the version still in place: it goes with the
// staged files, so that Roll Back offers no same version. A backup of an earlier
// version stays, and so does one whose settings changes are still to be reversed (a
// roll back of an update of settings only, left staged).
TEST(UnfinishedInstall, TheBackupOfAnInstallThatNeverHappenedGoesWithItsStagedFiles)
{
    enum class Kept { ThePresentVersion, AnEarlierVersion, SettingsChanges };
    for (const Kept kept : {Kept::ThePresentVersion, Kept::AnEarlierVersion, Kept::SettingsChanges}) {
        const bool sameVersion = kept == Kept::ThePresentVersion;
        SCOPED_TRACE(static_cast<int>(kept));
        TempProgramDir dir;
        dir.WriteFile("a.dat", "old");
        ASSERT_TRUE(UpdateBackup(dir.Path()).Keep("NoSuchProgram", {"a.dat", "b.dat"}));
        if (kept == Kept::AnEarlierVersion)
            dir.WriteFile("a.dat", "installed since");
        if (kept == Kept::SettingsChanges)
            dir.WriteFile("QuillanBackup/SettingsUndo.xml", "<SettingsUndo><Section name=\"NEW\"/></SettingsUndo>");
        dir.WriteFile("UpdateInfo.xml",
                      "<UpdateInfo><General><ApplicationName>Varenta</ApplicationName><ApplicationVersion>4.0.1.0"
                      "</ApplicationVersion></General><UpdatePackage><File name=\"a.dat\" operation=\"patch\" "
                      "size=\"3\"/></UpdatePackage></UpdateInfo>");
        dir.WriteFile("a.dattmp", "new");
        std::string told;
        EXPECT_FALSE(HandOverUnfinishedInstall(dir.Path(), [](const QString&, const QStringList&) { return true; }, &told));
        EXPECT_EQ(UpdateBackup(dir.Path()).Exists(), !sameVersion);
        EXPECT_EQ(dir.Exists("QuillanBackup"), !sameVersion);
        EXPECT_EQ(told.find("with its backup of the present version") != std::string::npos, sameVersion) << told;
        EXPECT_FALSE(dir.Exists("a.dattmp"));
    }
}

} // namespace
