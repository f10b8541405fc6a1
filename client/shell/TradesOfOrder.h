#pragma once

#include <cstdint>
#include <functional>

class ScreenFrame;

// How the trade manager shows the trades of one order: CClientApp::ShowTradesOfOrder
// opens (or brings forward) the trade manager's frame and hands it here. The trade
// manager sets it when its screen is registered; empty until then, when the frame is
// only brought forward.
using TradesOfOrderSearch = std::function<void(ScreenFrame& tradeManager, uint32_t orderId)>;

inline TradesOfOrderSearch& TradesOfOrderHook()
{
    static TradesOfOrderSearch search;
    return search;
}
