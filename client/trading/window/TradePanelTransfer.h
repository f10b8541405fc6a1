#pragma once

#include "client/shell/frame/TradePanelState.h"

class ITradePanel;

// Reads every entry of the panel, the number boxes as their texts.
TradePanelState ReadPanelState(const ITradePanel& panel);
// Applies the record in the panel's order: symbol, route, shares, sub-route, order
// type, limit, stop, trailing, reserve, time in force, and with `extended` the range
// high, range low and implement-range mark.
void ApplyPanelState(ITradePanel& panel, const TradePanelState& state, bool extended);
