#pragma once

#include <array>
#include <cstdint>
#include <string>

class IssueInfo;

// The figures a quote information window can show, in table order, with their
// built-in names and language keys, and the text each figure takes.
enum class QuoteInfoField
{
    Last,
    Change,
    PctChange,
    PrevClose,
    Open,
    Bid,
    Ask,
    BidSize,
    AskSize,
    High,
    Low,
    Vwap,
    Volume,
    AvgVolume30,
    High52,
    Low52,
    PeRatio,
    DivYield,
    DivAmount,
    PayDate,
    ExDivDate,
    SharesOutstanding,
    CompDesc1,
    CompDesc2,
    MarketCap,
    Count
};

struct QuoteInfoFieldDef
{
    const char* name; // the built-in display name
    const char* key;  // its language key; null when none
};

constexpr int kQuoteInfoFieldCount = static_cast<int>(QuoteInfoField::Count);
extern const std::array<QuoteInfoFieldDef, kQuoteInfoFieldCount> kQuoteInfoFields;

// Where the change cells take their background from.
enum class QuoteDirection
{
    Flat, // the value-column colour
    Up,
    Down,
};

namespace quoteinfo {

// The text of one figure of `record` (at most 50 characters).
std::string FieldText(QuoteInfoField field, const IssueInfo& record);
QuoteDirection Direction(const IssueInfo& record);

// The text forms the figures share.
std::string Price(double value, bool naWhenZero);
std::string Count(int64_t value, bool naWhenZero);
std::string Thousands(int64_t value);
std::string Millions(double value);
std::string Date(int64_t value);

} // namespace quoteinfo
