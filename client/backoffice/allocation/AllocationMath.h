#pragma once

#include <QString>

#include <cstdint>
#include <optional>

struct itemTrade;

// The arithmetic of the trade allocation screen, apart from its widgets.
namespace allocation {

// A price folded into a quantity-weighted average: `qty` at `price` joins `prevQty`
// shares averaged at `prevAvg`.
double FoldAverage(int prevQty, double prevAvg, int qty, double price);

// `value` rounded half up to `decimals` decimals (value x 10^decimals + 0.5, truncated).
double RoundHalfUp(double value, int decimals);

// The whole percent `qty` is of `total`, rounded half up; 0 for no total.
int PercentOf(int qty, int total);

// A percent typed into a row whose old quantity is `oldQty`, with `unallocated` shares
// left over of `total`: the new quantity, or -1 when the percent is out of the range
// the row may take ((unallocated + oldQty) x 100 / total, integer division).
int QuantityForPercent(int percent, int unallocated, int oldQty, int total);

// The account and trader a trade was first booked to; a trade that names none was
// booked to its own.
uint32_t OriginalAccount(const itemTrade& trade);
uint32_t OriginalTrader(const itemTrade& trade);

// A count typed into a cell: empty is 0, else the cell's whole text read as a typed
// whole number (thousands groups taken) of at least 0, the largest count for digits
// past every whole type; nothing for any other text.
std::optional<int64_t> TypedCount(const QString& text);
// An amount typed into a cell: the same for a decimal number.
std::optional<double> TypedAmount(const QString& text);

// The commission of a trade that leaves the rate to the server.
constexpr double kDefaultCommission = -1;
// A commission typed into a cell: the default commission as typed ("-1"), else an amount.
std::optional<double> TypedCommission(const QString& text);

} // namespace allocation
