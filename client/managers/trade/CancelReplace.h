#pragma once

class QWidget;
struct itemOrder;

// Cancel/replace of one open order, as the order managers' "Cancel/Replace Order"
// command runs it: refuses stop orders, asks DlgCxlReplaceOrder for the new price and
// quantity, checks the answer against the order and the account's position, and sends
// 1020 sub-code 14. Every refusal is a message of the prompt service; nothing changes
// locally.
//
// Steps after OK: the order must still be active (else nothing, silently); the new
// quantity must exceed the executed shares; a long sale may not sell more than the
// cash and margin positions hold less the account's other open sells; the status must
// be "Accepted" (not flat-out) or "P/Executed".
void RunCancelReplace(QWidget* parent, const itemOrder* order);

// The check after the dialog, on its own: null when the request may go, else the
// message to show. Does not look at the active flag.
const char* CancelReplaceRefusal(const itemOrder& order, double newPrice, int newShares);
