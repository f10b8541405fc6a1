// The condition language of an alert: parsing, composing, describing and evaluating.
#include "client/alerts/AlertItem.h"

#include "client/alerts/AlertClock.h"
#include "core/Globalization.h"
#include "core/LeadingNumber.h"
#include "records/IssueInfo.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace {

constexpr double kPriceFloor = 0.000001; // prices below this count as absent
constexpr double kEqualTolerance = 0.0000001;

const AlertItem::Field* FieldOfLetter(char letter)
{
    for (const AlertItem::Field& field : AlertItem::kFields)
        if (field.letter == letter)
            return &field;
    return nullptr;
}

// The operator text of a digit '1'..'5', or null.
const char* OperatorOfDigit(char digit)
{
    if (digit < '1' || digit > '5')
        return nullptr;
    return AlertItem::kOperators[digit - '1'];
}

// Calls `visit` for each non-empty item of the list until it returns false; false
// when it did.
template <typename Visit>
bool ForEachItem(std::string_view list, Visit visit)
{
    while (!list.empty()) {
        const size_t comma = list.find(',');
        const std::string_view item = list.substr(0, comma);
        if (!item.empty() && !visit(item))
            return false;
        if (comma == std::string_view::npos)
            break;
        list.remove_prefix(comma + 1);
    }
    return true;
}

// x against the value under the operator digit; `equal` decides "=".
template <typename T, typename Equal>
bool CompareBy(T x, char op, T value, Equal equal)
{
    switch (op) {
    case '1':
        return x < value;
    case '2':
        return x <= value;
    case '3':
        return equal(x, value);
    case '4':
        return x > value;
    case '5':
        return x >= value;
    default:
        return false;
    }
}

double ValueReal(std::string_view text)
{
    return LeadingDouble(text).value_or(0);
}

long long ValueInt(std::string_view text)
{
    return LeadingInt(text).value_or(0);
}

// "%d:%d:%d" as hours, minutes and seconds, missing parts 0, in seconds.
long long ValueTime(std::string_view text)
{
    long long parts[3] = {0, 0, 0};
    for (long long& part : parts) {
        size_t used = 0;
        const auto number = LeadingInt(text, &used);
        if (!number)
            break;
        part = *number;
        text.remove_prefix(used);
        if (text.empty() || text.front() != ':')
            break;
        text.remove_prefix(1);
    }
    return parts[0] * 3600 + parts[1] * 60 + parts[2];
}

// Last sale against "open+X" or "open-X" (already lower-cased, "open" at the start).
bool CompareOpenRelative(const IssueInfo& info, char op, std::string_view value, const AlertClock& clock)
{
    if (!clock.IsMarketHours())
        return false;
    constexpr size_t kWord = 4; // "open"
    if (value.size() <= kWord || (value[kWord] != '+' && value[kWord] != '-'))
        return false;
    const double offset = ValueReal(value.substr(kWord + 1));
    if (offset == 0)
        return false;
    const double target = value[kWord] == '+' ? info.open + offset : info.open - offset;
    if (target < kPriceFloor)
        return false;
    return AlertItem::CompareReal(info.last, op, target);
}

bool CompareLastSale(const IssueInfo& info, char op, std::string_view value, const AlertClock& clock)
{
    std::string lower(value);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const size_t at = lower.find("open");
    if (at == std::string::npos)
        return AlertItem::CompareReal(info.last, op, ValueReal(value));
    if (at != 0)
        return false;
    return CompareOpenRelative(info, op, lower, clock);
}

} // namespace

bool AlertItem::CompareReal(double x, char op, double value)
{
    const auto within = [](double a, double b) { return b - kEqualTolerance <= a && a <= b + kEqualTolerance; };
    return CompareBy(x, op, value, within);
}

bool AlertItem::CompareInt(long long x, char op, long long value)
{
    return CompareBy(x, op, value, [](long long a, long long b) { return a == b; });
}

bool AlertItem::EvaluateCondition(std::string_view item, const IssueInfo* info, const AlertClock& clock)
{
    if (item.empty())
        return false;
    const char op = item.size() > 1 ? item[1] : '\0';
    const std::string_view value = item.size() > 2 ? item.substr(2) : std::string_view();
    switch (item[0]) {
    case 'B':
        // The first bid of a symbol is not trusted: the previous bid must be known.
        if (!info || info->prevBid < kPriceFloor)
            return false;
        return CompareReal(info->bid, op, ValueReal(value));
    case 'A':
        if (!info || info->ask < kPriceFloor)
            return false;
        return CompareReal(info->ask, op, ValueReal(value));
    case 'L':
        if (!info || info->last < kPriceFloor)
            return false;
        return CompareLastSale(*info, op, value, clock);
    case 'O':
        if (!info || info->open < kPriceFloor || !clock.IsMarketHours())
            return false;
        return CompareReal(info->open, op, ValueReal(value));
    case 'T':
        return CompareInt(clock.SinceDayStart(), op, ValueTime(value));
    case 'V':
        if (!info)
            return false;
        return CompareInt(info->volume, op, ValueInt(value));
    default:
        return false;
    }
}

bool AlertItem::EvaluateList(std::string_view list, const IssueInfo* info, const AlertClock& clock)
{
    bool any = false;
    const bool all = ForEachItem(list, [&](std::string_view item) {
        any = true;
        return EvaluateCondition(item, info, clock);
    });
    return any && all;
}

bool AlertItem::Evaluate(const AlertClock& clock) const
{
    return EvaluateList(conditions, GetIssueInfo(symbol, 0), clock);
}

bool AlertItem::NeedsQuotes() const
{
    if (symbol.empty() || !IsEnabled())
        return false;
    bool needs = false;
    ForEachItem(conditions, [&](std::string_view item) {
        needs = item[0] == 'B' || item[0] == 'A' || item[0] == 'L' || item[0] == 'V';
        return !needs;
    });
    return needs;
}

bool AlertItem::ParseCondition(std::string_view item, ConditionParts& parts)
{
    if (item.size() < 2)
        return false;
    const Field* field = FieldOfLetter(item[0]);
    const char* op = OperatorOfDigit(item[1]);
    if (!field || !op)
        return false;
    parts.field = field->name;
    parts.op = op;
    parts.value = std::string(item.substr(2));
    return true;
}

bool AlertItem::ComposeCondition(std::string_view field, std::string_view op, std::string_view value, std::string& item)
{
    const auto fieldAt = std::find_if(std::begin(kFields), std::end(kFields),
                                      [&](const Field& f) { return field == f.name; });
    const auto opAt = std::find_if(std::begin(kOperators), std::end(kOperators),
                                   [&](const char* text) { return op == text; });
    if (fieldAt == std::end(kFields) || opAt == std::end(kOperators))
        return false;
    item.clear();
    item += fieldAt->letter;
    item += static_cast<char>('1' + (opAt - std::begin(kOperators)));
    item += value;
    return true;
}

std::string AlertItem::DescribeConditions() const
{
    std::string text;
    ForEachItem(conditions, [&](std::string_view item) {
        ConditionParts parts;
        if (!ParseCondition(item, parts))
            return true;
        if (!text.empty())
            text += ',';
        const std::string title = TranslateColumnTitle(parts.field);
        text += title.empty() ? parts.field : title;
        text += ' ' + parts.op + ' ' + parts.value;
        return true;
    });
    return text;
}
