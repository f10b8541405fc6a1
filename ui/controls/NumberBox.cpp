/*
 * Turns the text of an input box into a number within the box's limits, or shows a message and
 * returns nullopt. Both readers treat blank text first, then parse, then check the range, and send
 * each failure through Refuse, which is also what RefuseBox calls.
 */
#include "ui/controls/NumberBox.h"

#include "core/IUserNotify.h"
#include "core/text/TypedNumber.h"

#include <algorithm>
#include <cmath>

namespace numberbox {
namespace {

std::string Bound(double value)
{
    // Fifteen significant digits keep binary rounding out of the message: 0.1 prints as 0.1.
    return QString::number(value, 'g', 15).toStdString();
}

// "<label> must be [empty or ]<a kind of number>[ range]."
std::string Refusal(const std::string& label, bool mayBeEmpty, const char* kind, double min, double max)
{
    constexpr double kLowest = std::numeric_limits<double>::lowest(), kHighest = std::numeric_limits<double>::max();
    std::string text = label + " must be " + (mayBeEmpty ? "empty or " : "") + kind;
    // The extreme double values stand for no limit and are left out. Label "Size", may be empty,
    // limits 1 and 100 give "Size must be empty or a whole number from 1 to 100."
    if (min > kLowest && max < kHighest)
        text += " from " + Bound(min) + " to " + Bound(max);
    else if (min > kLowest)
        text += " of at least " + Bound(min);
    else if (max < kHighest)
        text += " of at most " + Bound(max);
    return text + ".";
}

template <class T, class Box>
std::optional<T> Refuse(const Box& box, const char* kind)
{
    // A box's own refusal text replaces the composed sentence entirely.
    ShowMessage(box.refusal.empty() ? Refusal(box.label, box.empty.has_value(), kind, static_cast<double>(box.min),
                                              static_cast<double>(box.max))
                                    : box.refusal);
    return std::nullopt;
}

} // namespace
} // namespace numberbox

std::optional<int64_t> ReadWholeBox(const QString& text, const WholeBox& box)
{
    const std::string typed = text.toStdString();
    const auto refuse = [&] { return numberbox::Refuse<int64_t>(box, "a whole number"); };
    // The box's empty value is returned as it is, without a range check.
    if (text.trimmed().isEmpty())
        return box.empty ? box.empty : refuse();
    if (const std::optional<int64_t> value = TypedWhole(typed))
        return *value >= box.min && *value <= box.max ? value : refuse();
    // Only a text without a digit is words; one with digits and anything else ("12abc",
    // "2 000") is a mistyped number, refused like a decimal or digits past every type.
    if (box.wordsReadZero && std::none_of(typed.begin(), typed.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    return refuse();
}

std::optional<double> ReadDecimalBox(const QString& text, const DecimalBox& box)
{
    const auto refuse = [&] { return numberbox::Refuse<double>(box, "a number"); };
    if (text.trimmed().isEmpty())
        return box.empty ? box.empty : refuse();
    const std::string typed = text.toStdString();
    const std::optional<double> value =
        box.fractions && typed.find('/') != std::string::npos ? TypedFraction(typed) : TypedDecimal(typed);
    // NaN compares false with both limits, so without isfinite it would pass the range check.
    if (!value || !std::isfinite(*value) || *value < box.min || *value > box.max)
        return refuse();
    return value;
}

// Shows the same message for a caller that rejects the value itself; the empty result is dropped.
void RefuseBox(const WholeBox& box)
{
    numberbox::Refuse<int64_t>(box, "a whole number");
}

void RefuseBox(const DecimalBox& box)
{
    numberbox::Refuse<double>(box, "a number");
}
