// The account rename file: which lines become renames and how the others are named.
#include "records/backoffice/AccountRenameFile.h"

#include <gtest/gtest.h>

namespace {

TEST(AccountRenameFile, TakesTheGoodLinesAndNamesTheOthers)
{
    const AccountRenameList list = ReadAccountRenames("ALC02  \tx\tALC22 \tR22\r\n"
                                                      "\r\n"
                                                      "ALC03\tx\tALC33\n"
                                                      "ALC04\tx\tA-name-that-is-far-too-long-for-it\n"
                                                      "ALC05\tx\tALC55\tR55 with a much longer tail that runs past 49\n"
                                                      "one field only\n"
                                                      "ALC06\tx\t\tR6\n"
                                                      "ALC07\tx\tALC77\tRRNO4567\n"
                                                      "ALC08\tx\tALC88\tR8");
    ASSERT_EQ(list.entries.size(), 3u);
    const struct
    {
        const char *name, *newName, *newRrno;
    } expected[] = {{"ALC02", "ALC22", "R22"}, {"ALC03", "ALC33", ""}, {"ALC08", "ALC88", "R8"}};
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(list.entries[i].name, expected[i].name);
        EXPECT_EQ(list.entries[i].newName, expected[i].newName);
        EXPECT_EQ(list.entries[i].newRrno, expected[i].newRrno);
    }
    // The fifth line has 59 characters and a too wide rrno as well, but only its length is
    // reported.
    EXPECT_EQ(list.skipped, (std::vector<std::string>{
                                "line 4: name wider than 12 characters",
                                "line 5: over 49 characters",
                                "line 6: needs the name, a second field and the new name, separated by tabs",
                                "line 7: needs the name, a second field and the new name, separated by tabs",
                                "line 8: rrno wider than 7 characters",
                            }));
}

TEST(AccountRenameFile, ALineOf49CharactersIsTaken)
{
    // Six characters with the tabs, plus 43 blanks, make 49. The blank fourth field passes the
    // limit of 7 because its blanks do not count; one blank more makes 50 and the line is skipped.
    const std::string line = "A\tx\tB\t" + std::string(43, ' ');
    ASSERT_EQ(line.size(), 49u);
    EXPECT_EQ(ReadAccountRenames(line).entries.size(), 1u);
    EXPECT_EQ(ReadAccountRenames(line + " ").skipped.size(), 1u);
}

} // namespace
