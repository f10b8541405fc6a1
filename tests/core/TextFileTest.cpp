/*
 * Checks the reading of text files line by line as UTF-16, whatever encoding they are stored in.
 * The table of cases pairs raw bytes with the expected lines, and ReadAllLines drives the reader
 * over each of them. The other tests cover files that are missing, no plain files or too large:
 * such a reader is not open and already at its end, so a loop on IsEof stops without a read.
 */
#include "core/TextFile.h"

#include "tests/support/TempProgramDir.h"
#include "tests/support/TextBytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::u16string> ReadAllLines(const std::string& path)
{
    TextFileReader reader(path);
    std::vector<std::u16string> lines;
    char16_t line[TextFile::kLineSize];
    // An existing but empty file is not at its end before the first read, which is why it yields
    // one empty line. The same holds behind a final line end.
    while (!reader.IsEof()) {
        if (reader.ReadLine(line))
            lines.emplace_back(line);
    }
    return lines;
}

struct ReaderCase
{
    const char* name;
    std::string bytes;
    std::vector<std::u16string> lines;
};

std::u16string Repeat(char16_t c, size_t n)
{
    return std::u16string(n, c);
}

// UTF-8 is taken only after its full mark. With a broken one, EF BB 41 00 is read as little-endian
// pairs, giving U+BBEF and "A". A line holds up to 1023 characters, and of a longer one only the
// last part remains. In "Utf8AcrossBlocks" the mark and 1020 letters fill 1023 bytes, so the
// three-byte character starts at byte 1024 and runs over that boundary.
const ReaderCase kCases[] = {
    {"EmptyFile", "", {u""}},
    {"MarkOnly", "\xFF\xFE", {u""}},
    {"Utf8LineThenLineEnd", "\xEF\xBB\xBF" "a=b\r\n", {u"a=b", u""}},
    {"BrokenUtf8MarkIsUtf16Le", std::string("\xEF\xBB\x41\x00", 4), {u"\xBBEF" u"A"}},
    {"Utf8FourByteSequence", "\xEF\xBB\xBF\xF0\x9F\x98\x80", {u"\xFFFD\xFFFD\xFFFD\xFFFD"}},
    {"Utf8TwoAndThreeBytes", "\xEF\xBB\xBF\xC3\xA9\xE4\xB8\xAD", {u"\u00E9\u4E2D"}},
    {"Utf16BigEndian", Utf16BeBytes(u"ab\ncd"), {u"ab", u"cd"}},
    {"Utf16LittleEndianWithoutMark", Utf16LeBytes(u"ab\r\ncd", false), {u"ab", u"cd"}},
    {"SurrogatesPassThrough", Utf16LeBytes(u"\xD83D\xDE00"), {u"\xD83D\xDE00"}},
    {"CrAlone", Utf16LeBytes(u"a\rb"), {u"a", u"b"}},
    {"LfCrGivesAnEmptyLine", Utf16LeBytes(u"a\n\rb"), {u"a", u"", u"b"}},
    {"CrLfCrLfGivesAnEmptyLine", Utf16LeBytes(u"a\r\n\r\nb"), {u"a", u"", u"b"}},
    {"OddLastByteIsDropped", Utf16LeBytes(u"ab") + "c", {u"ab"}},
    {"LongLineKeepsItsLastPart", Utf16LeBytes(Repeat(u'x', 1023) + u"1234567\nz"), {u"1234567", u"z"}},
    {"LineOfLimitIsKept", Utf16LeBytes(Repeat(u'y', 1023)), {Repeat(u'y', 1023)}},
    {"LinesRunAcrossBlocks", Utf16LeBytes(Repeat(u'a', 700) + u"\r\n" + Repeat(u'b', 600) + u"\nend"),
     {Repeat(u'a', 700), Repeat(u'b', 600), u"end"}},
    {"Utf8AcrossBlocks", "\xEF\xBB\xBF" + std::string(1020, 'c') + "\xE4\xB8\xAD\xC3\xA9\n",
     {Repeat(u'c', 1020) + u"\u4E2D\u00E9", u""}},
};

// Lets GoogleTest show a failing case by its name instead of dumping the bytes of the struct.
void PrintTo(const ReaderCase& c, std::ostream* os)
{
    *os << c.name;
}

class TextFileReaderCases : public ::testing::TestWithParam<ReaderCase>
{
};

TEST_P(TextFileReaderCases, GivesTheLines)
{
    TempProgramDir dir;
    dir.WriteFile("t.txt", GetParam().bytes);
    EXPECT_EQ(ReadAllLines(dir.File("t.txt")), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Encodings, TextFileReaderCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextFileReader, AMissingFileIsNotOpenAndAtItsEnd)
{
    TempProgramDir dir;
    TextFileReader reader(dir.File("missing.txt"));
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_TRUE(reader.IsEof());
    char16_t line[TextFile::kLineSize] = u"kept";
    EXPECT_FALSE(reader.ReadLine(line));
    // A failed read leaves the caller's buffer as it was.
    EXPECT_EQ(std::u16string(line), u"kept");
}

// Only plain files of a bounded size are read: a pipe or a link to a device would hold
// the reader (and the program's start) for ever.
TEST(TextFileReader, RefusesWhatIsNoPlainFileOrTooLarge)
{
    TempProgramDir dir;
    ASSERT_EQ(mkfifo(dir.File("pipe.lng").c_str(), 0600), 0);
    // The link is judged by its target, a device that would deliver bytes without end.
    ASSERT_EQ(symlink("/dev/zero", dir.File("zero.lng").c_str()), 0);
    dir.WriteFile("folder/.keep", "");
    dir.WriteFile("large.lng", "");
    // One byte above the limit is enough, and the sparse file takes up hardly any disk space.
    std::filesystem::resize_file(dir.File("large.lng"), TextFile::kMaxFileBytes + 1); // sparse
    const std::string small = Utf16LeBytes(u"ok = yes\r\nno = no\r\n");
    dir.WriteFile("small.lng", small);
    const std::string smallTooLarge = "file of " + std::to_string(small.size()) + " bytes, more than the "
                                      + std::to_string(small.size() - 1) + " allowed";
    const struct
    {
        const char* name;
        size_t maxBytes;
        std::string error;
    } cases[] = {
        {"pipe.lng", TextFile::kMaxFileBytes, "not a plain file"},
        {"zero.lng", TextFile::kMaxFileBytes, "not a plain file"},
        {"folder", TextFile::kMaxFileBytes, "not a plain file"},
        {"large.lng", TextFile::kMaxFileBytes, "more than the 16777216 allowed"},
        {"small.lng", small.size() - 1, smallTooLarge},
    };
    for (const auto& c : cases) {
        TextFileReader reader(dir.File(c.name), c.maxBytes);
        EXPECT_FALSE(reader.IsOpen()) << c.name;
        EXPECT_TRUE(reader.IsEof()) << c.name;
        EXPECT_NE(reader.OpenError().find(c.error), std::string::npos) << c.name << ": " << reader.OpenError();
    }
    // The limit is inclusive: the file refused at size - 1 opens when exactly its size is allowed.
    TextFileReader fits(dir.File("small.lng"), small.size());
    char16_t line[TextFile::kLineSize];
    ASSERT_TRUE(fits.ReadLine(line));
    EXPECT_EQ(std::u16string(line), u"ok = yes");
    ASSERT_TRUE(fits.ReadLine(line));
    EXPECT_EQ(std::u16string(line), u"no = no");
}

TEST(TextFileReader, AfterTheEndEveryReadFails)
{
    TempProgramDir dir;
    dir.WriteFile("t.txt", Utf16LeBytes(u"one"));
    TextFileReader reader(dir.File("t.txt"));
    char16_t line[TextFile::kLineSize];
    ASSERT_TRUE(reader.ReadLine(line));
    // The last line has no line end, so reading it already reaches the end of the file.
    EXPECT_TRUE(reader.IsEof());
    EXPECT_FALSE(reader.ReadLine(line));
    reader.Close();
    EXPECT_FALSE(reader.IsOpen());
}

} // namespace
