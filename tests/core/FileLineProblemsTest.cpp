// The numbers of files a person writes: read whole and without groups, and the refusals
// that name the file, the line and the field.
#include "core/text/FileLineProblems.h"
#include "core/text/TypedNumber.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

// Two layers read the same way: PlainWhole and PlainDecimal answer nullopt for text they refuse,
// while the FieldProblem calls answer with the reason in words, empty when the number was read,
// and hand the number out through the last argument.
TEST(FileNumbers, AreReadWholeAndWithoutGroups)
{
    EXPECT_EQ(PlainWhole(" 300 "), 300);
    EXPECT_EQ(PlainWhole("-20"), -20);
    EXPECT_EQ(PlainWhole("1,000"), std::nullopt);
    // The last two characters are capital letters O, not zeros; the leading 6 must not be taken as
    // the number.
    EXPECT_EQ(PlainWhole("6OO"), std::nullopt);
    EXPECT_EQ(PlainDecimal("44.20"), 44.2);
    EXPECT_EQ(PlainDecimal("1,500"), std::nullopt);
    EXPECT_EQ(PlainDecimal("1e3"), std::nullopt);
    EXPECT_EQ(PlainDecimal("nan"), std::nullopt);
    // Blanks around a number are dropped, but a no-break space is not such a blank. The literal is
    // split because a hex escape takes every hex digit that follows: unsplit, the 12 would become
    // part of the escape.
    EXPECT_EQ(PlainDecimal("\xC2\xA0" "12"), std::nullopt);

    const struct
    {
        std::string text;
        std::string why; // empty: read
        // A refused field must leave 0 here, the value the loop starts from.
        int64_t value;
    } wholes[] = {
        {"7", "", 7},
        {" 1 ", "", 1},
        {"", "empty", 0},
        {" \t", "empty", 0},
        {"2O", "\"2O\" is not a whole number", 0},
        {"1e3", "\"1e3\" is not a whole number", 0},
        {"0,500", "\"0,500\" is not a whole number", 0},
        {"1,000", "\"1,000\" is not a whole number", 0},
        {"\xC2\xA0" "300", "\"<no-break space>300\" is not a whole number", 0},
        {"0", "\"0\" is not from 1 to 10", 0},
        {"11", "\"11\" is not from 1 to 10", 0},
        {"99999999999999999999", "\"99999999999999999999\" is not from 1 to 10", 0},
        {std::string(40, '9') + "x", "\"" + std::string(30, '9') + "...\" is not a whole number", 0},
    };
    // Form is judged before range: twenty nines do not fit an int64_t, yet they are digits, so the
    // refusal names the range 1 to 10. Forty nines and an x fail on form, and the quoted text is
    // cut to 30 characters plus dots.
    for (const auto& c : wholes) {
        SCOPED_TRACE(c.text);
        int64_t value = 0;
        EXPECT_EQ(WholeFieldProblem(c.text, 1, 10, value), c.why);
        EXPECT_EQ(value, c.value);
    }
    // The limits span every finite double, so the refusal of "inf" comes from its spelling and not
    // from the range.
    double value = 0;
    EXPECT_EQ(DecimalFieldProblem("inf", std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max(), value),
              "\"inf\" is not a number");
    EXPECT_EQ(DecimalFieldProblem("-1", 0, 5, value), "\"-1\" is not from 0 to 5");
    EXPECT_EQ(DecimalFieldProblem(" 2.5", 0, 5, value), "");
    EXPECT_EQ(value, 2.5);
}

TEST(FileLineProblems, NameTheFileTheLineAndTheFieldAndCountWhatTheyDoNotName)
{
    FileLineProblems problems("corp.txt");
    EXPECT_TRUE(problems.Empty());
    problems.Add(1, "New Shr", "\"2O\" is not a whole number");
    problems.Add(3, "", "5 fields");
    EXPECT_EQ(problems.Text("Wrong Format!"),
              "Wrong Format!\ncorp.txt, line 1, New Shr: \"2O\" is not a whole number\ncorp.txt, line 3: 5 fields");
    for (size_t line = 4; line < 16; ++line)
        problems.Add(line, "Orig Shr", "empty");
    EXPECT_EQ(problems.Count(), 14u);
    const std::string text = problems.Text("Heading");
    EXPECT_NE(text.find("corp.txt, line 11, Orig Shr: empty\n... and 4 more"), std::string::npos) << text;
    EXPECT_EQ(text.find("line 12"), std::string::npos);
}

// A line's count of fields: a trailing separator or blanks add none.
TEST(FileLineProblems, FieldsOfALineAreCountedWithoutTrailingEmptyOnes)
{
    const struct
    {
        const char* line;
        // Empty fields count when a filled one follows, so ",b" has 2. A grouped number splits:
        // the 1,000 in the last row makes two fields, which gives 10 instead of 9.
        size_t fields;
    } cases[] = {
        {"a,b,c", 3}, {"a,b,c,", 3}, {"a,b,c, , \t", 3}, {"a,,c", 3}, {",b", 2}, {"", 0}, {" , ", 0}, {"a", 1},
        {"1,1,DSK02,AAPL,1,0,0,1,000,88.40", 10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FieldsOfLine(c.line, ','), c.fields) << c.line;
    EXPECT_EQ(FieldsOfLine("a|b|", '|'), 2u);
}

} // namespace
