#include "client/update/UnfinishedInstall.h"
#include "tests/support/TempProgramDir.h"
#include "tests/support/UnusableLocks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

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
                            + dir.File("Refitter.lock") + " cannot be used (" + c.why
                            + "). Ask the administrator of the program folder to remove it, then start the program "
                              "again to finish the update.");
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
    EXPECT_EQ(told, "The update could not be installed: the updater's lock file /x/Refitter.lock cannot be used "
                    "(Permission denied). Ask the administrator of the program folder to remove it, then start the "
                    "program again to finish the update.");
    EXPECT_EQ(std::getenv("VARENTA_UPDATE_NOT_FINISHED"), nullptr) << "not passed on";
}

} // namespace
