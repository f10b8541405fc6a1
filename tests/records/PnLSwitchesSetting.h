#pragma once

#include "core/ClientConfig.h"
#include "records/itemPosition.h"

// Sets the configuration's P&L switches as the risk-control settings would.
inline void SetPnLSwitches(const PnLSwitches& switches)
{
    ClientConfig& config = GetClientConfig();
    config.pnlUseAvgPx = switches.avgPx ? 1 : 0;
    config.pnlUseYClosePx = switches.yClosePx ? 1 : 0;
    config.pnlUseL1AskBidPx = switches.l1AskBidPx ? 1 : 0;
    config.pnlUseLastPx = switches.lastPx ? 1 : 0;
}
