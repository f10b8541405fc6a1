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
    // The file has exactly 19 bytes, so a file as large as the cap is still read.
    EXPECT_TRUE(ReadRegularFile(dir.File("a.txt"), 19, bytes, &error));
    EXPECT_EQ(bytes, "one\r\n\r\ntwo\nthree\r\r\n");
    std::vector<std::string> lines;
    EXPECT_TRUE(ReadRegularFileLines(dir.File("a.txt"), 19, lines, &error));
    // All carriage returns before a line end go, both of them after "three". An empty line stays,
    // and the last line end starts no further line.
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "", "two", "three"}));
    dir.WriteFile("b.txt", "no end");
    EXPECT_TRUE(ReadRegularFileLines(dir.File("b.txt"), 100, lines, &error));
    // The lines of the earlier read are replaced, and a last line without a line end counts too.
    EXPECT_EQ(lines, std::vector<std::string>{"no end"});
}

// A spreadsheet's "CSV UTF-8" starts with a byte-order mark: a text file a person may
// write is read without it, a file of bytes with it.
TEST(RegularFile, ATextFileIsReadWithoutItsByteOrderMark)
{
    const std::string mark = "\xEF\xBB\xBF";
    EXPECT_EQ(WithoutByteOrderMark(mark + "DSK02,AAPL"), "DSK02,AAPL");
    EXPECT_EQ(WithoutByteOrderMark(mark + mark + "x"), mark + "x"); // one mark only
    EXPECT_EQ(WithoutByteOrderMark(mark), "");
    // Two of the mark's three bytes are no mark and stay.
    EXPECT_EQ(WithoutByteOrderMark("\xEF\xBB"), "\xEF\xBB");
    EXPECT_EQ(WithoutByteOrderMark("a" + mark), "a" + mark);
    TempProgramDir dir;
    dir.WriteFile("bom.txt", mark + "one\r\n" + mark + "two\n");
    std::string bytes, error;
    EXPECT_TRUE(ReadRegularFile(dir.File("bom.txt"), 100, bytes, &error));
    EXPECT_EQ(bytes, mark + "one\r\n" + mark + "two\n");
    EXPECT_TRUE(ReadRegularTextFile(dir.File("bom.txt"), 100, bytes, &error));
    EXPECT_EQ(bytes, "one\r\n" + mark + "two\n");
    std::vector<std::string> lines;
    EXPECT_TRUE(ReadRegularFileLines(dir.File("bom.txt"), 100, lines, &error));
    // Only the start of the file is looked at, so a mark at the start of a later line stays in
    // that line.
    EXPECT_EQ(lines, (std::vector<std::string>{"one", mark + "two"}));
}

TEST(RegularFile, RefusesWhatIsNoPlainFileOrTooLargeAndSaysWhy)
{
    TempProgramDir dir;
    dir.WriteFile("big.txt", std::string(20, 'x'));
    // A plain open of a pipe for reading waits for a writer, and there is none here, so a blocking
    // read would hang the test.
    ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);
    // The link leads to a device that never ends and so has no size to hold against the cap.
    ASSERT_EQ(::symlink("/dev/zero", dir.File("zero").c_str()), 0);
    // A missing file fails with an empty error text, which lets a caller tell it from a file that
    // was refused.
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
        // The old content shows that a failed read empties the caller's bytes instead of leaving
        // them.
        std::string bytes = "left", error;
        EXPECT_FALSE(ReadRegularFile(dir.File(c.name), 19, bytes, &error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_TRUE(bytes.empty()) << c.name;
    }
}

} // namespace
