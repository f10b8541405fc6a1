/*
 * Hosts the trade manager's view in a window, passes an order search on to it and stops its
 * updates once a close is accepted.
 */
#include "client/backoffice/trades/frmAdmTrades.h"

#include "client/backoffice/trades/viewAdmTrades.h"

#include <QCloseEvent>

frmAdmTrades::frmAdmTrades(const ScreenDef& def, QMdiArea* mdi)
    : TraderManagerFrame(def, mdi, [] { return new viewAdmTrades; }, Tail::Own)
{
}

viewAdmTrades* frmAdmTrades::Trades() const
{
    // The cast holds because the factory given to the base constructor creates a viewAdmTrades.
    return static_cast<viewAdmTrades*>(ManagerView());
}

void frmAdmTrades::SearchTradesOfOrder(ScreenFrame& frame, uint32_t orderId)
{
    if (auto* trades = dynamic_cast<frmAdmTrades*>(&frame))
        trades->Trades()->SearchByOrder(orderId);
}

void frmAdmTrades::closeEvent(QCloseEvent* event)
{
    TraderManagerFrame::closeEvent(event);
    // The window is deleted later: its rows stop taking trade changes now.
    if (event->isAccepted())
        Trades()->SetReceiving(false);
}
