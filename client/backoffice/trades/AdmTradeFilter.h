#pragma once

#include "client/managers/grids/ManagerFilter.h"

#include <cstdint>
#include <string>

struct itemTrade;

// The trade manager's criteria beyond the family's ManagerFilter, and the test every
// trade must pass to be listed. No widgets: the rules are tested on their own.
struct AdmTradeFilter
{
    std::string token;
    uint32_t orderId = 0; // 0: any
    uint32_t tradeId = 0; // 0: any

    // Trader, real/training, account, status ("Open" or "Canceled"), branch, symbol,
    // route, token, order id and trade id, in that order; false for a missing trade.
    bool Passes(const itemTrade* trade, const ManagerFilter& common) const;
};

// "Open" (status bit 0) or "Canceled".
const char* TradeStatusText(const itemTrade& trade);
