/*
 * Checks the text helpers for numbers, prices, option codes, fonts, splitting and comparing,
 * mostly with tables of inputs and exact expected texts. The tables pin down rounding, the
 * treatment of zero and the inputs that are refused, which a caller sees as an empty text, a 0 or
 * false. The last tests switch the C locale, which is shared by the whole process, through a guard
 * object that puts it back at the end of the test. They skip where no fitting locale is installed.
 */
#include "core/text/strfuncs.h"

#include <gtest/gtest.h>

#include <clocale>
#include <initializer_list>
#include <cstdio>
#include <ctime>
#include <string>

namespace {

struct NumberText
{
    double value;
    const char* text;
};

// Tiny values count as zero and lose their sign: -0.0000005 gives "0", not "-0". The row with
// 5000000000 doesn't fit in 32 bits, so whole numbers can't be written by way of an int.
TEST(strfuncs, FormatNumberWritesWholeNumbersWithoutDecimals)
{
    const NumberText cases[] = {
        {0.0000005, "0"},      {-0.0000005, "0"},       {0, "0"},
        {-3.0, "-3"},          {2.5, "2.5"},            {1.0 / 3, "0.3333333333"},
        {5000000000.0, "5000000000"}, {2147483647.0, "2147483647"}, {-2147483648.0, "-2147483648"},
        {12.25, "12.25"},
    };
    for (const NumberText& c : cases)
        EXPECT_EQ(FormatNumber(c.value), c.text) << c.value;
}

// The digits are counted from the first one that isn't zero, so 1234567.891 just fits with its
// ten. 0.0000001 gives "0", where a plain "%g" would write 1e-07.
TEST(strfuncs, FormatNumberGAlwaysUsesTenSignificantDigits)
{
    const NumberText cases[] = {{3.0, "3"}, {0.0000001, "0"}, {1234567.891, "1234567.891"}, {1.0 / 3, "0.3333333333"}};
    for (const NumberText& c : cases)
        EXPECT_EQ(FormatNumberG(c.value), c.text) << c.value;
}

// What mode means depends on the function under test: FormatNumberGrouped and FormatFixed treat 0
// differently, and the -1 rows belong to the first alone.
struct GroupedCase
{
    double value;
    int mode;
    const char* text;
};

// A positive mode fixes the number of decimals (12 with 4 gives 12.0000), -1 writes just the
// decimals the value needs, and 0 writes a whole number bare but another with six decimals.
// Rounding comes before the grouping and the sign: 999.999 with 2 becomes 1,000.00 and gains a
// comma, and -0.001 becomes 0.00 without a minus.
TEST(strfuncs, FormatNumberGroupedByMode)
{
    const GroupedCase cases[] = {
        {1000000.5, 2, "1,000,000.50"},
        {1000, 2, "1,000.00"},
        {1234.5, -1, "1,234.5"},
        {-1234.5, 2, "-1,234.50"},
        {5.996, 2, "6.00"},
        {999.999, 2, "1,000.00"},
        {0.5, 2, "0.50"},
        {-0.5, 2, "-0.50"},
        {0, 2, "0.00"},
        {-0.001, 2, "0.00"},
        {0, -1, "0"},
        {1234, -1, "1,234"},
        {0.123456, -1, "0.123456"},
        {1234567.25, -1, "1,234,567.25"},
        {1234.5678, 4, "1,234.5678"},
        {12, 4, "12.0000"},
        {1000.5, 0, "1,000.500000"},
        {1000, 0, "1,000"},
    };
    for (const GroupedCase& c : cases)
        EXPECT_EQ(FormatNumberGrouped(c.value, c.mode), c.text) << c.value << " mode " << c.mode;
}

// Zero gives no text here, while FormatNumberGrouped writes it as "0" or "0.00". The row with 1001
// shows that zeros inside a group are kept: "1,001", not "1,1".
TEST(strfuncs, FormatIntGroupedLeavesZeroEmpty)
{
    const struct
    {
        int64_t value;
        const char* text;
    } cases[] = {
        {0, ""},           {999, "999"},          {1000, "1,000"},      {1001, "1,001"},
        {-1000, "-1,000"}, {1000000, "1,000,000"}, {-2147483647, "-2,147,483,647"},
        {5000000000, "5,000,000,000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatIntGrouped(c.value), c.text) << c.value;
}

// Here mode is the largest number of decimals, and 0 stands for six: 1.23456789 gives 1.234568.
// The value is rounded first and its zeros cut afterwards, so -0.0004 with 3 ends as "0" without a
// sign, while -0.0005 rounds away from zero to -0.001.
TEST(strfuncs, FormatFixedDropsTrailingZeros)
{
    const GroupedCase cases[] = {
        {2.50, 2, "2.5"}, {3.0, 0, "3"}, {1.23456789, 0, "1.234568"}, {12.5, 3, "12.5"}, {25, 3, "25"}, {-1.5, 4, "-1.5"},
        {-0.0001, 2, "0"}, {-0.0004, 3, "0"}, {-0.0005, 3, "-0.001"},
    };
    for (const GroupedCase& c : cases)
        EXPECT_EQ(FormatFixed(c.value, c.mode), c.text) << c.value << " decimals " << c.mode;
}

struct TextEdit
{
    const char* in;
    const char* out;
};

// Without a point the zeros belong to the number, so "100" must not shrink to "1". A point left
// with nothing behind it goes too: "2.000" gives "2".
TEST(strfuncs, TrimTrailingZerosOnlyAfterAPoint)
{
    const TextEdit cases[] = {{"100", "100"}, {"1.500", "1.5"}, {"2.000", "2"}, {"0.0", "0"}, {"1.05", "1.05"}, {"", ""}};
    for (const TextEdit& c : cases)
        EXPECT_EQ(TrimTrailingZeros(c.in), c.out) << c.in;
}

TEST(strfuncs, TrimSpacesRemovesWhiteSpaceAtBothEnds)
{
    const TextEdit cases[] = {{" \tAB C\r\n", "AB C"}, {"X", "X"}, {" \r\n ", ""}, {"", ""}};
    for (const TextEdit& c : cases)
        EXPECT_EQ(TrimSpaces(c.in), c.out) << c.in;
}

// A fraction is added to the whole part: "12 1/4" is 12 + 1/4 = 12.25. One wrong character makes
// the whole text 0 instead of the number in front of it, as with "140.2O", which ends in a letter
// O. A zero divisor also gives 0, and so do "nan" and "inf", which strtod would accept. A caller
// can't tell such a 0 from a written one.
TEST(strfuncs, ParsePriceTextReadsFractionsAndDecimals)
{
    const struct
    {
        const char* text;
        double value;
    } cases[] = {
        {"12 1/4", 12.25}, {"12 1/ 4", 0}, {"12.25", 12.25}, {"  7.5", 7.5}, {"-3", -3},
        {"abc", 0},        {"", 0},       {"1/2", 0},       {"12 1 /4", 0}, {"12 3/0", 0},
        {"1e-05", 0.00001}, {"12.25x", 0}, {"140.2O", 0},   {"nan", 0},     {"inf", 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(WrittenPriceValue(c.text), c.value) << c.text;
    EXPECT_TRUE(HasFraction("12 1/4"));
    EXPECT_FALSE(HasFraction("12.25"));
}

// True doesn't mean that there is a price, since the empty text passes. Trailing blanks count
// towards the length: ten digits pass, but the same ten with a blank behind them don't. "12."
// passes while ".5" doesn't, because a digit has to come first.
TEST(strfuncs, IsPriceTextAcceptsDecimalsAndFractions)
{
    const struct
    {
        const char* text;
        bool valid;
    } cases[] = {
        {"", true},        {"12", true},           {"12.5", true},   {"12.", true},    {"12 3/4", true},
        {"12.5 ", true},   {"1234567890", true},   {".5", false},    {"12,5", false},  {"12345678901", false},
        {"12 0/4", false}, {"12 3/", false},       {"12 3/0", false}, {"12 /4", false}, {"12.5.1", false},
        {"abc", false},    {"12 3", false},        {"12  3/4", false}, {"1234567890 ", false},
    };
    for (const auto& c : cases) {
        // The function may shorten its argument, so it gets a string of its own; the failure
        // message still shows the text from the table.
        std::string text = c.text;
        EXPECT_EQ(IsPriceText(text), c.valid) << '"' << c.text << '"';
    }
}

// The argument is changed although the name reads like a plain question. A text of blanks alone is
// cut to nothing and then passes as the empty text.
TEST(strfuncs, IsPriceTextCutsTrailingBlanksFromTheText)
{
    std::string text = "12 3/4   ";
    EXPECT_TRUE(IsPriceText(text));
    EXPECT_EQ(text, "12 3/4");
    text = "   ";
    EXPECT_TRUE(IsPriceText(text));
    EXPECT_EQ(text, "");
}

// An underscore counts as a letter. The empty text passes the letter test, as no character in it
// breaks the rule, but it has no plus.
TEST(strfuncs, LetterAndPlusTests)
{
    EXPECT_TRUE(IsLetterText("ABC_D"));
    EXPECT_TRUE(IsLetterText(""));
    EXPECT_FALSE(IsLetterText("AB1"));
    EXPECT_FALSE(IsLetterText("A B"));
    EXPECT_TRUE(HasPlusPrefix("+IBMAB"));
    EXPECT_FALSE(HasPlusPrefix("IBM"));
    EXPECT_FALSE(HasPlusPrefix(""));
}

// Mode works as two bits: 1 writes the difference, 2 the percentage, 3 both, and 0 no text, though
// the direction is still given. From 20 to 21.5 the difference is 1.5, and 1.5 / 20 is 7.5%. A
// base or current value of 0 counts as no price: direction 0 and no text. Equal prices also have
// direction 0, but their text is "0(0%)".
TEST(strfuncs, FormatChangeTextGivesDirectionAndText)
{
    const struct
    {
        double base, current;
        int mode;
        int direction;
        const char* text;
    } cases[] = {
        {20, 21.5, 3, 1, "1.5(7.5%)"},
        {20, 19.9, 3, -1, "-0.1(-0.5%)"},
        {20, 21.5, 1, 1, "1.5"},
        {20, 21.5, 2, 1, "7.5%"},
        {20, 21.5, 0, 1, ""},
        {10, 10.05, 3, 1, "0.05(0.5%)"},
        {20, 20, 3, 0, "0(0%)"},
        {0, 21.5, 3, 0, ""},
        {20, 0, 1, 0, ""},
    };
    for (const auto& c : cases) {
        const ChangeText change = FormatChangeText(c.base, c.current, c.mode);
        EXPECT_EQ(change.direction, c.direction) << c.base << " -> " << c.current;
        EXPECT_EQ(change.text, c.text) << c.base << " -> " << c.current << " mode " << c.mode;
    }
}

// The number is the most pieces to make, so 2 leaves "b:c" unsplit. Empty fields are kept, also
// one behind a last separator, and an empty text gives one empty piece, not an empty list. The
// pieces are views, so the text has to outlive them, as these literals do.
TEST(strfuncs, SplitInPlaceKeepsTheRestInTheLastPiece)
{
    using Pieces = std::vector<std::string_view>;
    EXPECT_EQ(SplitInPlace("a:b:c", ':', 2), (Pieces{"a", "b:c"}));
    EXPECT_EQ(SplitInPlace("a:b:c", ':', 5), (Pieces{"a", "b", "c"}));
    EXPECT_EQ(SplitInPlace("a:b:c", ':', 1), (Pieces{"a:b:c"}));
    EXPECT_EQ(SplitInPlace("a::b", ':', 3), (Pieces{"a", "", "b"}));
    EXPECT_EQ(SplitInPlace("a:b:", ':', 3), (Pieces{"a", "b", ""}));
    EXPECT_EQ(SplitInPlace("", ':', 3), (Pieces{""}));
}

struct CodeCase
{
    const char* in;
    const char* out;
};

// The last two letters go to the fifth and sixth place, and what stands before them is padded to
// four: "+QQAB" gives QQ, two blanks and AB. That front part must have one to four letters, so
// "+AB" with none and "+GOOGLAB" with five give the empty text, as does a code without its plus.
TEST(strfuncs, FormatOptionCodeSixCharacterField)
{
    const CodeCase cases[] = {
        {"+IBMAB", "IBM AB"}, {"+QQAB", "QQ  AB"}, {"+AAB", "A   AB"}, {"+GOOGAB", "GOOGAB"},
        {"+AB", ""},          {"+GOOGLAB", ""},    {"IBMAB", ""},     {"", ""},
    };
    for (const CodeCase& c : cases)
        EXPECT_EQ(FormatOptionCode(c.in, false), c.out) << c.in;
}

TEST(strfuncs, FormatOptionCodePlusForm)
{
    EXPECT_EQ(FormatOptionCode("IBM AB", true), "+IBMAB");
    EXPECT_EQ(FormatOptionCode(" QQ  AB ", true), "+QQAB");
}

// 'A' adds the plus and 'D' takes it off. A price loses its point on the way out, and on the way
// back the point goes in front of the last two digits: "+1250" gives "12.50". Five letters pass
// through unchanged in both directions. Digits without a point are refused on the way out, as are
// two or six digits behind a plus.
TEST(strfuncs, ConvertPriceCodeBothWays)
{
    const CodeCase toPlus[] = {
        {"5.25", "+525"}, {"12.50", "+1250"}, {"ABCDE", "+ABCDE"}, {"123", ""}, {"123456", ""}, {"", ""},
    };
    for (const CodeCase& c : toPlus)
        EXPECT_EQ(ConvertPriceCode(c.in, 'A'), c.out) << c.in;

    const CodeCase fromPlus[] = {
        {"+525", "5.25"}, {"+1250", "12.50"}, {"+ABCDE", "ABCDE"}, {"+12", ""}, {"+123456", ""}, {"", ""},
    };
    for (const CodeCase& c : fromPlus)
        EXPECT_EQ(ConvertPriceCode(c.in, 'D'), c.out) << c.in;

    // The plus form doesn't carry the point, so the round trip works only while both directions
    // agree on two decimals.
    for (const char* price : {"5.25", "12.50"})
        EXPECT_EQ(ConvertPriceCode(ConvertPriceCode(price, 'A'), 'D'), price);
}

LogFont Font(const char* face, int height, int width, int weight, int italic, int underline)
{
    LogFont font;
    font.faceName = face;
    font.height = height;
    font.width = width;
    font.weight = weight;
    font.italic = static_cast<uint8_t>(italic);
    font.underline = static_cast<uint8_t>(underline);
    return font;
}

// Empty fields are skipped and reading stops at the first one that isn't a number: "7OO", with
// letters O, leaves the height read and the weight 0. The flags are kept as one byte, so 257
// becomes 1 while 4 stays 4. A face name is cut to 31 characters. In the last row 95 letters and
// ",1,2" make up the 99 characters, so the weight and the flags are never reached.
TEST(strfuncs, ParseFontTextReadsTheSixFields)
{
    const struct
    {
        std::string text;
        bool complete;
        LogFont font;
    } cases[] = {
        {"Tahoma,-12,0,700,1,0,0", true, Font("Tahoma", -12, 0, 700, 1, 0)},
        {"", true, Font("Arial", -11, 0, 400, 0, 0)},
        {",,Arial,,-11,0,400,0,0", true, Font("Arial", -11, 0, 400, 0, 0)},
        {"Tahoma,x,0,700,257,1", false, Font("Tahoma", 0, 0, 0, 0, 0)},
        {"Tahoma,-12,0,7OO,0,0", false, Font("Tahoma", -12, 0, 0, 0, 0)},
        {"Tahoma,-12,0,700,257,1", true, Font("Tahoma", -12, 0, 700, 1, 1)},
        {"Tahoma,-12", false, Font("Tahoma", -12, 0, 0, 0, 0)},
        {",,,", false, Font("", 0, 0, 0, 0, 0)},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghij,1,2,3,4,5,6", true, Font("ABCDEFGHIJKLMNOPQRSTUVWXYZabcde", 1, 2, 3, 4, 5)},
        // Only the first 99 characters count.
        {std::string(95, 'A') + ",1,2,3,4,5", false, Font("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", 1, 2, 0, 0, 0)},
    };
    for (const auto& c : cases) {
        // Starting from other values shows that every field is written, also when the parser gives
        // up: what it didn't reach is 0, not 9.
        LogFont font = Font("Old", 9, 9, 9, 9, 9);
        EXPECT_EQ(ParseFontText(font, c.text), c.complete) << c.text;
        EXPECT_EQ(font, c.font) << c.text;
    }
}

TEST(strfuncs, FontTextRoundTrip)
{
    const LogFont tahoma = Font("Tahoma", -12, 0, 700, 1, 0);
    EXPECT_EQ(FormatFontText(tahoma, 49), "Tahoma,-12,0,700,1,0,1240048");
    LogFont read;
    ASSERT_TRUE(ParseFontText(read, FormatFontText(tahoma, 49)));
    EXPECT_EQ(read, tahoma);

    ASSERT_TRUE(ParseFontText(read, ""));
    EXPECT_EQ(FormatFontText(read, 49), kDefaultFontText);
    // The number caps the characters, and the cut ignores where a field ends. "Tahoma,-12" is
    // exactly ten characters, and the table above shows that such a text no longer reads as
    // complete.
    EXPECT_EQ(FormatFontText(tahoma, 10), "Tahoma,-12");
}

// A category of the process's locale set to the first of the named locales installed
// here, for as long as it lives; the tests skip where none is.
class ScopedLocale
{
public:
    ScopedLocale(int category, std::initializer_list<const char*> names) : m_category(category)
    {
        // With nullptr setlocale only asks for the current name. The result points to storage that
        // a later call may overwrite, so it is copied before the loop sets anything.
        m_previous = std::setlocale(m_category, nullptr);
        for (const char* name : names) {
            // A failed setlocale returns null and changes nothing, so when none of the names is
            // installed the old locale is still in place and m_active stays false.
            if (std::setlocale(m_category, name)) {
                m_active = true;
                return;
            }
        }
    }
    ~ScopedLocale() { std::setlocale(m_category, m_previous.c_str()); }
    // A copy would put the locale back a second time, possibly while the first object is still
    // meant to hold it.
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

    bool Active() const { return m_active; }

private:
    int m_category;
    std::string m_previous;
    bool m_active = false;
};

// Locales that write a decimal comma.
constexpr std::initializer_list<const char*> kCommaLocales = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8",
                                                              "fr_FR.utf8"};

TEST(strfuncs, NumbersReadAndWriteAPointWhateverTheLocale)
{
    ScopedLocale locale(LC_NUMERIC, kCommaLocales);
    if (!locale.Active())
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    EXPECT_EQ(FormatNumber(2.5), "2.5");
    EXPECT_EQ(FormatNumberG(1234567.891), "1234567.891");
    EXPECT_EQ(FormatNumberGrouped(-1234.5, 2), "-1,234.50");
    EXPECT_EQ(FormatFixed(2.50, 2), "2.5");
    EXPECT_EQ(FormatChangeText(20, 21.5, 3).text, "1.5(7.5%)");
    EXPECT_EQ(WrittenPriceValue("12.25"), 12.25);
    EXPECT_EQ(WrittenPriceValue(" 0.5 "), 0.5);
}

// The application object took a German or French locale for the process (as it does
// under such a user's LANG); the program's start puts back the C library's decimal point
// in "%f" and "%g", which the grids, the upload files and the basket files use, and its
// month names and AM/PM in the times the clocks and the option names show.
TEST(strfuncs, TheStartKeepsTheCLibrarysNumbersAndTimesInTheCLocale)
{
    ScopedLocale numbers(LC_NUMERIC, kCommaLocales);
    ScopedLocale times(LC_TIME, kCommaLocales);
    if (!numbers.Active() || !times.Active())
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    // This changes the categories the two guards hold. They were made before it, so at the end
    // they still put back what was set before the test.
    KeepCNumbersAndTimes();
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %10.2f %g %f", 2500.0, 2.5, 1234567.891, 0.002);
    EXPECT_STREQ(text, "2500.00       2.50 1.23457e+06 0.002000");
    std::tm time{};
    // tm_year counts from 1900 and tm_mon from 0, so 11 is December. strftime doesn't work out the
    // weekday from the date: "Fri" comes from tm_wday alone.
    time.tm_year = 2026 - 1900;
    time.tm_mon = 11;
    time.tm_mday = 18;
    time.tm_hour = 13;
    time.tm_wday = 5;
    // strftime returns 0 when the text doesn't fit, and the buffer's contents are then
    // unspecified, so the test must stop before comparing them.
    ASSERT_GT(std::strftime(text, sizeof text, "%b %B %a %I %p", &time), 0u);
    EXPECT_STREQ(text, "Dec December Fri 01 PM");
}

// Under a Turkish locale the C library's toupper leaves 'i' as it is ("ibm" would read
// "iBM"): symbols, routes, hotkey words and logins are put in capitals and compared
// letter by letter in ASCII.
TEST(strfuncs, CapitalsAndCaselessComparesHoldUnderATurkishLocale)
{
    ScopedLocale locale(LC_CTYPE, {"tr_TR.UTF-8", "tr_TR.utf8"});
    if (!locale.Active())
        GTEST_SKIP() << "no Turkish locale is installed";
    // The two bytes before the last i are a UTF-8 é and have to come through unchanged: only a to
    // z are put in capitals.
    EXPECT_EQ(UpperAscii("ibm, limit; \xc3\xa9i"), "IBM, LIMIT; \xc3\xa9I");
    EXPECT_EQ(UpperAscii('i'), 'I');
    EXPECT_TRUE(EqualNoCase("alice", "ALICE"));
    EXPECT_TRUE(EqualNoCase("Inet", "iNET"));
    EXPECT_FALSE(EqualNoCase("inet", "inet1"));
}

} // namespace
