/*
 * Moves the contents of an order panel through its interface alone, so any two implementations can
 * exchange them. ReadPanelState takes a snapshot that no longer depends on the panel, and
 * ApplyPanelState replays one through the panel's setters in a fixed order. frmTrade::Detach uses
 * the reading half to fill its twin.
 */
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
    using Entry = ITradePanel::Entry;
    // Numbers travel as box texts, so an empty box stays empty instead of becoming 0.
    state.shares = panel.GetEntryText(Entry::Shares);
    state.limitPrice = panel.GetEntryText(Entry::Limit);
    state.stopPrice = panel.GetEntryText(Entry::Stop);
    state.trailing = panel.GetEntryText(Entry::Trailing);
    state.reserve = panel.GetEntryText(Entry::Reserve);
    state.rangeHigh = panel.GetEntryText(Entry::RangeHigh);
    state.rangeLow = panel.GetEntryText(Entry::RangeLow);
    state.implementRange = panel.IsImplementRange();
    return state;
}

void ApplyPanelState(ITradePanel& panel, const TradePanelState& state, bool extended)
{
    using Entry = ITradePanel::Entry;
    panel.SetSymbolText(state.symbol);
    // The result is ignored: a panel that does not know the route keeps its own fallback, and the
    // remaining entries are still applied.
    panel.SelectRoute(state.route);
    panel.SetEntryText(Entry::Shares, state.shares);
    panel.SelectSubRoute(state.subRoute);
    panel.SelectOrderType(state.orderType);
    panel.SetEntryText(Entry::Limit, state.limitPrice);
    panel.SetEntryText(Entry::Stop, state.stopPrice);
    panel.SetEntryText(Entry::Trailing, state.trailing);
    panel.SetEntryText(Entry::Reserve, state.reserve);
    panel.SelectTIF(state.timeInForce);
    // Without the extended part the panel's range entries and mark keep their present values; they
    // are not cleared.
    if (!extended)
        return;
    panel.SetEntryText(Entry::RangeHigh, state.rangeHigh);
    panel.SetEntryText(Entry::RangeLow, state.rangeLow);
    panel.SetImplementRange(state.implementRange);
}
