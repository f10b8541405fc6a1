#pragma once

#include "client/managers/grids/ManagerFilter.h"

#include <cstdint>
#include <ctime>
#include <string>

struct itemOrder;

// The order manager's criteria beyond the family's ManagerFilter, and the test every
// order must pass to be listed. No widgets: the rules are tested on their own.
struct AdmOrderFilter
{
    enum Tif { AnyTif = 0, NotGtc = 1, GtcOnly = 2 };
    enum Type { AnyType = 0, Limit, Market, Stop, StopLimit, Range, Trailing };
    enum RangeKind { AnyRange = 0, RangeOnly = 1, NoRange = 2 };

    int tif = AnyTif;
    int type = AnyType;
    int rangeKind = AnyRange;
    std::string token;
    uint32_t orderId = 0; // 0: any
    std::time_t createdFrom = 0, createdTo = 0;
    std::time_t updatedFrom = 0, updatedTo = 0;

    // Every test in the manager's order, with the family's criteria; false for a
    // missing order.
    bool Passes(const itemOrder* order, const ManagerFilter& common) const;

    // The combo entries as criteria ("LIMIT" ... "TRAILING", "DAY"/"GTC", "Range"/"None Range").
    static int TypeOf(const std::string& text);
    static int TifOf(const std::string& text);
    static int RangeKindOf(const std::string& text);
};

// The time-in-force word, read as a signed 16-bit value, is -3.
bool IsGtcOrder(const itemOrder& order);
// Working for the manager's actions: leaves not 0 and the open bit set.
bool IsActiveOrder(const itemOrder& order);
// Status "Open": an active order, or an executed range order not yet fully covered.
bool IsOpenForFilter(const itemOrder& order);
