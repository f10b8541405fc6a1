#include "tools/testserver/SeedFile.h"

#include <gtest/gtest.h>

namespace {

using testserver::Seed;

TEST(SeedFile, TheDemoSeedNamesAFirmATraderAndAManager)
{
    Seed seed;
    std::string error;
    ASSERT_TRUE(testserver::LoadSeedFile(VARENTA_DEMO_SEED, seed, error)) << error;
    EXPECT_EQ(seed.firm, "DEMO");
    ASSERT_NE(seed.FindUser("alice"), nullptr);
    EXPECT_EQ(seed.FindUser("alice")->Flags() & 0x30, 0u);
    ASSERT_NE(seed.FindUser("mark"), nullptr);
    EXPECT_EQ(seed.FindUser("mark")->Flags() & 0x30, 0x10u);
    EXPECT_EQ(seed.FindUser("mark")->name, "Mark Mills");
}

TEST(SeedFile, SaysWhichLineCannotBeUsed)
{
    struct Case
    {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"firm A\nuser bob pw chief 1 1\n", "line 2: role must be trader, manager or admin"},
        {"firm A\nuser bob pw trader\n", "line 2: user needs login, password, role, id and branch"},
        {"# no firm\nuser bob pw trader 1 1\n", "the seed names no firm"},
        {"firm A\n", "the seed names no user"},
        {"firm A\nbranch 1\n", "line 2: branch needs id, short name, open|close|deleted, limit, person and address"},
        {"firm A\nbranches 1\n", "line 2: unknown keyword \"branches\""},
    };
    for (const Case& c : cases) {
        Seed seed;
        std::string error;
        EXPECT_FALSE(testserver::ParseSeed(c.text, seed, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

} // namespace
