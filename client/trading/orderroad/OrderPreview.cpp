/*
 * Fills the confirmation dialog from the order and the trading window, runs it, and takes any
 * result but Rejected as consent; without a last-price label that text is empty.
 */
#include "client/trading/orderroad/OrderPreview.h"

#include "client/trading/dialogs/dlgOrderConfirmation.h"
#include "client/trading/tradewnd/TradeWnd.h"
#include "client/trading/tradewnd/TradeWndIds.h"

#include <QLabel>

bool PreviewOrder(TradeWnd& window, const itemOrder& order)
{
    dlgOrderConfirmation dialog;
    dialog.SetOrder(order);
    const auto* last = window.ControlAs<QLabel>(tradewnd::kLast);
    dialog.SetLastText(last ? last->text().left(19) : QString());
    dialog.SetTimeForceText(window.GetTIF().left(19));
    return TradeWnd::DialogRunner()(dialog) != QDialog::Rejected;
}
