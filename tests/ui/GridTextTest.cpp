/*
 * Checks the two readers that take a number from the front of a cell's text: leading blanks are
 * skipped, whatever follows the number is ignored, and text that starts with no number reads as 0.
 */
#include "ui/grid/GridText.h"

#include <QString>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

struct IntCase
{
    const char16_t* text;
    int value;
};

TEST(GridText, LeadingIntReadsTheLeadingDecimalNumber)
{
    // Numbers past the int range stop at its nearer end. A sign counts only with a digit right
    // behind it, so "- 4" reads 0.
    const IntCase cases[] = {
        {u"42", 42},     {u"  -17x", -17}, {u"+8", 8},  {u"12abc", 12}, {u"abc", 0},
        {u"", 0},        {u"3.9", 3},      {u"- 4", 0}, {u"99999999999", INT_MAX}, {u"-99999999999", INT_MIN},
    };
    for (const IntCase& c : cases)
        EXPECT_EQ(CellTextInt(QStringView(c.text)), c.value) << QString::fromUtf16(c.text).toStdString();
}

struct DoubleCase
{
    const char16_t* text;
    double value;
};

TEST(GridText, CellTextDoubleReadsTheLeadingNumberWhateverTheLocale)
{
    // Too large a number reads as HUGE_VAL with its sign, too small a one as 0.
    const DoubleCase cases[] = {
        {u"0.5", 0.5}, {u"-1", -1},      {u" 10.25abc", 10.25}, {u"abc", 0},  {u"", 0},
        {u"1e3", 1000}, {u"1.0", 1},     {u".5", 0.5},          {u"+2.5", 2.5}, {u"7-3", 7},
        {u"--5", 0},    {u"+-5", 0},     {u"-+5", 0},           {u"1e-400", 0}, {u"-", 0},
        {u"1e400", HUGE_VAL}, {u"-1E+400x", -HUGE_VAL},
    };
    for (const DoubleCase& c : cases)
        EXPECT_DOUBLE_EQ(CellTextDouble(QStringView(c.text)), c.value) << QString::fromUtf16(c.text).toStdString();
}

} // namespace
