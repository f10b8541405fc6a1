/*
 * Works out averages, percents and share counts for the allocation grids and reads the numbers
 * typed into their cells. The functions keep no state and change no trade. A refused input comes
 * back as -1 or as an empty optional, and the grid's edit methods turn that into a message.
 */
#include "client/backoffice/allocation/AllocationMath.h"

#include "core/text/TypedNumber.h"
#include "records/itemTrade.h"

#include <cmath>
#include <limits>
#include <string>

namespace allocation {

// Folding 300 shares at 12 into 100 at 10 gives (3600 + 1000) / 400 = 11.5. Quantities that cancel
// to 0 would divide by zero, so the new price stands alone.
double FoldAverage(int prevQty, double prevAvg, int qty, double price)
{
    const double shares = static_cast<double>(prevQty) + qty;
    if (shares == 0)
        return price;
    return (qty * price + prevQty * prevAvg) / shares;
}

// The cast cuts toward zero, so half up holds for values from 0 up: 2.3456 to 3 decimals becomes
// 2346.1, then 2346, then 2.346.
double RoundHalfUp(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return static_cast<double>(static_cast<long long>(value * scale + 0.5)) / scale;
}

int PercentOf(int qty, int total)
{
    if (total == 0)
        return 0;
    return static_cast<int>(static_cast<double>(qty) * 100 / total + 0.5);
}

int QuantityForPercent(int percent, int unallocated, int oldQty, int total)
{
    if (total <= 0 || percent < 0)
        return -1;
    // For a remainder of 0 or more, rounding below cannot exceed the shares at hand: 2 shares of 3
    // give a bound of 66, and 66 percent is 1.98, rounded to 2.
    const long long bound = (static_cast<long long>(unallocated) + oldQty) * 100 / total;
    if (percent > bound)
        return -1;
    return static_cast<int>(static_cast<double>(percent) * total / 100 + 0.5);
}

uint32_t OriginalAccount(const itemTrade& trade)
{
    return trade.origacc ? trade.origacc : trade.accid;
}

uint32_t OriginalTrader(const itemTrade& trade)
{
    return trade.origtrid ? trade.origtrid : trade.trid;
}

std::optional<int64_t> TypedCount(const QString& text)
{
    if (text.trimmed().isEmpty())
        return 0;
    const std::string typed = text.toStdString();
    if (const std::optional<int64_t> count = TypedWhole(typed))
        return *count >= 0 ? count : std::nullopt;
    // Digits past every whole type are a count all the same, larger than any field takes.
    const std::optional<double> large = TypedDecimal(typed);
    // The point is tested on the text because a large decimal value no longer tells whether a
    // fraction was typed.
    if (large && *large >= 0 && !text.contains(QLatin1Char('.')))
        return std::numeric_limits<int64_t>::max();
    return std::nullopt;
}

std::optional<double> TypedAmount(const QString& text)
{
    if (text.trimmed().isEmpty())
        return 0.0;
    const std::optional<double> amount = TypedDecimal(text.toStdString());
    return amount && *amount >= 0 ? amount : std::nullopt;
}

std::optional<double> TypedCommission(const QString& text)
{
    // The default is tried first, as TypedAmount refuses every negative number.
    const std::optional<double> typed = TypedDecimal(text.toStdString());
    return typed && *typed == kDefaultCommission ? typed : TypedAmount(text);
}

} // namespace allocation
