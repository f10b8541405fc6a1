/*
 * Checks an order value against the range of its field and, when it falls outside, words the
 * refusal.
 */
#include "records/OrderFieldRules.h"

#include "core/text/TypedNumber.h"

#include <cmath>

bool InRange(OrderField field, double value)
{
    const OrderFieldRule& rule = RuleOf(field);
    // Price refuses its minimum of 1e-9 itself, while Stop accepts a value of exactly 0.000001.
    const bool aboveLow = rule.aboveMin ? value > rule.min : value >= rule.min;
    return std::isfinite(value) && aboveLow && value <= rule.max;
}

std::string RangeRefusal(OrderField field, double value)
{
    if (InRange(field, value))
        return {};
    const OrderFieldRule& rule = RuleOf(field);
    if (rule.aboveMin)
        return std::string(rule.name) + " must be above " + DecimalText(rule.min) + " and at most " +
               DecimalText(rule.max) + ".";
    return std::string(rule.name) + " must be from " + DecimalText(rule.min) + " to " + DecimalText(rule.max) + ".";
}
