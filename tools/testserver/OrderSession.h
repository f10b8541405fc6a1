#pragma once

#include <cstdint>

namespace orderflow {

struct Order;

// When an order may trade by its time in force, as the demo market's session sees it:
// the market opens at 9:30 and closes at 16:00 on the server's clock, every day.
enum class SessionKind
{
    Day,        // day, good till cancelled, minutes: rests until filled or cancelled
    Immediate,  // IOC: fills at once as far as the market allows, the rest is cancelled
    FillOrKill, // FOK: fills whole at once or is cancelled whole
    AtOpen,     // MOO, LOO: waits for the next open
    AtClose,    // MOC, LOC: waits for the next close
};

SessionKind SessionKindOf(const Order& order);

// An opening or closing order entered at `created` is due once the next open (or
// close) after it has come by `now`; orders of other kinds are always due.
bool SessionDue(const Order& order, uint32_t now);

} // namespace orderflow
