/*
 * Checks the lenient number readers, which take the number at the start of a text and ignore what
 * follows it.
 */
#include "core/StoredTextNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

struct IntCase
{
    const char* text;
    std::optional<int32_t> value;
    // Characters consumed, blanks and sign included: "  -7|3" gives 4, so a caller can go on at
    // the bar. It is compared only when a number was found.
    size_t used;
};

TEST(StoredTextNumber, IntegersReadLikeAtoiAndSaturate)
{
    const IntCase cases[] = {
        {"42", 42, 2},           {"  -7|3", -7, 4},     {"+5x", 5, 2},
        {"5|3", 5, 1},           {"abc", std::nullopt, 0}, {"", std::nullopt, 0},
        {"--5", std::nullopt, 0}, {"+-5", std::nullopt, 0}, {"99999999999", 2147483647, 11},
        {"-99999999999", -2147483647 - 1, 12},
    };
    for (const IntCase& c : cases) {
        size_t used = 0;
        EXPECT_EQ(StoredTextInt(c.text, &used), c.value) << c.text;
        if (c.value) {
            EXPECT_EQ(used, c.used) << c.text;
        }
    }
}

struct DoubleCase
{
    const char* text;
    std::optional<double> value;
};

TEST(StoredTextNumber, DoublesReadLikeAtofWithoutInfinityOrNanTexts)
{
    // Out of range is still a number: 1e-400 becomes 0 and 1e400 HUGE_VAL, whereas the written
    // word "inf" is refused.
    const DoubleCase cases[] = {
        {"0.05", 0.05},  {" -12.5abc", -12.5}, {"1e3", 1000.0},  {"+2.25", 2.25},
        {".5", 0.5},     {"1e-400", 0.0},      {"-1e400", -HUGE_VAL}, {"1e400", HUGE_VAL},
        {"inf", std::nullopt}, {"nan", std::nullopt}, {"-", std::nullopt}, {"--1", std::nullopt},
        {"x1", std::nullopt},
    };
    for (const DoubleCase& c : cases)
        EXPECT_EQ(StoredTextDouble(c.text), c.value) << c.text;
}

} // namespace
