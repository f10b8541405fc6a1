/*
 * Takes one order from a modal dialog to a request: RunCancelReplace fills the dialog from the
 * order, finds the order again by id once the dialog closes, and hands that record with the typed
 * values to CancelReplaceRefusal. A text coming back is shown and ends the run; null lets the
 * request go out.
 */
#include "client/managers/trade/CancelReplace.h"

#include "client/trading/dialogs/DlgCxlReplaceOrder.h"
#include "core/IUserNotify.h"
#include "records/itemOrder.h"
#include "records/itemPosition.h"

#include <cstring>

namespace {

constexpr uint8_t kCashPosition = 1, kMarginPosition = 2;

// An account with no such position counts as holding zero shares.
int32_t PositionShares(uint32_t accid, const char* symbol, uint8_t type)
{
    const itemPosition* position = FindPosition(accid, symbol, type);
    return position ? position->shares : 0;
}

} // namespace

const char* CancelReplaceRefusal(const itemOrder& order, double, int newShares)
{
    // With qty 500 and lvsqty 300, 200 are executed: a new quantity of 200 is refused, 201 goes
    // on.
    const int64_t executed = int64_t{order.qty} - order.lvsqty;
    if (executed >= newShares)
        return "Invalid Share! \nShare Must be Greater than executed Qty!";
    if (!order.IsBuy() && !order.IsShort()) {
        const int64_t owned = int64_t{PositionShares(order.accid, order.secsym, kCashPosition)} +
                              PositionShares(order.accid, order.secsym, kMarginPosition);
        // Only the part not yet executed still needs shares, and this order's own remainder is
        // left out because the replacement takes its place. Owned 800, executed 200, new quantity
        // 700, other sells 300: room is 0 and passes; 701 gives -1.
        const int64_t room =
            owned - (newShares - executed) - GetOpenSellSharesExcept(order.accid, order.secsym, &order);
        if (room < 0)
            return "Invalid Share! \nCannot Sell More Than You Own.";
    }
    const char* status = order.GetStatusText();
    // The flat-out flag blocks an accepted order only; "P/Executed" passes with or without it.
    const bool accepted = std::strcmp(status, "Accepted") == 0 && !(order.status & itemOrder::kFlatOut);
    if (!accepted && std::strcmp(status, "P/Executed") != 0)
        return "Invalid Order! Cannot Cancel/Replace!";
    return nullptr;
}

void RunCancelReplace(QWidget* parent, const itemOrder* order)
{
    if (!order)
        return;
    if (order->IsStop()) {
        ShowMessage("Cannot do Cancel/Replace for Stop Orders!");
        return;
    }
    // Copied before the dialog runs, so that the later lookup need not read through a pointer
    // whose order may be gone.
    const uint32_t orderid = order->orderid;
    DlgCxlReplaceOrder dialog(parent);
    dialog.SetOrderId(static_cast<int>(orderid));
    dialog.SetSymbol(QString::fromLatin1(order->secsym));
    dialog.SetOrderType(order->IsMarket() ? QStringLiteral("Market") : QStringLiteral("Limit"));
    dialog.SetShares(order->qty);
    dialog.SetPrice(order->price);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The order may have changed, or gone, while the dialog was open.
    const itemOrder* now = FindOrder(orderid);
    if (!now || !now->IsActive())
        return;
    if (const char* refusal = CancelReplaceRefusal(*now, dialog.GetPrice(), dialog.GetShares())) {
        ShowMessage(refusal);
        return;
    }
    now->SendCancelReplace(dialog.GetPrice(), dialog.GetShares());
}
