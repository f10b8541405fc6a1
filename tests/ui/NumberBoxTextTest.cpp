// What a form fills into a number box reads back through the box's reader as the very
// value it filled in: no exponent, no six-digit rounding.
#include "ui/controls/NumberBoxText.h"

#include "core/text/TypedNumber.h"

#include <gtest/gtest.h>

#include <limits>

namespace numberboxtexttest {
namespace {

TEST(NumberBoxText, WritesPlainDecimalsThatReadBackEqual)
{
    const struct
    {
        double value;
        const char* text;
    } cases[] = {
        {100.1234, "100.1234"},   {12345.67, "12345.67"}, {1234567.5, "1234567.5"}, {1234567, "1234567"},
        {0.00005, "0.00005"},     {0, "0"},               {-2.5, "-2.5"},           {1e20, "100000000000000000000"},
        {0.1 + 0.2, "0.30000000000000004"},
    };
    for (const auto& c : cases) {
        const QString text = NumberBoxText(c.value);
        EXPECT_EQ(text, QLatin1String(c.text)) << c.value;
        EXPECT_EQ(TypedDecimal(text.toStdString()), c.value) << c.text;
    }
}

TEST(NumberBoxText, TheExtremesOfADoubleReadBackEqualToo)
{
    for (const double value : {std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(),
                               std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min()}) {
        const QString text = NumberBoxText(value);
        EXPECT_FALSE(text.contains(QLatin1Char('e'))) << value;
        EXPECT_EQ(TypedDecimal(text.toStdString()), value) << value;
    }
}

} // namespace
} // namespace numberboxtexttest
