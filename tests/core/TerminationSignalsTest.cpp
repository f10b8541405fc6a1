// A program ended from outside (a `kill`, a closed terminal, the desktop logging out,
// Ctrl+C) with journal records still waiting for their deferred save.
#include "core/TerminationSignals.h"

#include "core/DBLogHelper.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempProgramDir.h"

#include <QCoreApplication>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

int RecordsOnDisk(const std::string& path)
{
    pugi::xml_document document;
    if (!document.load_file(path.c_str()))
        return -1;
    const auto records = document.document_element().child("OrderActives").children("OrderActive");
    return static_cast<int>(std::distance(records.begin(), records.end()));
}

// The child journals 25 records in one second (20 written, 5 waiting), then runs its
// event loop until the signal ends it, and writes what waits as the program does at exit.
TEST(TerminationSignals, ASignalledProgramEndsWithEveryRecordInItsJournal)
{
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        ScopedTimeZone zone{"UTC0"};
        FakeClock clock{kTestNow};
        TempProgramDir dir;
        dir.WriteFile("Log/.keep", "");
        const std::string file = dir.File("Log/LogOrderActive20260305.xml");
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            int argc = 1;
            char name[] = "journal";
            char* argv[] = {name, nullptr};
            QCoreApplication application(argc, argv);
            DBLogHelper journal;
            journal.Open(dir.Path());
            for (int id = 1; id <= 25; ++id) {
                OrderActiveEntry entry;
                entry.orderId = id;
                journal.Append(entry);
            }
            const TerminationSignals signals([](int received) { QCoreApplication::exit(received); });
            const char go = 1;
            if (!signals.Installed() || ::write(ready[1], &go, 1) != 1)
                ::_exit(100);
            const int code = QCoreApplication::exec();
            ::_exit(journal.WritePending() ? code : 101);
        }
        ::close(ready[1]);
        char go = 0;
        ASSERT_EQ(::read(ready[0], &go, 1), 1);
        ::close(ready[0]);
        EXPECT_EQ(RecordsOnDisk(file), 20) << "five records wait";
        ASSERT_EQ(::kill(child, signal), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WEXITSTATUS(status), signal);
        EXPECT_EQ(RecordsOnDisk(file), 25);
    }
}

void Before(int) {}

// A write to a pipe whose reader is gone (a `| tee` that went with the terminal) fails;
// it does not end the program, also once the handlers went (a socket written to as the
// program ends): SIGPIPE stays ignored, as Qt's sockets leave it.
TEST(TerminationSignals, AWriteToAPipeWithoutReaderFailsWithoutEndingTheProgram)
{
    int argc = 1;
    char name[] = "pipe";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    const auto previous = std::signal(SIGPIPE, &Before);
    const auto writeToAPipeWithoutReader = [] {
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        ::close(ends[0]);
        const char byte = 0;
        EXPECT_EQ(::write(ends[1], &byte, 1), -1);
        EXPECT_EQ(errno, EPIPE);
        ::close(ends[1]);
    };
    {
        const TerminationSignals signals([](int) {});
        ASSERT_TRUE(signals.Installed());
        writeToAPipeWithoutReader();
    }
    writeToAPipeWithoutReader();
    EXPECT_EQ(std::signal(SIGPIPE, previous), SIG_IGN);
}

} // namespace
