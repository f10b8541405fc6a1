/*
 * Turns an order's time-in-force code into a session kind and, for opening and closing orders,
 * tests whether the first open or close after the order's creation has come, in the machine's
 * local time.
 */
#include "tools/testserver/OrderSession.h"

#include "tools/testserver/OrderFlowPackets.h"

#include <ctime>

namespace orderflow {

namespace {

// Time-in-force codes as the client sends them.
constexpr int16_t kIoc = 0, kFok = -2, kMoo = -4, kMoc = -5, kLoo = -6, kLoc = -7;

constexpr int kOpenMinute = 9 * 60 + 30;
constexpr int kCloseMinute = 16 * 60;

// The first time at `minute` of a day (local time) after `after`.
std::time_t NextAt(std::time_t after, int minute)
{
    std::tm day{};
    localtime_r(&after, &day);
    day.tm_hour = minute / 60;
    day.tm_min = minute % 60;
    day.tm_sec = 0;
    day.tm_isdst = -1;
    // mktime normalizes what it is given, so it works on a copy; day keeps the wanted 9:30 or
    // 16:00 for a second try one day later.
    std::tm probe = day;
    std::time_t at = std::mktime(&probe);
    // An order created at exactly 9:30:00 waits for the next day's open.
    if (at <= after) {
        ++day.tm_mday;
        probe = day;
        at = std::mktime(&probe);
    }
    return at;
}

} // namespace

SessionKind SessionKindOf(const Order& order)
{
    switch (static_cast<int16_t>(order.timeInForce)) {
    case kIoc: return SessionKind::Immediate;
    case kFok: return SessionKind::FillOrKill;
    case kMoo: case kLoo: return SessionKind::AtOpen;
    case kMoc: case kLoc: return SessionKind::AtClose;
    default: return SessionKind::Day;
    }
}

bool SessionDue(const Order& order, uint32_t now)
{
    const SessionKind kind = SessionKindOf(order);
    if (kind != SessionKind::AtOpen && kind != SessionKind::AtClose)
        return true;
    const int minute = kind == SessionKind::AtOpen ? kOpenMinute : kCloseMinute;
    return static_cast<std::time_t>(now) >= NextAt(static_cast<std::time_t>(order.created), minute);
}

} // namespace orderflow
