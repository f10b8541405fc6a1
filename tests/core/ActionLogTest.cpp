/*
 * Runs the action log in temporary program directories with the clock set to a fixed moment, so
 * that both the file name and the text of each line are known in advance. A log is opened on a
 * directory, written to and closed, and the test then reads the day's file back. The cases cover a
 * closed log, a second open, a new day, cut messages, two writing threads, ownership of what root
 * creates, and places the log refuses to write to.
 */
#include "core/ActionLog.h"

#include "core/time/TimeHelper.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// The date set in SetUp and the one in the file name belong together: changing one without the
// other makes the tests look for the wrong file.
class ActionLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The server's wall clock reads 09:07:03 at this moment.
        GetMarketTimer().SetServerTime(kTestNow, 2026, 3, 5, 9, 7, 3);
    }

    ScopedTimeZone zone{"UTC0"};
    FakeClock clock{kTestNow};
    TempProgramDir dir;
    const std::string name = "Log/LogAction20260305.txt";
};

TEST_F(ActionLogTest, LinesCarryTheMarketClockAndEndWithBlankCrLf)
{
    ActionLog log;
    log.Open(dir.Path());
    EXPECT_EQ(log.Write(0, "Order %d sent to %s", 42, "ARCA"), 0);
    log.Write(1, "Version %s Client Init..", "1, 60, 3, 0");
    log.Close();
    EXPECT_EQ(dir.ReadFile(name),
              "03/05/26 09:07:03 , Order 42 sent to ARCA \r\n"
              "03/05/26 09:07:03 , Version 1, 60, 3, 0 Client Init.. \r\n");
}

TEST_F(ActionLogTest, AMissingLogFolderIsMadeAndTheFileOpenedAtOnce)
{
    ASSERT_FALSE(dir.Exists("Log"));
    ActionLog log;
    EXPECT_EQ(log.Open(dir.Path()), 1);
    EXPECT_TRUE(log.IsOpen());
    EXPECT_TRUE(dir.Exists(name));
}

// Started by root in a user's program directory: the folder and the day's file it makes
// are the user's, so that the user's next start can write them.
TEST_F(ActionLogTest, WhatRootCreatesBelongsToTheProgramDirectorysOwner)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to create files for another user";
    // User and group get different numbers, so that mixing them up would show. Changing the owner
    // takes root, hence the skip above.
    ASSERT_EQ(chown(dir.Path().c_str(), 4321, 4322), 0);
    ActionLog log;
    log.Open(dir.Path());
    log.Write(1, "started");
    log.Close();
    for (const std::string& made : {std::string("Log"), name}) {
        struct stat st{};
        ASSERT_EQ(stat(dir.File(made).c_str(), &st), 0) << made;
        EXPECT_EQ(st.st_uid, 4321u) << made;
        EXPECT_EQ(st.st_gid, 4322u) << made;
    }
}

TEST_F(ActionLogTest, AClosedLogDropsLinesAndCreatesNothing)
{
    ActionLog log;
    EXPECT_EQ(log.Write(1, "dropped"), 0);
    EXPECT_FALSE(dir.Exists("Log"));
}

TEST_F(ActionLogTest, OpeningTwiceKeepsTheFirstFile)
{
    ActionLog log;
    log.Open(dir.Path());
    log.Write(1, "first");
    // A day later, a second open that took effect would create the file of March 6. Both lines
    // have to land in the first one.
    clock.AdvanceSeconds(86400);
    log.Open(dir.Path());
    log.Write(1, "second");
    log.Close();
    EXPECT_FALSE(dir.Exists("Log/LogAction20260306.txt"));
    EXPECT_NE(dir.ReadFile(name).find("second"), std::string::npos);
}

TEST_F(ActionLogTest, ReopeningAppends)
{
    {
        // The block ends the first log's life without a Close, before the second log opens the
        // same file.
        ActionLog log;
        log.Open(dir.Path());
        log.Write(1, "one");
    }
    ActionLog log;
    log.Open(dir.Path());
    log.Write(1, "two");
    log.Close();
    const std::string text = dir.ReadFile(name);
    EXPECT_LT(text.find("one"), text.find("two"));
}

TEST_F(ActionLogTest, ALongMessageIsCutAndStillEndsItsLine)
{
    ActionLog log;
    log.Open(dir.Path());
    log.Write(1, "%s", std::string(5000, 'x').c_str());
    log.Close();
    const std::string text = dir.ReadFile(name);
    // The clock and separator take 20 characters and the line end 3, so 976 of the 5000 letters
    // remain: 20 + 976 + 3 = 999.
    EXPECT_EQ(text.size(), 999u);
    EXPECT_EQ(text.substr(text.size() - 3), " \r\n");
}

TEST_F(ActionLogTest, LinesOfTwoThreadsNeverInterleave)
{
    ActionLog log;
    log.Open(dir.Path());
    auto writer = [&log](char c) {
        for (int i = 0; i < 500; ++i)
            log.Write(0, "%s", std::string(200, c).c_str());
    };
    std::thread a(writer, 'a'), b(writer, 'b');
    a.join();
    b.join();
    log.Close();
    const std::string text = dir.ReadFile(name);
    size_t lines = 0;
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find("\r\n", start);
        // Has to end the test: with npos, end + 2 would wrap round to 1 and the loop would not
        // finish.
        ASSERT_NE(end, std::string::npos);
        // Skips the 20 characters of clock and separator. A body mixing both letters would mean
        // that two writes ran into each other.
        const std::string body = text.substr(start + 20, 200);
        EXPECT_TRUE(body == std::string(200, 'a') || body == std::string(200, 'b'));
        start = end + 2;
        ++lines;
    }
    EXPECT_EQ(lines, 1000u);
}

// The Log folder is shared by every user of the program folder: a Log that is a link or
// a file, and a day's file that is a link or a pipe, are never written (nor waited on),
// and the open says why, for the user.
TEST_F(ActionLogTest, ALogThatIsNoPlainFolderOrFileIsNotWrittenAndSaysWhy)
{
    struct Case
    {
        const char* name;
        // Sets up the obstacle in the program directory before the log is opened. The second
        // directory plays the other user's place that a link may lead to.
        std::function<void(const TempProgramDir& dir, const TempProgramDir& outside)> plant;
        std::string why;
    };
    const std::vector<Case> cases = {
        {"Log a link to another folder",
         [](const TempProgramDir& dir, const TempProgramDir& outside) {
             ASSERT_EQ(symlink(outside.Path().c_str(), dir.File("Log").c_str()), 0);
         },
         "Log is a link, not a plain folder"},
        {"Log a file", [](const TempProgramDir& dir, const TempProgramDir&) { dir.WriteFile("Log", "x"); },
         "Log is a file, not a plain folder"},
        {"the day's file a link to another user's file",
         [this](const TempProgramDir& dir, const TempProgramDir& outside) {
             // Writing a file inside Log makes a plain folder first, so that the day's file is the
             // one obstacle.
             dir.WriteFile("Log/.keep", "");
             ASSERT_EQ(symlink(outside.File("LogAction20260305.txt").c_str(), dir.File(name).c_str()), 0);
         },
         "LogAction20260305.txt (it is a link)"},
        {"the day's file a pipe",
         [this](const TempProgramDir& dir, const TempProgramDir&) {
             dir.WriteFile("Log/.keep", "");
             // Opening a pipe for writing normally waits for a reader, so a log that did so would
             // hang here.
             ASSERT_EQ(mkfifo(dir.File(name).c_str(), 0666), 0);
         },
         "LogAction20260305.txt (not a plain file)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramDir program;
        TempProgramDir outside;
        outside.WriteFile("LogAction20260305.txt", "another user's\n");
        c.plant(program, outside);
        ActionLog log;
        EXPECT_EQ(log.Open(program.Path()), 0);
        EXPECT_FALSE(log.IsOpen());
        EXPECT_NE(log.Problem().find(c.why), std::string::npos) << log.Problem();
        log.Write(1, "dropped");
        log.Close();
        EXPECT_EQ(outside.ReadFile("LogAction20260305.txt"), "another user's\n");
        // The count shows that no further file was created through the link either.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(outside.Path()), {}), 1);
    }
}

} // namespace
