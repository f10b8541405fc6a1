#pragma once

// The widest texts a trading day brings to an order's columns, for the columns' first
// fit: the longest status, a stop or trailing type with its price, seven-digit shares,
// a price to four places, the largest order id and a date with its time. Columns fitted
// to the orders of the moment keep room for those of the rest of the day.
namespace orderwidest {

inline constexpr const char* kStatus = "Manual Closed";
inline constexpr const char* kType = "SL:9999.99";
inline constexpr const char* kShares = "9999999";
inline constexpr const char* kPrice = "99999.9999";
inline constexpr const char* kOrderId = "4294967295";
// "%m/%d/%y %H:%M:%S" (MarketTimer::FormatDateTimeText).
inline constexpr const char* kDateTime = "00/00/00 00:00:00";

} // namespace orderwidest
