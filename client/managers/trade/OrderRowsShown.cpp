#include "client/managers/trade/OrderRowsShown.h"

#include "client/managers/trade/OrderRowTexts.h"
#include "client/managers/trade/OrderTabColumns.h"
#include "core/time/MarketTimer.h"
#include "records/itemAccount.h"

#include <array>
#include <bit>

namespace {

constexpr uint32_t kColumnBits = (1u << ordertab::kCount) - 1;
// Kept beside a row's unsure columns: its time column was written in the 24-hour
// form. The clock can be switched while rows stand; a row's time is formatted again
// at its next update then, as any other change of the text.
constexpr uint32_t kShown24Hour = 1u << 31;

// The columns each presence bit rewrites, and those every update rewrites.
struct RewriteTable
{
    std::array<uint32_t, 32> byBit{};
    uint32_t always = 0;
};

constexpr RewriteTable MakeRewriteTable()
{
    RewriteTable table;
    for (int col = 0; col < ordertab::kCount; ++col) {
        const int bit = ordertab::kColumns[static_cast<size_t>(col)].maskBit;
        if (bit == ordertab::kEveryUpdate)
            table.always |= 1u << col;
        else if (bit >= 0)
            table.byBit[static_cast<size_t>(bit)] |= 1u << col;
    }
    return table;
}

constexpr RewriteTable kRewrites = MakeRewriteTable();

// The columns ordertab::Rewrites gives for the mask.
uint32_t Rewritten(uint32_t mask)
{
    if (mask == ordertab::kAllBits)
        return kColumnBits;
    uint32_t columns = kRewrites.always;
    for (uint32_t bits = mask; bits; bits &= bits - 1)
        columns |= kRewrites.byBit[static_cast<size_t>(std::countr_zero(bits))];
    return columns;
}

} // namespace

static_assert(ordertab::kCount < 31, "a column set is one bit per column, below the clock bit");

uint32_t OrderRowsShown::Update(const itemOrder& order, uint32_t mask)
{
    const uint32_t columns = Rewritten(mask);
    const bool hours24 = GetMarketTimer().Is24Hour();
    const uint32_t accountsStamp = AccountsStamp();
    const auto [it, added] = m_rows.try_emplace(order.orderid);
    Row& row = it->second;
    uint32_t changed = columns;
    if (!added && mask != ordertab::kAllBits) {
        uint32_t unsure = row.unsure & kColumnBits;
        if (((row.unsure & kShown24Hour) != 0) != hours24)
            unsure |= 1u << ordertab::kTime;
        if (row.accountsStamp != accountsStamp)
            unsure |= 1u << ordertab::kAccount;
        changed = columns & unsure;
        for (uint32_t sure = columns & ~unsure; sure; sure &= sure - 1) {
            const int col = std::countr_zero(sure);
            if (!ordertab::SameText(row.order, order, col))
                changed |= 1u << col;
        }
    }
    row.order = order;
    row.unsure = (~columns & kColumnBits) | (hours24 ? kShown24Hour : 0);
    row.accountsStamp = accountsStamp;
    return changed;
}

void OrderRowsShown::Forget(uint32_t orderid)
{
    m_rows.erase(orderid);
}

void OrderRowsShown::Clear()
{
    m_rows.clear();
}
