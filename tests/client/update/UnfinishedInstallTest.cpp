#include "client/update/UnfinishedInstall.h"
#include "tests/support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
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
    const bool handedOver = HandOverUnfinishedInstall(dir.Path(), [&](const QString& program, const QStringList& args) {
        EXPECT_TRUE(args.isEmpty());
        started.push_back(program);
        return c.startWorks;
    });
    unsetenv("VARENTA_UPDATE_RECOVERED");
    EXPECT_EQ(handedOver, c.handsOver) << c.title;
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
                                           HandOverCase{"no updater: the client starts", true, false, false, true, false},
                                           HandOverCase{"updater does not start", true, true, false, false, false}));

} // namespace
