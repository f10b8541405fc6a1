#include "client/managers/trade/OrderRowsShown.h"

#include "client/managers/trade/OrderRowTexts.h"
#include "client/managers/trade/OrderTabColumns.h"
#include "core/time/MarketTimer.h"
#include "core/time/TimeHelper.h"

namespace {

constexpr uint32_t kColumnBits = (1u << ordertab::kCount) - 1;
// Kept beside a row's unsure columns: its time column was written in the 24-hour
// form. The clock can be switched while rows stand; a row's time is formatted again
// at its next update then, as any other change of the text.
constexpr uint32_t kShown24Hour = 1u << 31;

uint32_t Rewritten(uint32_t mask)
{
    uint32_t columns = 0;
    for (int col = 0; col < ordertab::kCount; ++col) {
        if (ordertab::Rewrites(col, mask))
            columns |= 1u << col;
    }
    return columns;
}

} // namespace

static_assert(ordertab::kCount < 31, "a column set is one bit per column, below the clock bit");

uint32_t OrderRowsShown::ColumnsToWrite(const itemOrder& order, uint32_t mask) const
{
    const uint32_t columns = Rewritten(mask);
    const auto it = m_rows.find(order.orderid);
    if (mask == ordertab::kAllBits || it == m_rows.end())
        return columns;
    const Row& row = it->second;
    uint32_t unsure = row.unsure & kColumnBits;
    if (((row.unsure & kShown24Hour) != 0) != GetMarketTimer().Is24Hour())
        unsure |= 1u << ordertab::kTime;
    uint32_t changed = 0;
    for (int col = 0; col < ordertab::kCount; ++col) {
        const uint32_t bit = 1u << col;
        if ((columns & bit) && ((unsure & bit) || !ordertab::SameText(row.order, order, col)))
            changed |= bit;
    }
    return changed;
}

void OrderRowsShown::Written(const itemOrder& order, uint32_t mask)
{
    Row& row = m_rows[order.orderid];
    row.order = order;
    row.unsure = (~Rewritten(mask) & kColumnBits) | (GetMarketTimer().Is24Hour() ? kShown24Hour : 0);
}

void OrderRowsShown::Forget(uint32_t orderid)
{
    m_rows.erase(orderid);
}

void OrderRowsShown::Clear()
{
    m_rows.clear();
}
