/*
 * Reads the version block built into the running program and checks its fixed numbers and named
 * values, then checks that a module without one yields empty results.
 */
#include "core/CModuleVersion.h"

#include "VersionInfo.h"

#include <gtest/gtest.h>

namespace {

TEST(CModuleVersion, TheProgramsOwnBlockIsRead)
{
    CModuleVersion version;
    ASSERT_TRUE(version.Load());
    EXPECT_EQ(version.Fixed().signature, CModuleVersion::kSignature);
    // The high half holds the major version and the low half the minor one, so 4.0 is 4 << 16.
    EXPECT_EQ(version.Fixed().productVersionMS, 4u << 16);
    EXPECT_EQ(version.Fixed().productVersionLS, 0u);
    // Value names match without regard to case.
    EXPECT_EQ(version.GetValue("PRODUCTVERSION"), "4, 0, 0, 0");
    EXPECT_EQ(version.GetValue("ProductVersion"), VARENTA_PRODUCT_VERSION);
    EXPECT_EQ(version.GetValue("specialbuild"), VARENTA_SPECIAL_BUILD);
    EXPECT_EQ(version.GetValue("CompanyName"), "");
}

TEST(CModuleVersion, AModuleWithoutABlockGivesNothing)
{
    CModuleVersion version;
    EXPECT_EQ(version.GetValue("PRODUCTVERSION"), "");
    EXPECT_FALSE(version.Load("libTallyscope.so"));
    EXPECT_EQ(version.GetValue("PRODUCTVERSION"), "");
    EXPECT_EQ(version.Fixed().signature, 0u);
}

} // namespace
