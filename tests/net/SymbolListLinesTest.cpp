// Splitting and checking a downloaded list body.
#include "net/SymbolListLines.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase
{
    const char* name;
    QByteArray body;
    qint64 maxBytes;
    int maxLineLength;
    QStringList lines;
    QString error;
};

class SymbolListLinesSplit : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(SymbolListLinesSplit, GivesTheLinesOrTheReason)
{
    const SplitCase& c = GetParam();
    const SymbolListLines outcome = SymbolListLines::Split(c.body, c.maxBytes, c.maxLineLength);
    EXPECT_EQ(outcome.lines, c.lines);
    EXPECT_EQ(outcome.error, c.error);
}

const QByteArray kNul("ab\ncd\0e\n", 8);

INSTANTIATE_TEST_SUITE_P(
    Bodies, SymbolListLinesSplit,
    ::testing::Values(
        SplitCase{"Empty", "", 100, 10, {}, {}},
        SplitCase{"CrLfAndLf", "Symbol|Name\r\nABCD|x\nEFGH|y\r\n", 100, 20, {"Symbol|Name", "ABCD|x", "EFGH|y"}, {}},
        SplitCase{"LastLineWithoutEnd", "a\nb", 100, 10, {"a", "b"}, {}},
        SplitCase{"BlankLinesKept", "\n\r\nx\n", 100, 10, {"", "", "x"}, {}},
        SplitCase{"HighBytesKept", "\xe9t\xe9\n", 100, 10, {QString::fromLatin1("\xe9t\xe9")}, {}},
        SplitCase{"LineAtTheLimit", "abcd\r\nabc\n", 100, 4, {"abcd", "abc"}, {}},
        SplitCase{"LineOverTheLimit", "abcd\nabcde\nx\n", 100, 4, {}, "Line 2 of the list is longer than 4 characters"},
        SplitCase{"LastLineOverTheLimit", "ab\nabcde", 100, 4, {}, "Line 2 of the list is longer than 4 characters"},
        SplitCase{"BodyAtTheCap", "0123456789", 10, 10, {"0123456789"}, {}},
        SplitCase{"BodyOverTheCap", "0123456789\n", 10, 20, {}, "The list is larger than 10 bytes"},
        SplitCase{"NulByte", kNul, 100, 10, {}, "The list is not a text file (a NUL byte at offset 5)"}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return info.param.name; });

} // namespace
