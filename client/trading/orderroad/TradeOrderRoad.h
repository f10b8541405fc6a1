#pragma once

#include "client/trading/tradewnd/ITradeOrderRoad.h"

struct itemOrder;

// The road of a new order from the trading window's order buttons: the side bits, the
// form's readers and checks, the stop dialog of a short-exempt stop order, the option
// data and the confirmation in the button's order, the send, and the resets after it.
class TradeOrderRoad final : public ITradeOrderRoad
{
public:
    void PlaceOrder(TradeWnd& window, int buttonId) override;

    // Sets the road, the records' stop-order dialog and the calling-time question at
    // start-up.
    static void Install();

private:
    void PlaceShortExempt(TradeWnd& window, itemOrder& order);
    // The order preview of the window's confirmation (global bit 0x001 or "Confirm
    // Sending"); false when the user said No.
    static bool Confirmed(TradeWnd& window, const itemOrder& order);
    static bool WantsConfirmation(TradeWnd& window);
    // Order message 1026 for the option the window shows, queued for the order server.
    static void SendOptionData(TradeWnd& window);
    static void Send(TradeWnd& window, itemOrder& order);
};
