#include "client/trading/window/TradePanelTransfer.h"

#include "client/trading/window/ITradePanel.h"

TradePanelState ReadPanelState(const ITradePanel& panel)
{
    TradePanelState state;
    state.symbol = panel.GetSymbolText();
    state.route = panel.GetRoute();
    state.subRoute = panel.GetSubRoute();
    state.orderType = panel.GetOrderType();
    state.timeInForce = panel.GetTIF();
    state.strategy = panel.GetStrategy();
    state.shares = panel.GetShares();
    state.limitPrice = panel.GetLimitPrice();
    state.stopPrice = panel.GetStopPrice();
    state.trailing = panel.GetTrailing();
    state.reserve = panel.GetReserve();
    state.rangeHigh = panel.GetHighRange();
    state.rangeLow = panel.GetLowRange();
    state.implementRange = panel.IsImplementRange();
    return state;
}

void ApplyPanelState(ITradePanel& panel, const TradePanelState& state, bool extended)
{
    panel.SetSymbolText(state.symbol);
    panel.SelectRoute(state.route);
    panel.StepShares(0, state.shares);
    panel.SelectSubRoute(state.subRoute);
    panel.SelectOrderType(state.orderType);
    panel.SetLimitPrice(state.limitPrice);
    panel.SetStopPrice(state.stopPrice);
    panel.SetTrailing(state.trailing);
    panel.StepReserve(0, state.reserve);
    panel.SelectTIF(state.timeInForce);
    if (!extended)
        return;
    panel.SetHighRange(state.rangeHigh);
    panel.SetLowRange(state.rangeLow);
    panel.SetImplementRange(state.implementRange);
}
