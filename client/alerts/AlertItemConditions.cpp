// The condition language of an alert: parsing, composing, describing and evaluating.
#include "client/alerts/AlertItem.h"

#include "client/alerts/AlertClock.h"
#include "core/Globalization.h"
#include "core/text/TypedNumber.h"
#include "core/text/strfuncs.h"
#include "records/IssueInfo.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>

namespace {

constexpr double kPriceFloor = 0.000001; // prices below this count as absent
// Applies to "=" only; the other operators compare exactly. "B310.1" holds for a bid from
// 10.0999999 to 10.1000001.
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
    // The range check keeps the index within the five operator texts: '4' gives index 3, which is
    // ">".
    if (digit < '1' || digit > '5')
        return nullptr;
    return AlertItem::kOperators[digit - '1'];
}

// Calls `visit` for each non-empty item of the list until it returns false; false
// when it did.
template <typename Visit>
bool ForEachItem(std::string_view list, Visit visit)
{
    // Empty items are skipped, so "A4101.5,,V5100000," visits two items. When no comma is left,
    // substr takes the whole rest and the loop ends after that item. An empty list visits nothing
    // and returns true.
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
    // Also reached by the '\0' that stands for a missing operator digit.
    default:
        return false;
    }
}

// A stored value is read from its whole text by the rule its editor takes it by; a value
// that does not read leaves the item false, never true at a leading part of it.
std::optional<double> ValueReal(std::string_view text)
{
    return TypedDecimal(text);
}

std::optional<long long> ValueInt(std::string_view text)
{
    return TypedWhole(text);
}

// "%d:%d:%d" as hours, minutes and seconds, missing parts 0, in seconds.
std::optional<long long> ValueTime(std::string_view text)
{
    // The unit falls from 3600 to 60 to 1 as the parts are read: "9:30" gives 9 * 3600 + 30 * 60 =
    // 34200 and returns at the missing second colon. A colon after the third part leads out of the
    // loop, so "9:30:15:1" does not read.
    long long seconds = 0;
    long long unit = 3600;
    for (int part = 0; part < 3; ++part) {
        const size_t colon = text.find(':');
        const std::optional<int64_t> number = TypedWhole(text.substr(0, colon));
        // The 32-bit limits keep the multiplication by 3600 far from overflowing a long long.
        if (!number || *number < std::numeric_limits<int32_t>::min() || *number > std::numeric_limits<int32_t>::max())
            return std::nullopt;
        seconds += *number * unit;
        unit /= 60;
        if (colon == std::string_view::npos)
            return seconds;
        text.remove_prefix(colon + 1);
    }
    return std::nullopt; // a fourth part
}

constexpr size_t kOpenWord = 4; // "open", in any case, at the start of a last-sale value

bool IsOpenRelative(std::string_view value)
{
    // Only the word is tested here. A value such as "openX" counts as open-relative and is then
    // refused by OpenOffset, so it is not tried as a plain price.
    constexpr std::string_view kOpen = "open";
    return value.size() >= kOpenWord && EqualNoCase(value.substr(0, kOpenWord), kOpen);
}

// X of "open+X" or "open-X", signed as the offset from the open price.
std::optional<double> OpenOffset(std::string_view value)
{
    // The length is tested first, since the sign is read at index 4, just past the word.
    if (value.size() <= kOpenWord || (value[kOpenWord] != '+' && value[kOpenWord] != '-'))
        return std::nullopt;
    const std::optional<double> offset = ValueReal(value.substr(kOpenWord + 1));
    if (!offset)
        return std::nullopt;
    return value[kOpenWord] == '+' ? *offset : -*offset;
}

// Last sale against "open+X" or "open-X" ("open" at the start).
bool CompareOpenRelative(const IssueInfo& info, char op, std::string_view value, const AlertClock& clock)
{
    if (!clock.IsMarketHours())
        return false;
    const std::optional<double> offset = OpenOffset(value);
    // An offset of zero never holds, whatever the operator.
    if (!offset || *offset == 0)
        return false;
    // With an open of 100, "L4open+0.5" has the target 100.5 and holds for a last sale of 100.6.
    // An offset that takes the target to zero or below, such as "open-0.5" on an open of 0.3,
    // makes the item false.
    const double target = info.open + *offset;
    if (target < kPriceFloor)
        return false;
    return AlertItem::CompareReal(info.last, op, target);
}

bool CompareLastSale(const IssueInfo& info, char op, std::string_view value, const AlertClock& clock)
{
    if (IsOpenRelative(value))
        return CompareOpenRelative(info, op, value, clock);
    const std::optional<double> price = ValueReal(value);
    return price && AlertItem::CompareReal(info.last, op, *price);
}

// Whether the item's value reads as its field's.
bool ReadsAsItsField(char letter, std::string_view value)
{
    // The readers chosen here must match those EvaluateCondition uses for the same letter, or the
    // warning about unread values would disagree with what is evaluated.
    switch (letter) {
    case 'B':
    case 'A':
    case 'O':
        return ValueReal(value).has_value();
    case 'L':
        return IsOpenRelative(value) ? OpenOffset(value).has_value() : ValueReal(value).has_value();
    case 'V':
        return ValueInt(value).has_value();
    case 'T':
        return ValueTime(value).has_value();
    default:
        return true; // no field: the item is false whatever its value
    }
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
    // "V5100000" splits into the letter V, the digit '5' and the value "100000". An item too short
    // for a digit or a value gets '\0' or an empty text instead of a read past its end.
    const char op = item.size() > 1 ? item[1] : '\0';
    const std::string_view value = item.size() > 2 ? item.substr(2) : std::string_view();
    const auto real = [op, value](double x) {
        const std::optional<double> v = ValueReal(value);
        return v && CompareReal(x, op, *v);
    };
    // Takes a value that is already parsed, because times and volumes are read by different rules.
    const auto whole = [op](long long x, std::optional<long long> v) { return v && CompareInt(x, op, *v); };
    switch (item[0]) {
    case 'B':
        // The first bid of a symbol is not trusted: the previous bid must be known.
        if (!info || info->prevBid < kPriceFloor)
            return false;
        return real(info->bid);
    case 'A':
        if (!info || info->ask < kPriceFloor)
            return false;
        return real(info->ask);
    case 'L':
        if (!info || info->last < kPriceFloor)
            return false;
        return CompareLastSale(*info, op, value, clock);
    case 'O':
        if (!info || info->open < kPriceFloor || !clock.IsMarketHours())
            return false;
        return real(info->open);
    case 'T':
        // Needs no market record, so a time item can hold for an alert whose symbol has none.
        return whole(clock.SinceDayStart(), ValueTime(value));
    case 'V':
        if (!info)
            return false;
        // Volume has no floor as the prices have: a volume of 0 is compared like any other.
        return whole(info->volume, ValueInt(value));
    default:
        return false;
    }
}

std::vector<std::string> AlertItem::UnreadItems() const
{
    std::vector<std::string> unread;
    ForEachItem(conditions, [&](std::string_view item) {
        // An item of a single letter has no value to read and is not reported.
        if (item.size() >= 2 && !ReadsAsItsField(item[0], item.substr(2)))
            unread.emplace_back(item);
        return true;
    });
    return unread;
}

std::optional<long long> AlertItem::TimeValueSeconds(std::string_view value)
{
    return ValueTime(value);
}

bool AlertItem::EvaluateList(std::string_view list, const IssueInfo* info, const AlertClock& clock)
{
    // ForEachItem returns true for a list without items; `any` keeps such an alert from firing at
    // every check. Evaluation stops at the first item that is false.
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
        // Each visit overwrites `needs`, so the walk has to stop at the first match: for
        // "B110,T39:30:00" the time item would otherwise set it back to false. An open price item
        // alone does not count.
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
    // Both lookups come before the first write, so `parts` is unchanged when the result is false.
    // The value is passed on without a check that it reads.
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
    // `item` keeps its old text on failure. On success it is cleared before `value` is appended,
    // so `value` must not be a view into `item`.
    if (fieldAt == std::end(kFields) || opAt == std::end(kOperators))
        return false;
    item.clear();
    item += fieldAt->letter;
    // The position in the table gives the digit: ">" is at index 3 and becomes '4', so "Volume",
    // ">" and "100000" compose to "V4100000".
    item += static_cast<char>('1' + (opAt - std::begin(kOperators)));
    item += value;
    return true;
}

std::string AlertItem::DescribeConditions() const
{
    std::string text;
    ForEachItem(conditions, [&](std::string_view item) {
        ConditionParts parts;
        // Returning true moves on to the next item; false would end the walk and lose the rest of
        // the list.
        if (!ParseCondition(item, parts))
            return true;
        if (!text.empty())
            text += ',';
        const std::string title = TranslateColumnTitle(parts.field);
        // A field without a translated title is shown under its table name.
        text += title.empty() ? parts.field : title;
        text += ' ' + parts.op + ' ' + parts.value;
        return true;
    });
    return text;
}
