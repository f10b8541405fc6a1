/*
 * Turns a press of an order button into an order for the server. PlaceOrder sets the side, has the
 * window fill and check the order, gets the user's confirmation and hands over to Send. The
 * short-exempt button branches off to PlaceShortExempt, which has its own position check and its
 * own question. A check that fails or a question that is declined ends the run before Send.
 */
#include "client/trading/orderroad/TradeOrderRoad.h"

#include "client/trading/orderroad/SellPosition.h"
#include "client/trading/TradingLangText.h"
#include "client/trading/orderroad/DlgStopOrder.h"
#include "client/trading/orderroad/OrderPreview.h"
#include "client/trading/orderroad/dlgCallingTime.h"
#include "client/trading/tradewnd/TradeWnd.h"
#include "core/ClientConfig.h"
#include "core/DefOrderRule.h"
#include "core/Globalization.h"
#include "core/IUserNotify.h"
#include "core/text/TypedNumber.h"
#include "net/codec/CPkgBuff.h"
#include "net/order/CSocketOrderServer.h"
#include "records/OptInfo.h"
#include "records/StatusText.h"
#include "records/itemOrder.h"
#include "records/itemPosition.h"
#include "records/itemTrader.h"

#include <cstdio>

using namespace tradewnd;

namespace {

StopOrderDialogService g_stopDialog;

} // namespace

void TradeOrderRoad::Install()
{
    // Both objects are static because only their addresses are handed over, and these must stay
    // valid after Install returns.
    static TradeOrderRoad road;
    SetTradeOrderRoad(&road);
    SetStopOrderDialog(&g_stopDialog);
    TradeWnd::CallingTimeAsker() = [] { return dlgCallingTime::RunCallingTimeDialog(); };
}

void TradeOrderRoad::PlaceOrder(TradeWnd& window, int buttonId)
{
    itemOrder order;
    if (buttonId == kBuyButton)
        order.status |= itemOrder::kBuy;
    else if (buttonId == kBtcButton)
        order.status |= itemOrder::kBuy | itemOrder::kShort;
    if (!window.FillOrder(order))
        return;
    // These bits are settled after FillOrder, so a buy bit it may have left is cleared. A
    // short-exempt order starts out as a plain sell here; PlaceShortExempt may still turn it into
    // a short.
    if (buttonId == kSellButton || buttonId == kShortExButton) {
        order.status &= ~itemOrder::kBuy;
    } else if (buttonId == kShortButton) {
        order.status &= ~(itemOrder::kBuy | itemOrder::kCash);
        order.status |= itemOrder::kShort;
        order.SetShortExempt(window.IsChecked(ITradePanel::kShortExempt));
    }
    if (buttonId == kShortExButton)
        return PlaceShortExempt(window, order);

    if (!(order.IsStop() ? window.CheckStopPrices(order) : window.CheckLimitPrice(order)))
        return;
    // A sell sends the option data before the question, so the data goes out even when the user
    // then says No; the other buttons on this path send it only after consent.
    if (buttonId == kSellButton) {
        SendOptionData(window);
        if (!Confirmed(window, order))
            return;
    } else {
        if (!Confirmed(window, order))
            return;
        SendOptionData(window);
    }
    Send(window, order);
}

void TradeOrderRoad::PlaceShortExempt(TradeWnd& window, itemOrder& order)
{
    if (!order.IsOption()) {
        const itemTrader* trader = FindTrader(order.trid);
        if (!trader) {
            window.ShowStatus(LangText("inv_trader", "Invalid Trader!"));
            return;
        }
        const SellPosition standing = CheckSellPosition(order, trader->ChecksPosition());
        // A sell that the position does not cover is not refused: the status line says why, and
        // the order goes on as a short sale. Options skip this test.
        if (standing != SellPosition::Fits) {
            if (standing == SellPosition::NoPosition)
                window.ShowStatus(LangText("msg_no_pos", "No Position to sell!"));
            else if (standing == SellPosition::ExceedsHeld)
                window.ShowStatus(LangText("msg_exceed_pos", "Order exceeds position"));
            else
                window.ShowStatus(LangText("msg_check_order", "Check open orders."));
            order.status &= ~itemOrder::kBuy;
            order.status |= itemOrder::kShort;
        }
    }
    // The stop dialog checks the prices itself, so only an order without a stop needs
    // CheckLimitPrice.
    if (order.IsStop()) {
        if (!DlgStopOrder::Edit(order))
            return;
    } else if (!window.CheckLimitPrice(order)) {
        return;
    }
    // Sent before the question, as for a plain sell, so a No below holds back only the order.
    SendOptionData(window);
    if (WantsConfirmation(window)) {
        char text[256];
        std::snprintf(text, sizeof text, "%s %s %s %s %d share at %s?", GetLangTextDef("send", "Send").c_str(),
                      std::string(TextOf(order.route)).c_str(), GetLangTextDef("sell", "Sell").c_str(),
                      std::string(TextOf(order.secsym)).c_str(), int(order.qty),
                      DecimalText(order.price, kBoxDigits).c_str());
        if (ShowMessage(text, PromptButtons::YesNo) != PromptAnswer::Yes)
            return;
    }
    Send(window, order);
}

bool TradeOrderRoad::WantsConfirmation(TradeWnd& window)
{
    return (GetClientConfig().defOrderFlags & OrderHandleFlags::kConfirm) || window.IsChecked(ITradePanel::kConfirmSending);
}

bool TradeOrderRoad::Confirmed(TradeWnd& window, const itemOrder& order)
{
    // With confirmation off the first test is already true, so the order passes and the preview is
    // not opened.
    return !WantsConfirmation(window) || PreviewOrder(window, order);
}

void TradeOrderRoad::SendOptionData(TradeWnd& window)
{
    OptInfo* option = const_cast<OptInfo*>(window.OptionRecord());
    if (!option)
        return;
    uint8_t buffer[CPkgBuff::kMaxPacket];
    CPkgBuff packet;
    packet.Init(buffer, 0);
    if (option->BuildOptionRequest(packet))
        g_OrderServer.SendPackage(packet.Finish());
}

void TradeOrderRoad::Send(TradeWnd& window, itemOrder& order)
{
    // An order that could not leave does not take the place of the window's last
    // order: that one may still be open and its CANCEL must still find it.
    if (order.SendNew()) {
        window.ShowStatus(LangText("order_pend", "order send pending!"));
        window.SetLastOrder(order);
    } else {
        window.ShowStatus(LangText("order_disconnect", "ERROR:order server is not connected"));
    }
    // Both resets run after a failed send as well, each under its own bit of the client's order
    // flags.
    const int32_t flags = GetClientConfig().defOrderFlags;
    window.ApplyRouteReset(flags & OrderHandleFlags::kResetRoute);
    window.ApplyShareReset(flags & OrderHandleFlags::kResetShares);
}
