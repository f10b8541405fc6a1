#pragma once

#include <cstdint>
#include <limits>
#include <string>

// The fields of an order or a booked trade that a person fills, each with its one range.
// Every road that fills such a field (the trading window's boxes, the order dialogs, a
// hot key, a basket line and the basket dialog, the short hand, the back-office forms)
// checks its value here, so that what one road refuses no other road sends.
enum class OrderField
{
    Shares,       // a share count
    BasketShares, // a share count of a basket line (the basket's file and its entry dialog)
    Price,        // a limit price, a fill price, a range bound
    HeldPrice,    // a price a record holds (a position's, a stored order's ask): 0 for none
    Stop,         // a stop price
    TrailAmount,  // a trailing amount in dollars
    TrailPercent, // a trailing percentage, as typed (2.5 for 2.5 %)
    TimeInForce,  // minutes
    Fee,          // a commission or a fee of a trade or a deal: any amount, a rebate below 0
};

struct OrderFieldRule
{
    OrderField field;
    const char* name; // as a message names the field
    double min;
    double max;
    bool aboveMin; // the minimum itself is refused
};

// The largest price a price box of 10 characters holds; a stop, a trailing amount and a
// range bound are prices too.
inline constexpr double kMaxOrderPrice = 9999999999.0;

inline constexpr OrderFieldRule kOrderFieldRules[] = {
    {OrderField::Shares, "Shares", 1, std::numeric_limits<int32_t>::max(), false},
    {OrderField::BasketShares, "Qty", 1, 100000000, false},
    {OrderField::Price, "Price", 1e-9, kMaxOrderPrice, true},
    {OrderField::HeldPrice, "Price", 0, kMaxOrderPrice, false},
    {OrderField::Stop, "Stop Price", 0.000001, kMaxOrderPrice, false},
    {OrderField::TrailAmount, "Trailing ($)", 0.000001, kMaxOrderPrice, false},
    {OrderField::TrailPercent, "Trailing (%)", 0.01, 99.99, false},
    {OrderField::TimeInForce, "Time in force", 0, std::numeric_limits<int16_t>::max(), false},
    {OrderField::Fee, "Fee", std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max(), false},
};

// The rule of a field.
constexpr const OrderFieldRule& RuleOf(OrderField field)
{
    for (const OrderFieldRule& rule : kOrderFieldRules) {
        if (rule.field == field)
            return rule;
    }
    return kOrderFieldRules[0];
}
// True for a finite value within the field's range.
bool InRange(OrderField field, double value);
// Why a value may not fill the field, empty when it may: "<name> must be from <min> to
// <max>." (or "above <min>").
std::string RangeRefusal(OrderField field, double value);
