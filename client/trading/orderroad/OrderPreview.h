#pragma once

class TradeWnd;
struct itemOrder;

// The order preview before a send, with the window's last price and time in force;
// false when the user answered No.
bool PreviewOrder(TradeWnd& window, const itemOrder& order);
