#pragma once

class QWidget;
struct itemOrder;

// The order commands the trade manager's order tab and the active order manager share.
namespace ordercommands {

// False, with "Order Server Disconnect!", while the order link is down.
bool OrderLinkUp();
// The X cell of an order row: a working order is cancelled, a range order not yet
// working has its range cancelled; nothing for other orders or, with its message, while
// the link is down. True when a request was sent.
bool CancelFromCell(const itemOrder& order);
// Cancel Range: "This is not a range order." for an order without a range; otherwise,
// with the link up, the request. True when it was sent.
bool CancelRange(const itemOrder& order);
// Modify Range: dlgOrderModifyRange filled with the order; on OK the new high and low
// for the order as it then stands (nothing when it is gone meanwhile).
void ModifyRange(QWidget* parent, const itemOrder& order);

} // namespace ordercommands
