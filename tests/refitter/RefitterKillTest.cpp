/*
 * Runs the updater as a process of its own on a staged directory, has it stop itself before a
 * given step, kills it there, starts it once more and compares the directory with the new version.
 * The step travels to the updater in an environment variable. The stopped state reported by
 * waitpid tells the test that the step was reached, so the kill needs no timing.
 */
#include "refitter/CUpdateApplier.h"
#include "refitter/RefitterLog.h"
#include "tests/refitter/ProgramFiles.h"
#include "tests/refitter/UpdateScenario.h"
#include "tests/support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

// Each version of the client stub writes which one started.
std::string ClientStub(const char* version)
{
    // The marker goes beside the script whatever the working directory is, and echo ends it with a
    // line break, hence "new\n" in the test.
    return std::string("#!/bin/sh\necho ") + version + " > \"$(dirname \"$0\")/marker\"\n";
}

// Starts the updater with the stop variable set; true when it stopped itself there.
bool StartAndStopBefore(const std::string& updater, int step, pid_t* pid)
{
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry)
        variables.emplace_back(*entry);
    variables.push_back(std::string(CUpdateApplier::kStopBeforeStepVariable) + "=" + std::to_string(step));
    std::vector<char*> envp;
    // Pointers are taken only once `variables` is complete, because a later push_back could move
    // the strings and leave them dangling.
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string program = updater;
    char* argv[] = {program.data(), nullptr};
    if (posix_spawn(pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
        return false;
    int status = 0;
    // WUNTRACED makes the wait return for a stopped child too; without it the call would block
    // until the child ended. A child that ran to its end gives false below.
    if (waitpid(*pid, &status, WUNTRACED) != *pid)
        return false;
    return WIFSTOPPED(status);
}

class RefitterKilled : public ::testing::TestWithParam<int>
{
};

// The real updater killed with SIGKILL before a rename; the next run recovers, the
// directory holds one version exactly and the client of that version starts.
TEST_P(RefitterKilled, NextRunRecoversAndStartsTheClient)
{
    TempProgramDir dir;
    const std::string updater = dir.File("Refitter");
    ASSERT_TRUE(QFile::copy(QStringLiteral(VARENTA_REFITTER_PROGRAM), QString::fromStdString(updater)));
    const std::string oldClient = ClientStub("old"), newClient = ClientStub("new");
    UpdateScenario::Stage(dir, oldClient, newClient);
    // Only the old client is made executable here; the staged new one keeps the mode it was
    // written with.
    QFile::setPermissions(QString::fromStdString(dir.File(UpdateScenario::kClient)),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    pid_t pid = 0;
    ASSERT_TRUE(StartAndStopBefore(updater, GetParam(), &pid));
    ::kill(pid, SIGKILL);
    // SIGKILL ends a stopped process without waking it first. This second wait collects it and
    // proves that the signal ended it.
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(dir.Exists("UpdateJournal.xml"));
    EXPECT_FALSE(dir.Exists("marker"));

    QProcess next;
    next.start(QString::fromStdString(updater), {});
    ASSERT_TRUE(next.waitForFinished(60000));
    // The wait above covers the updater only. The client writes the marker from its own process,
    // perhaps later, so the file is polled.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dir.ReadFile("marker") == "new\n"; }, 60000));
    auto expected = UpdateScenario::New(newClient);
    // The updater's copy is not part of New(), so its bytes are taken from the directory itself to
    // let the whole maps be compared.
    expected["Refitter"] = ProgramFiles(dir.Path())["Refitter"];
    expected["marker"] = "new\n";
    EXPECT_EQ(ProgramFiles(dir.Path()), expected);
    EXPECT_FALSE(dir.Exists("UpdateJournal.xml"));
    EXPECT_FALSE(dir.Exists("UpdateInfo.xml"));
    EXPECT_FALSE(dir.Exists("gone.txtbackup"));
    EXPECT_NE(dir.ReadFile(RefitterLog::FileName()).find("Recovered: rolled forward to version 4.0.1.0."),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Refitter, RefitterKilled, ::testing::Values(2, 4, 6, 8, 9));

} // namespace
