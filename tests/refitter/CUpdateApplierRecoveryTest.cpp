#include "refitter/CUpdateApplier.h"
#include "refitter/RefitterLog.h"
#include "refitter/UpdaterLock.h"
#include "tests/refitter/ProgramFiles.h"
#include "tests/refitter/UpdateScenario.h"
#include "tests/support/SharedFolderUser.h"
#include "tests/support/TempProgramDir.h"
#include "tests/support/UnusableLocks.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kOwnName = QStringLiteral("Refitter");

struct RecoveryRun
{
    std::vector<QString> launched;
    bool finished = false;
    QString notFinished;
};

RecoveryRun RunApplier(const TempProgramDir& dir, CUpdateApplier::StepHook hook = {},
                       CUpdateApplier::RenameFunction rename = {})
{
    RecoveryRun run;
    CUpdateApplier applier(QString::fromStdString(dir.Path()), kOwnName);
    applier.SetLaunchFunction([&](const QString& program) {
        run.launched.push_back(program);
        return true;
    });
    applier.SetStepHook(std::move(hook));
    if (rename)
        applier.SetRenameFunction(std::move(rename));
    run.finished = applier.Run();
    run.notFinished = applier.NotFinishedReason();
    return run;
}

// What an install left beside the version it ended on, by name: the journal, the
// manifest, staged files, verified copies, and backups other than the program's own
// after a whole install (a backup older than the install may stay: data.txtbackup).
std::string Leftovers(const TempProgramDir& dir, bool installed)
{
    std::string left;
    for (const char* name : {"UpdateJournal.xml", "UpdateInfo.xml", "new.txttmp", "data.txttmp", "Clienttmp",
                             "QelConfig.xmltmp", "new.txtverified", "data.txtverified", "Clientverified",
                             "QelConfig.xmlverified", "gone.txtbackup", "QelConfig.xmlbackup"}) {
        if (dir.Exists(name))
            left += std::string(name) + " ";
    }
    if (!installed && dir.Exists("Clientbackup"))
        left += "Clientbackup ";
    if (dir.Exists("data.txtbackup") && dir.ReadFile("data.txtbackup") != "PREVIOUS")
        left += "data.txtbackup ";
    return left;
}

struct CrashCase
{
    int crashBefore;           // the step at which the first run dies
    const char* damagedCopy;   // a verified copy spoiled while nobody runs, or none
    bool expectNew;            // recovered forward (else back to the old version)
};

class CrashAndRecover : public ::testing::TestWithParam<CrashCase>
{
};

// The first run dies before a chosen change; the next run finds the journal and
// brings the directory to exactly one version, then starts the client.
TEST_P(CrashAndRecover, EndsOnOneVersion)
{
    const CrashCase& c = GetParam();
    TempProgramDir dir;
    UpdateScenario::Stage(dir);

    const RecoveryRun killed = RunApplier(dir, [&](int step) { return step != c.crashBefore; });
    ASSERT_FALSE(killed.finished);
    EXPECT_TRUE(killed.launched.empty());
    EXPECT_TRUE(dir.Exists("UpdateJournal.xml"));
    // The manifest stays while the journal is there, up to the last step: the journal
    // goes after it, so that an updater killed after its last file is found and finished.
    EXPECT_EQ(dir.Exists("UpdateInfo.xml"), c.crashBefore < UpdateScenario::kSteps);
    if (c.damagedCopy)
        dir.WriteFile(c.damagedCopy, "XXXX");

    const RecoveryRun next = RunApplier(dir);
    ASSERT_TRUE(next.finished);
    ASSERT_EQ(next.launched.size(), 1u);
    EXPECT_EQ(next.launched.front(), QString::fromStdString(dir.File(UpdateScenario::kClient)));
    EXPECT_EQ(ProgramFiles(dir.Path()), c.expectNew ? UpdateScenario::New() : UpdateScenario::Old());
    EXPECT_EQ(Leftovers(dir, c.expectNew), "");
    const std::string log = dir.ReadFile(RefitterLog::FileName());
    EXPECT_NE(log.find(c.expectNew ? "Recovered: rolled forward to version 4.0.1.0."
                                   : "Recovered: rolled back to the version before 4.0.1.0."),
              std::string::npos)
        << log;
}

INSTANTIATE_TEST_SUITE_P(Refitter, CrashAndRecover,
                         ::testing::Values(CrashCase{1, nullptr, true}, CrashCase{2, nullptr, true},
                                           CrashCase{3, nullptr, true}, CrashCase{4, nullptr, true},
                                           CrashCase{5, nullptr, true}, CrashCase{6, nullptr, true},
                                           CrashCase{7, nullptr, true}, CrashCase{8, nullptr, true},
                                           CrashCase{9, nullptr, true}, CrashCase{10, nullptr, true},
                                           CrashCase{1, "Clientverified", false},
                                           CrashCase{3, "Clientverified", false},
                                           CrashCase{6, "Clientverified", false},
                                           CrashCase{6, "QelConfig.xmlverified", false},
                                           CrashCase{8, "QelConfig.xmlverified", false}),
                         [](const ::testing::TestParamInfo<CrashCase>& info) {
                             std::string name = "Step" + std::to_string(info.param.crashBefore);
                             if (info.param.damagedCopy) {
                                 name += "Damaged";
                                 for (const char* c = info.param.damagedCopy; *c; ++c)
                                     if (std::isalnum(static_cast<unsigned char>(*c)))
                                         name += *c;
                             }
                             return name;
                         });

TEST(CUpdateApplierRecovery, UninterruptedRunCountsEveryStepAndLeavesNothing)
{
    TempProgramDir dir;
    UpdateScenario::Stage(dir);
    int steps = 0;
    const RecoveryRun run = RunApplier(dir, [&](int) { return ++steps, true; });
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(steps, UpdateScenario::kSteps);
    EXPECT_EQ(ProgramFiles(dir.Path()), UpdateScenario::New());
    // Only the program's backup stays, for the catch-up of skipped versions.
    EXPECT_FALSE(dir.Exists("data.txtbackup"));
    EXPECT_EQ(dir.ReadFile("Clientbackup"), UpdateScenario::Old().at(UpdateScenario::kClient));
    EXPECT_EQ(Leftovers(dir, true), "");
}

// A journal's temporary file that a killed updater left goes with the next run; a file
// of the user's own beside the journal stays.
TEST(CUpdateApplierRecovery, TheJournalsTemporaryFileOfAKilledUpdaterGoes)
{
    TempProgramDir dir;
    UpdateScenario::Stage(dir);
    dir.WriteFile("UpdateJournal.xml.varenta-save.Ab12Cd", "<InstallJournal");
    dir.WriteFile("UpdateJournal.xml.backup", "the user's copy");
    const RecoveryRun run = RunApplier(dir, [](int) { return true; });
    EXPECT_TRUE(run.finished);
    EXPECT_FALSE(dir.Exists("UpdateJournal.xml.varenta-save.Ab12Cd"));
    EXPECT_EQ(dir.ReadFile("UpdateJournal.xml.backup"), "the user's copy");
}

// A staged file replaced after its check is not what gets installed.
TEST(CUpdateApplierRecovery, StagedFileSwappedAfterTheCheckIsNotInstalled)
{
    TempProgramDir dir;
    UpdateScenario::Stage(dir);
    const QString staged = QString::fromStdString(dir.File("data.txttmp"));
    const RecoveryRun run = RunApplier(dir, {}, [&](const QString& from, const QString& to) {
        QFile swap(staged);
        if (swap.open(QIODevice::WriteOnly | QIODevice::Truncate))
            swap.write("EVIL");
        swap.close();
        return std::rename(from.toLocal8Bit().constData(), to.toLocal8Bit().constData()) == 0;
    });
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(dir.ReadFile("data.txt"), "NEW1");
}

TEST(CUpdateApplierRecovery, SecondUpdaterSaysSoAndLeavesEverything)
{
    TempProgramDir dir;
    UpdateScenario::Stage(dir);
    UpdaterLock first(QString::fromStdString(dir.Path()));
    ASSERT_EQ(first.Acquire(), UpdaterLock::State::Taken);

    const RecoveryRun second = RunApplier(dir);
    EXPECT_TRUE(second.launched.empty());
    EXPECT_EQ(ProgramFiles(dir.Path()), UpdateScenario::Old());
    EXPECT_TRUE(dir.Exists("UpdateInfo.xml"));
    EXPECT_NE(dir.ReadFile(RefitterLog::FileName()).find("Another Refitter is running in"), std::string::npos);
    EXPECT_TRUE(second.notFinished.isEmpty());
}

// A lock file another user left unopenable, or something else in its place: no file
// changes, with or without a journal, and the client is started and told why.
TEST(CUpdateApplierRecovery, AnUnusableLockChangesNothingButStartsTheClientAndSaysWhy)
{
    for (const UnusableLock& c : UnusableLocks()) {
        for (const bool journal : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (journal ? " with a journal" : ""));
            TempProgramDir dir;
            UpdateScenario::Stage(dir);
            if (journal) {
                ASSERT_FALSE(RunApplier(dir, [](int step) { return step != 3; }).finished);
                ASSERT_TRUE(dir.Exists("UpdateJournal.xml"));
                std::filesystem::remove(dir.File("Refitter.lock"));
            }
            const std::map<std::string, std::string> before = ProgramFiles(dir.Path());
            c.make(dir.File("Refitter.lock"));

            const RecoveryRun run = RunApplier(dir);
            ASSERT_EQ(run.launched.size(), 1u);
            EXPECT_EQ(run.launched.front(), QString::fromStdString(dir.File(UpdateScenario::kClient)));
            EXPECT_EQ(run.notFinished.toStdString(),
                      "the updater's lock file " + dir.File("Refitter.lock") + " cannot be used (" + c.why + ")");
            EXPECT_EQ(ProgramFiles(dir.Path()), before);
            for (const char* staged : {"new.txttmp", "data.txttmp", "Clienttmp", "UpdateInfo.xml"})
                EXPECT_TRUE(dir.Exists(staged)) << staged;
            EXPECT_EQ(dir.Exists("UpdateJournal.xml"), journal);
            EXPECT_NE(dir.ReadFile(RefitterLog::FileName()).find("Cannot take the lock: the updater's lock file"),
                      std::string::npos);
        }
    }
}

TEST(CUpdateApplierRecovery, LockIsFreeAgainAfterARun)
{
    TempProgramDir dir;
    UpdateScenario::Stage(dir);
    RunApplier(dir);
    UpdaterLock next(QString::fromStdString(dir.Path()));
    EXPECT_EQ(next.Acquire(), UpdaterLock::State::Taken);
}

// Takes the lock of `dir` as another user of the folder would: as the unprivileged
// user "nobody" when the test runs as root, else through a lock file it may not write.
UpdaterLock::State AcquireAsAnotherUser(const TempProgramDir& dir)
{
    if (::geteuid() != 0) {
        ::chmod(dir.File("Refitter.lock").c_str(), 0444);
        return UpdaterLock(QString::fromStdString(dir.Path())).Acquire();
    }
    ::chmod(dir.Path().c_str(), 0755);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(100);
        ::_exit(static_cast<int>(UpdaterLock(QString::fromStdString(dir.Path())).Acquire()));
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) > 2)
        return UpdaterLock::State::Unusable;
    return static_cast<UpdaterLock::State>(WEXITSTATUS(status));
}

// The lock file one user's updater made serves every other user who may update the
// folder, whatever umask the first one ran with.
TEST(CUpdateApplierRecovery, TheLockServesEveryUserOfTheFolder)
{
    TempProgramDir dir;
    const mode_t umaskBefore = ::umask(077);
    {
        UpdaterLock first(QString::fromStdString(dir.Path()));
        const UpdaterLock::State state = first.Acquire();
        ::umask(umaskBefore);
        ASSERT_EQ(state, UpdaterLock::State::Taken) << first.Error().toStdString();
    }
    struct stat info{};
    ASSERT_EQ(::stat(dir.File("Refitter.lock").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0444, 0444u) << std::oct << info.st_mode;
    EXPECT_EQ(AcquireAsAnotherUser(dir), UpdaterLock::State::Taken);
}

mode_t ModeOf(const std::string& path)
{
    struct stat info{};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The checked copies are what another user's updater reads to finish an install cut
// short: a copy has the rights of the file it replaces, a new file's copy those a new
// file of the folder gets (the folder's rights for its group and others, under the umask).
TEST(CUpdateApplierRecovery, VerifiedCopiesTakeTheRightsOfTheFilesTheyReplace)
{
    const struct
    {
        mode_t folder;
        mode_t umask;
        mode_t newFile;
    } cases[] = {{02775, 002, 0664}, {02775, 022, 0644}, {0755, 002, 0644}, {02770, 007, 0660}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.folder) + " " + std::to_string(c.umask));
        TempProgramDir dir;
        const shared_folder::Umask umask(c.umask);
        ASSERT_EQ(::chmod(dir.Path().c_str(), c.folder), 0);
        UpdateScenario::Stage(dir);
        ASSERT_EQ(::chmod(dir.File("data.txt").c_str(), 0664), 0);
        ASSERT_EQ(::chmod(dir.File("Client").c_str(), 0750), 0);
        ASSERT_EQ(::chmod(dir.File("QelConfig.xml").c_str(), 0640), 0);
        // Stopped before the first change: every copy is made, none installed.
        ASSERT_FALSE(RunApplier(dir, [](int) { return false; }).finished);
        EXPECT_EQ(ModeOf(dir.File("data.txtverified")), 0664u);
        EXPECT_EQ(ModeOf(dir.File("Clientverified")), 0750u);
        EXPECT_EQ(ModeOf(dir.File("QelConfig.xmlverified")), 0640u);
        EXPECT_EQ(ModeOf(dir.File("new.txtverified")), c.newFile);
        EXPECT_EQ(RunApplier(dir).launched.size(), 1u);
        EXPECT_EQ(ModeOf(dir.File("data.txt")), 0664u);
        EXPECT_EQ(ModeOf(dir.File("QelConfig.xml")), 0640u);
        EXPECT_EQ(ModeOf(dir.File("new.txt")), c.newFile);
    }
}

struct SharedCase
{
    int crashBefore;
    const char* damagedCopy; // spoiled before the other user's run, or none
    bool expectNew;
};

class SharedFolderRecovery : public ::testing::TestWithParam<SharedCase>
{
};

// A desk's shared program folder (2775, umask 002): the install one user's updater
// began is brought to one version by the updater of another user of the folder, who
// reads the first one's checked copies, rolls forward where it can, leaves nothing
// over and appends to the same log.
TEST_P(SharedFolderRecovery, AnotherUserFinishesTheInstall)
{
    if (!shared_folder::CanPlayAnotherUser())
        GTEST_SKIP() << "only root can play a second user of the folder";
    const SharedCase& c = GetParam();
    TempProgramDir dir;
    ASSERT_TRUE(shared_folder::Share(dir.Path()));
    const shared_folder::Umask umask(002);
    UpdateScenario::Stage(dir);
    ASSERT_FALSE(RunApplier(dir, [&](int step) { return step != c.crashBefore; }).finished);
    if (c.damagedCopy)
        dir.WriteFile(c.damagedCopy, "XXXX");

    EXPECT_EQ(shared_folder::RunAsOtherUser([&] {
                  const RecoveryRun run = RunApplier(dir);
                  return run.finished && run.launched.size() == 1 ? 0 : 1;
              }),
              0);
    EXPECT_EQ(ProgramFiles(dir.Path()), c.expectNew ? UpdateScenario::New() : UpdateScenario::Old());
    EXPECT_EQ(Leftovers(dir, c.expectNew), "");
    const std::string log = dir.ReadFile(RefitterLog::FileName());
    EXPECT_NE(log.find(c.expectNew ? "Recovered: rolled forward to version 4.0.1.0."
                                   : "Recovered: rolled back to the version before 4.0.1.0."),
              std::string::npos)
        << log;
    struct stat info{};
    ASSERT_EQ(::stat(dir.File(RefitterLog::FileName()).c_str(), &info), 0);
    EXPECT_EQ(info.st_gid, shared_folder::kGroup);
    EXPECT_NE(info.st_mode & S_IWGRP, 0u);
}

INSTANTIATE_TEST_SUITE_P(Refitter, SharedFolderRecovery,
                         ::testing::Values(SharedCase{2, nullptr, true}, SharedCase{5, nullptr, true},
                                           SharedCase{8, nullptr, true}, SharedCase{2, "data.txtverified", false},
                                           SharedCase{8, "QelConfig.xmlverified", false}),
                         [](const ::testing::TestParamInfo<SharedCase>& info) {
                             return "Step" + std::to_string(info.param.crashBefore)
                                    + (info.param.damagedCopy ? "DamagedCopy" : "");
                         });

TEST(CUpdateApplierRecovery, UnreadableJournalIsDroppedAndTheUpdateRuns)
{
    TempProgramDir dir;
    UpdateScenario::Stage(dir);
    dir.WriteFile("UpdateJournal.xml", "<InstallJournal application=\"../x\"><Step kind=\"add\" target=\"a\"/>");
    const RecoveryRun run = RunApplier(dir);
    ASSERT_EQ(run.launched.size(), 1u);
    EXPECT_EQ(ProgramFiles(dir.Path()), UpdateScenario::New());
    EXPECT_EQ(Leftovers(dir, true), "");
    EXPECT_NE(dir.ReadFile(RefitterLog::FileName()).find("cannot be read"), std::string::npos);
}

TEST(CUpdateApplierRecovery, JournalNamingAFileOutsideMovesNothing)
{
    TempProgramDir outside;
    outside.WriteFile("victim", "V");
    TempProgramDir dir;
    dir.WriteFile("Client", "old client");
    dir.WriteFile("UpdateJournal.xml", "<InstallJournal application=\"Client\" version=\"9\"><Step kind=\"remove\" "
                                       "target=\"../" + outside.Path().substr(outside.Path().rfind('/', outside.Path().size() - 2) + 1)
                                           + "victim\"/></InstallJournal>");
    RunApplier(dir);
    EXPECT_EQ(outside.ReadFile("victim"), "V");
    EXPECT_FALSE(dir.Exists("UpdateJournal.xml"));
}

} // namespace
