#pragma once

#include <vector>

class TradeWnd;

// The open order forms in creation order. The order and order-event notifiers walk it
// and stop at the first form that takes the record; account-link changes, route files
// and the account display order reach every form.
std::vector<TradeWnd*>& TradeWndList();

// Connects the record notifiers to the forms of the list (once per process).
void ListenForTradeWindows();
