/*
 * Checks the version arithmetic: ordering two texts, packing a version into one integer, and the
 * manifest name built from it. The running version is written with commas and goes through
 * RunningVersionText before it is compared.
 */
#include "client/update/UpdateVersion.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(UpdateVersion, CompareAgainstTheRunningVersion)
{
    const std::string running = RunningVersionText("3, 12, 6, 6");
    struct Case
    {
        const char* manifest;
        int expected;
    } cases[] = {
        {"3.12.6.7", 1}, {"3.12.6.6", 0}, {"3.9.9.9", -1}, {"4.0.0.0", 1},
        {"3.12.6.60", 1}, {" 3 . 12.6.6 ", 0}, {"", -1}, {"x", -1}, {"3.12.6.7a", -1},
        {"99999999999999999999999.0", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareVersions(c.manifest, running), c.expected) << c.manifest;
}

TEST(UpdateVersion, MissingComponentsReadAsZero)
{
    EXPECT_EQ(CompareVersions("3.12.6", "3.12.6.0"), 0);
    EXPECT_EQ(CompareVersions("3.12", "3.12.0.0"), 0);
    EXPECT_EQ(CompareVersions("3.12.6.0.1", "3.12.6"), 1);
    EXPECT_EQ(CompareVersions("", ""), 0);
    EXPECT_EQ(CompareVersions("", "0.0.0.0"), 0); // the empty version is never newer
}

TEST(UpdateVersion, PackAndUnpack)
{
    struct Case
    {
        const char* text;
        std::optional<int> packed;
    } cases[] = {
        {"3.12.6.6", 15462}, {"3.11.8.0", 15232}, {"4.0.0.0", 16384}, {"3, 12, 6, 6", std::nullopt},
        {"3. 12. 6. 6", 15462}, {"3.12.6", 15456}, {"15.15.15.15", 65535},
        {"1.60.3.0", std::nullopt}, {"3.16.0.0", std::nullopt}, {"1.2.3.4.5", std::nullopt},
        {"", std::nullopt}, {"a.b", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PackVersion(c.text), c.packed) << c.text;

    EXPECT_EQ(UnpackVersion(15460), (std::array<int, 4>{3, 12, 6, 4}));
    EXPECT_EQ(VersionedManifestName(15460), "UpdateInfo.3.12.6.4.xml");
    EXPECT_EQ(VersionedManifestName(15461), "UpdateInfo.3.12.6.5.xml");
    EXPECT_EQ(PackVersion("3.12.6.4"), 15460);
}

} // namespace
