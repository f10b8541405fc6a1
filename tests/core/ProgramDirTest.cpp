/*
 * Checks that a program path read from a link loses the " (deleted)" Linux puts at its end once
 * the running file is replaced, but keeps that text inside a folder name.
 */
#include "core/ProgramDir.h"

#include <gtest/gtest.h>

TEST(ProgramDir, TheProgramFileIsNamedAlsoAfterItWasReplaced)
{
    const struct
    {
        const char* link;
        const char* file;
    } cases[] = {
        {"/opt/varenta/Varenta", "/opt/varenta/Varenta"},
        {"/opt/varenta/Varenta (deleted)", "/opt/varenta/Varenta"},
        {"/opt/my (deleted) dir/Varenta", "/opt/my (deleted) dir/Varenta"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgramFileOfLink(c.link), c.file) << c.link;
    EXPECT_FALSE(ExecutablePath().empty());
    EXPECT_EQ(ExecutablePath().find(" (deleted)"), std::string::npos);
}
