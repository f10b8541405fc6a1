/*
 * Runs tables of texts through the parsers for typed whole numbers, decimals and fractions, and
 * tables of doubles through the writer that turns them into text. A parser hands back an optional,
 * so a refused text is told apart from a typed 0. The writer and the decimal parser are checked as
 * a pair: what DecimalText writes goes back through TypedDecimal, so a change of format in one has
 * to be matched in the other. The last test covers sums, whose result must not show the noise of
 * binary arithmetic.
 */
#include "core/text/TypedNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace {

struct WholeCase
{
    const char* text;
    std::optional<int64_t> value;
};

TEST(TypedNumber, WholeNumbersReadFromTheWholeText)
{
    // Commas count only as complete thousands groups: "12,345,678" has a first group of two digits
    // and then groups of three, while "1,00" and "1000,000" break that pattern and are refused
    // instead of being read without their commas. 9223372036854775807 is the largest int64_t; one
    // more has to be refused, not wrapped or clamped.
    const WholeCase cases[] = {
        {"1000", 1000},
        {" 300\t", 300},
        {"+5", 5},
        {"-12", -12},
        {"1,000", 1000},
        {"12,345,678", 12345678},
        {"99999999999", 99999999999},
        {"9223372036854775807", INT64_MAX},
        {"9223372036854775808", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"12abc", std::nullopt},
        {"abc", std::nullopt},
        {"2 000", std::nullopt},
        {"1e3", std::nullopt},
        {"1.0", std::nullopt},
        {"1,00", std::nullopt},
        {"1,0000", std::nullopt},
        {",100", std::nullopt},
        {"100,", std::nullopt},
        {"1000,000", std::nullopt},
        {"--5", std::nullopt},
        {"+", std::nullopt},
        {"0x10", std::nullopt},
        // A first group with a leading 0 is a decimal comma, not a thousands group.
        {"0", 0},
        {"007", 7},
        {"0,500", std::nullopt},
        {"0,001", std::nullopt},
        {"01,000", std::nullopt},
        {"-0,500", std::nullopt},
        {"0,500,000", std::nullopt},
    };
    for (const WholeCase& c : cases)
        EXPECT_EQ(TypedWhole(c.text), c.value) << '"' << c.text << '"';
}

struct DecimalCase
{
    const char* text;
    std::optional<double> value;
};

TEST(TypedNumber, DecimalsReadFromTheWholeText)
{
    // Digits on one side of the point are enough, so ".5" and "5." read, but "." alone does not.
    // Group commas belong before the point: "1,234.50" is 1234.5 and "1.2,3" is refused.
    const DecimalCase cases[] = {
        {"100", 100.0},
        {"121.44", 121.44},
        {" .5 ", 0.5},
        {"5.", 5.0},
        {"-0.003", -0.003},
        {"1,234.50", 1234.5},
        {"", std::nullopt},
        {".", std::nullopt},
        {"12.3.4", std::nullopt},
        {"12.3abc", std::nullopt},
        {"1e3", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1 234.5", std::nullopt},
        {"1,23.5", std::nullopt},
        {"1.2,3", std::nullopt},
        {"0.5", 0.5},
        {"0", 0.0},
        {"12,345,678.5", 12345678.5},
        {"0,500", std::nullopt},
        {"0,001", std::nullopt},
        {"01,000.5", std::nullopt},
        {"0,500.25", std::nullopt},
    };
    // The comparison is exact, with no tolerance, so the parser has to arrive at the same double
    // as the compiler does for the literal.
    for (const DecimalCase& c : cases)
        EXPECT_EQ(TypedDecimal(c.text), c.value) << '"' << c.text << '"';
}

TEST(TypedNumber, FractionsReadFromTheWholeText)
{
    // " 12 3/8 " is 12 + 3/8 = 12.375. Outer blanks are dropped, but exactly one space may stand
    // between the whole part and the fraction. A zero above or below the stroke is refused, and so
    // is a text without a fraction.
    const DecimalCase cases[] = {
        {"141 1/2", 141.5}, {" 12 3/8 ", 12.375}, {"3/8", 0.375},       {"141 1/2x", std::nullopt},
        {"1/0", std::nullopt}, {"0/4", std::nullopt}, {"-1/2", std::nullopt}, {"1 1/2 3", std::nullopt},
        {"1  1/2", std::nullopt}, {"1/2/3", std::nullopt}, {"1,000 1/2", std::nullopt}, {"141.5", std::nullopt},
        {"", std::nullopt},
    };
    for (const DecimalCase& c : cases)
        EXPECT_EQ(TypedFraction(c.text), c.value) << '"' << c.text << '"';
    // A mixed fraction needs its whole part.
    EXPECT_EQ(TypedMixedFraction(" 141 1/4 "), 141.25);
    // A whole part of 0 counts as given, which is what separates this from the bare "3/8" below.
    EXPECT_EQ(TypedMixedFraction("0 3/8"), 0.375);
    EXPECT_EQ(TypedMixedFraction("3/8"), std::nullopt);
    EXPECT_EQ(TypedMixedFraction(" 3/8 "), std::nullopt);
    EXPECT_EQ(TypedMixedFraction("141 1/4x"), std::nullopt);
}

struct WrittenCase
{
    double value;
    // 0 asks for digits that read back as the same double. A positive count rounds to that many
    // significant digits: 12345.678912345 at 10 becomes 12345.67891.
    int significant;
    const char* text;
};

TEST(TypedNumber, WrittenNumbersArePlainDecimalsThatReadBackEqual)
{
    // No row may come out with an exponent, because TypedDecimal refuses "1e3": 5e-05 is spelled
    // 0.00005 and 1e21 with its 21 zeros. Negative zero loses its sign and still compares equal
    // when read back.
    const WrittenCase cases[] = {
        {5e-05, 0, "0.00005"},
        {1234567, 0, "1234567"},
        {12345.67, 0, "12345.67"},
        {0.1234, 0, "0.1234"},
        {100.1234, 0, "100.1234"},
        {-0.003, 0, "-0.003"},
        {0, 0, "0"},
        {-0.0, 0, "0"},
        {1e21, 0, "1000000000000000000000"},
        {0.1 + 0.2, 0, "0.30000000000000004"},
        {0.1 + 0.2, 10, "0.3"},
        {12345.678912345, 10, "12345.67891"},
        {0.00009, 10, "0.00009"},
        // What the program writes into a box: the value, without a sum's noise.
        {std::nextafter(10.05, 0.0), 0, "10.049999999999999"},
        {std::nextafter(10.05, 0.0), kBoxDigits, "10.05"},
        {123456789.012345, kBoxDigits, "123456789.012345"},
    };
    for (const WrittenCase& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = DecimalText(c.value, c.significant);
        EXPECT_EQ(text, c.text);
        const std::optional<double> back = TypedDecimal(text);
        ASSERT_TRUE(back.has_value());
        // A rounded text is a different double, such as 0.1 + 0.2 written as "0.3", so equality is
        // asked just of the rows with 0.
        if (c.significant == 0) {
            EXPECT_EQ(*back, c.value);
        }
    }
    // Infinity and NaN have no decimal spelling; they give an empty text, which TypedDecimal
    // refuses in turn.
    EXPECT_EQ(DecimalText(std::numeric_limits<double>::infinity()), "");
    EXPECT_EQ(DecimalText(std::numeric_limits<double>::quiet_NaN()), "");
    // The largest and the smallest doubles are written whole, and read back.
    for (double value : {std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min()})
        EXPECT_EQ(TypedDecimal(DecimalText(value)), value);
}

struct SumCase
{
    double a;
    double b;
    const char* text; // the sum as the program writes it
};

TEST(TypedNumber, APriceStepKeepsTheDecimalsOfItsOperands)
{
    const SumCase cases[] = {
        {0.011, -0.01, "0.001"},   // the fine down arrow
        {10.05, -10.04, "0.01"},   // PRICE=PRICE-10.04
        {10.05, -10, "0.05"},      // BID-10
        {0.1, 0.2, "0.3"},
        {141.25, 0.125, "141.375"},
        {12, 0.00390625, "12.00390625"},
        {99.99, 0.01, "100"},
        {5, -5, "0"},
    };
    for (const SumCase& c : cases) {
        SCOPED_TRACE(c.text);
        // A plain 10.05 - 10.04 is not exactly 0.01 in binary. Both operands have two decimals, so
        // the sum is held to two and prints as "0.01"; 12 + 0.00390625 keeps eight.
        EXPECT_EQ(DecimalText(SumAtDecimals(c.a, c.b)), c.text);
    }
    EXPECT_EQ(DecimalPlaces(10.05), 2);
    EXPECT_EQ(DecimalPlaces(12), 0);
    // The double just below 10.05 is taken for 10.05 with noise, not for a number with fifteen
    // decimals.
    EXPECT_EQ(DecimalPlaces(std::nextafter(10.05, 0.0)), 2);
}

} // namespace
