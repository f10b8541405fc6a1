#include "core/text/TypedNumber.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct WholeCase
{
    const char* text;
    std::optional<int64_t> value;
};

TEST(TypedNumber, WholeNumbersReadFromTheWholeText)
{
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
    };
    for (const DecimalCase& c : cases)
        EXPECT_EQ(TypedDecimal(c.text), c.value) << '"' << c.text << '"';
}

} // namespace
