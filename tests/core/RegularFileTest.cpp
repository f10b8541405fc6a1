// Whole files of the user read without blocking on a pipe and within a byte cap.
#include "core/RegularFile.h"

#include "tests/support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(RegularFile, ReadsAPlainFileWithinItsCapIntoBytesOrLines)
{
    TempProgramDir dir;
    dir.WriteFile("a.txt", "one\r\n\r\ntwo\nthree\r\r\n");
    std::string bytes, error;
    EXPECT_TRUE(ReadRegularFile(dir.File("a.txt"), 19, bytes, &error));
    EXPECT_EQ(bytes, "one\r\n\r\ntwo\nthree\r\r\n");
    std::vector<std::string> lines;
    EXPECT_TRUE(ReadRegularFileLines(dir.File("a.txt"), 19, lines, &error));
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "", "two", "three"}));
    dir.WriteFile("b.txt", "no end");
    EXPECT_TRUE(ReadRegularFileLines(dir.File("b.txt"), 100, lines, &error));
    EXPECT_EQ(lines, std::vector<std::string>{"no end"});
}

TEST(RegularFile, RefusesWhatIsNoPlainFileOrTooLargeAndSaysWhy)
{
    TempProgramDir dir;
    dir.WriteFile("big.txt", std::string(20, 'x'));
    ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", dir.File("zero").c_str()), 0);
    const struct
    {
        const char* name;
        const char* error;
    } cases[] = {
        {"missing", ""},
        {"pipe", "not a plain file"},
        {"zero", "not a plain file"},
        {"", "not a plain file"}, // the folder itself
        {"big.txt", "file of 20 bytes, more than the 19 allowed"},
    };
    for (const auto& c : cases) {
        std::string bytes = "left", error;
        EXPECT_FALSE(ReadRegularFile(dir.File(c.name), 19, bytes, &error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_TRUE(bytes.empty()) << c.name;
    }
}

} // namespace
