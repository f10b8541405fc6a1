/*
 * Checks that Config fills its fields from the running program and its version text, and that the
 * version number is packed from that text.
 */
#include "core/Config.h"

#include "VersionInfo.h"
#include "core/ProgramDir.h"
#include "tests/support/RecordingUserNotify.h"
#include "tests/support/TempProgramDir.h"

#include <gtest/gtest.h>

namespace {

TEST(Config, ModuleInfoComesFromTheProgramAndItsVersion)
{
    TempProgramDir dir;
    RecordingUserNotify notify;
    Config config;
    EXPECT_EQ(config.GetModuleInfo(), 0);
    EXPECT_EQ(config.versionText, VARENTA_PRODUCT_VERSION);
    EXPECT_EQ(config.versionText, "4, 0, 0, 0");
    EXPECT_EQ(config.versionNumber, 0x0400);
    EXPECT_EQ(config.specialBuild, VARENTA_SPECIAL_BUILD);
    EXPECT_EQ(config.executableName, "varenta_core_tests");
    EXPECT_EQ(config.programDirectory, dir.Path());
    EXPECT_TRUE(notify.Messages().empty());
}

TEST(Config, VersionNumberTakesTheLowBytesOfTheFirstTwoNumbers)
{
    // The first number goes into the high byte and the second into the low byte: 1 and 60 give
    // 0x013C. Of 300, which is 0x012C, only 0x2C is kept. A missing or malformed number counts as
    // 0.
    struct Case
    {
        const char* text;
        uint16_t number;
    } cases[] = {
        {"1, 60, 3, 0", 0x013C},
        {"3, 12, 6, 6", 0x030C},
        {"300, 2", 0x2C02},
        {"7", 0x0700},
        {"", 0},
        {"2O, 1", 0x0001}, // each number read whole
        {"4, 1x, 2", 0x0400},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Config::VersionNumber(c.text), c.number) << c.text;
}

} // namespace
