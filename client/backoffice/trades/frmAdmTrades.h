#pragma once

#include "client/managers/grids/TraderManagerFrame.h"

#include <cstdint>

class viewAdmTrades;

// The back-office trade manager (Manager > Trades, command 32801): single instance.
// Its layout blob is the family's rectangle and column widths, with nothing after them.
class frmAdmTrades : public TraderManagerFrame
{
public:
    frmAdmTrades(const ScreenDef& def, QMdiArea* mdi);

    viewAdmTrades* Trades() const;

    // The trades of one order in the trade manager `frame` (CClientApp::ShowTradesOfOrder
    // reaches it through TradesOfOrderHook); nothing for another screen's frame.
    static void SearchTradesOfOrder(ScreenFrame& frame, uint32_t orderId);

protected:
    void closeEvent(QCloseEvent* event) override;
};
