/*
 * Decides whether an order may be sent, and completes it on the way. CheckBeforeSend tests
 * account, trader, link and route rights, stamps the ids, copies the quote and fills in a zero
 * price, then hands over to CheckBuy, CheckSell or CheckShort. Those return the buying power the
 * order needs, which is added to the account's heldBuyingPower before the last confirmation and
 * taken off again if the user declines. A result of 0 with an empty message means the user backed
 * out; with text it is a refusal to show.
 */
#include "core/ClientConfig.h"
#include "core/Globalization.h"
#include "core/IUserNotify.h"
#include "core/text/TypedNumber.h"
#include "records/IStopOrderDialog.h"
#include "records/IssueInfo.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "records/itemAcctLink.h"
#include "records/itemOrder.h"
#include "records/itemPosition.h"
#include "records/itemTrader.h"

#include <cstdio>
#include <string>

namespace {

// Trader rights the check reads.
constexpr uint32_t kRightSoes = 1u << 9, kRightMMRoute = 1u << 10;
// Order-handling flags of the order entry.
constexpr uint32_t kHandleConfirm = 0x001, kHandlePriceBand = 0x100;
// A stop price below this counts as not entered.
constexpr double kNoStopPrice = 0.00000001;

// Stands in until a dialog is set and answers as if the user had canceled, so an order that needs
// the dialog is stopped rather than sent unedited.
class CanceledStopOrderDialog final : public IStopOrderDialog
{
public:
    bool EditStopOrder(itemOrder&) override { return false; }
};

CanceledStopOrderDialog g_canceled;
IStopOrderDialog* g_stopDialog = &g_canceled;

// The failure text of a key, or the built-in English one.
int Refuse(std::string& message, std::string_view key, std::string_view english)
{
    // An empty key skips the language table.
    message = key.empty() ? std::string(english) : GetLangTextDef(key, english);
    return 0;
}

int32_t SharesOf(uint32_t accid, std::string_view symbol, uint8_t type)
{
    const itemPosition* position = FindPosition(accid, symbol, type);
    return position ? position->shares : 0;
}

// Buying power of `qty` at P, less what the position on the other side covers, plus
// the per-order amount of the logon.
double Need(double price, int32_t qty, int32_t cover)
{
    const double fee = GetClientConfig().orderFeeAllowance;
    // With cover 30, a buy of 100 at 10 needs 70 * 10 plus the fee. Cover equal to or above qty
    // needs nothing, not even the fee.
    if (cover < 1)
        return price * qty + fee;
    if (cover - qty < 0)
        return price * (qty - cover) + fee;
    return 0;
}

bool IsBuySide(const itemOrder& order)
{
    return order.IsBuy();
}

// An order with both the short and the buy bit is a buy to cover, so it must not be treated as a
// short sale.
bool IsShortSale(const itemOrder& order)
{
    return order.IsShort() && !order.IsBuy();
}

std::string Format(const char* format, auto... values)
{
    // Longer text is cut at 511 characters.
    char text[512];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

} // namespace

IStopOrderDialog& StopOrderDialog()
{
    return *g_stopDialog;
}

void SetStopOrderDialog(IStopOrderDialog* dialog)
{
    // The pointer is only stored, so the dialog must outlive its use here. Null puts the canceling
    // one back, which keeps g_stopDialog non-null.
    g_stopDialog = dialog ? dialog : &g_canceled;
}

// Price per share for buying power. It reads askprice and bidprice from the order, so
// CheckBeforeSend copies the quote before the side checks call it.
double itemOrder::GetBuyingPowerPrice() const
{
    const ClientConfig& config = GetClientConfig();
    double figure = price;
    // The side's less favorable figure is not always the typed price: a market buy is valued at
    // the ask and a range buy at its high price. Market is tested first and wins when both apply.
    if (IsMarket())
        figure = IsBuy() ? askprice : bidprice;
    else if (IsRange())
        figure = IsBuy() ? highPrice : lowPrice;
    const bool margin = !(status & kCash);
    // A margin order at or above the threshold uses valueFactor; cash orders and cheaper margin
    // orders use bpMultiplier.
    if (margin && figure >= config.priceThreshold)
        return config.valueFactor * figure;
    return config.bpMultiplier * figure;
}

// A plain estimate for the full quantity: it ignores cover and the per-order fee, and it reserves
// nothing.
bool itemOrder::HasBuyingPower() const
{
    const itemAccount* account = FindAccount(accid);
    if (!account)
        return false;
    return account->equity.currentBuyingPower - account->equity.heldBuyingPower >= GetBuyingPowerPrice() * qty;
}

int itemOrder::CheckBuy(std::string& message, double& amount)
{
    amount = 0;
    const std::string_view symbol = TextOf(secsym);
    // Short shares already spoken for by open buys cannot be covered twice: 100 short with 40 on
    // open buys leaves a cover of 60.
    const int32_t cover = SharesOf(accid, symbol, itemPosition::kShortType) - GetOpenBuyShares(accid, symbol);
    if (IsStop()) {
        // A stop buy is accepted only to close a short position, so the cover must reach the whole
        // quantity.
        if (cover < qty)
            return Refuse(message, "stop_bp", "Stop buy Order don't have enough short position to cover!");
        if (stopprice < kNoStopPrice && !StopOrderDialog().EditStopOrder(*this)) {
            message.clear();
            return 0;
        }
    }
    // Worked out after the dialog, which gets the order by reference and may have changed it.
    amount = Need(GetBuyingPowerPrice(), qty, cover);
    return 1;
}

// Bit 0x10 of options turns on the position test. The amount stays 0, so a sell reserves no buying
// power.
int itemOrder::CheckSell(std::string& message, int options, double& amount)
{
    amount = 0;
    const std::string_view symbol = TextOf(secsym);
    const int32_t held = SharesOf(accid, symbol, itemPosition::kCash) + SharesOf(accid, symbol, itemPosition::kMargin);
    const int32_t open = GetOpenSellShares(accid, symbol);
    // With 100 held and 40 on open sells, a sell of 80 fails since only 60 are free. The three
    // texts tell apart no position, too large an order, and shares tied up in open orders.
    if ((options & 0x10) && held - open < qty) {
        if (held == 0)
            return Refuse(message, "msg_no_pos", "No Position to sell!");
        if (open < 1)
            return Refuse(message, "msg_exceed_pos", "Order exceeds position.");
        return Refuse(message, "msg_check_order", "Check open orders.");
    }
    if (IsStop() && !StopOrderDialog().EditStopOrder(*this)) {
        message.clear();
        return 0;
    }
    return 1;
}

// Long shares not yet on open sells reduce the amount: 50 held less 20 on open sells gives a cover
// of 30.
int itemOrder::CheckShort(std::string& message, double& amount)
{
    amount = 0;
    if (IsStop())
        return Refuse(message, "cant_short_o", "can't short with stop order!");
    const std::string_view symbol = TextOf(secsym);
    const int32_t held = SharesOf(accid, symbol, itemPosition::kCash) + SharesOf(accid, symbol, itemPosition::kMargin);
    amount = Need(GetBuyingPowerPrice(), qty, held - GetOpenSellShares(accid, symbol));
    return 1;
}

int itemOrder::CheckBeforeSend(std::string& message, int options)
{
    message.clear();
    const ClientConfig& config = GetClientConfig();

    itemAccount* account = FindAccount(accid);
    if (!account)
        return Refuse(message, "msg_no_acct", "Error:Invalid Account!");
    // An order without a trader belongs to the logged-on one; this must precede the trader and
    // link lookups.
    if (trid == 0)
        trid = CurrentTrader.id;
    const itemTrader* trader = FindTrader(trid);
    if (!trader)
        return Refuse(message, "msg_no_trader", "Error:Invalid Trader!");
    if (!account->IsOpen())
        return Refuse(message, "msg_acct_close", "Error:Account Closed");
    const itemAcctLink* link = FindAcctLink(trid, accid);
    if (!link || !link->CanTrade())
        return Refuse(message, "no_authority", "Trader has no authority to this account!");
    const std::string routeName(TextOf(route));
    const bool soes = routeName == "SOES";
    if (soes && !(trader->flags & kRightSoes))
        return Refuse(message, "msg_soes", "No permission to use SOES!");
    if (!soes && config.IsMMRoute(routeName) && !(trader->flags & kRightMMRoute))
        return Refuse(message, "msg_mmid", "No permission to use MarketMaker Route!");

    brid = trader->branchId;
    entrid = CurrentTrader.id;
    CopyText(rrno, TextOf(account->main.rrno));
    // Entering for another trader also requires that the logged-on one exists and is not limited
    // to viewing.
    if (entrid != trid) {
        const itemTrader* entering = FindTrader(entrid);
        if (!entering)
            return Refuse(message, "msg_no_trader", "Enter Trader Don't exist");
        if (entering->IsMgrViewOnly())
            return Refuse(message, {}, "Can't Trade cumstomer's Account!");
    }
    if (qty <= 0)
        return Refuse(message, "msg_inv_share", "Invalid share!");

    const IssueInfo* quote = GetIssueInfo(TextOf(secsym), 0);
    if (!quote)
        return Refuse(message, {}, "No Quote!");
    askprice = quote->ask;
    bidprice = quote->bid;
    exchange = static_cast<uint8_t>(quote->marketCode);

    const bool buy = IsBuySide(*this);
    // A zero price takes the opposite side of the quote, or the same side when bit 1 of options is
    // set. At 10.00 bid and 10.05 ask a buy gets 10.05, or 10.00 with the bit. SOES ignores the
    // bit.
    if (price == 0) {
        if (soes)
            price = buy ? askprice : bidprice;
        else if (buy)
            price = (options & 1) ? bidprice : askprice;
        else
            price = (options & 1) ? askprice : bidprice;
    }

    // A negative percentage or dollar limit switches that test off, and breaking either one brings
    // up the question. At 10.00 bid, 10.05 ask and 5 percent, prices below 9.50 or above 10.5525
    // are asked about. The test follows the price fill so that it sees a real price.
    if ((config.defOrderFlags & kHandlePriceBand) && !IsMarket()) {
        const double p = config.defOrderPcent, d = config.defOrderDollar;
        const bool outside = (p >= 0 && (price < bidprice * (1 - p / 100) || price > askprice * (1 + p / 100))) ||
                             (d >= 0 && (price < bidprice - d || price > askprice + d));
        if (outside) {
            const std::string rangeOut = GetLangText("range_out"), placeOrder = GetLangText("place_order");
            const std::string text = rangeOut.empty() || placeOrder.empty()
                                         ? std::string("Price out of range!\nSend this BUY Order?")
                                         : rangeOut + "\n\n" + placeOrder;
            if (UserNotify().Prompt(text, kProgramCaption, PromptButtons::YesNo) != PromptAnswer::Yes) {
                message.clear();
                return 0;
            }
        }
    }

    // The short sale is set to margin first, since the tests below read the cash flag.
    if (IsShortSale(*this)) {
        if (!account->IsMargin())
            return Refuse(message, "msg_cash_shr", "Cash Account can't Short!");
        SetCash(false);
    }
    if ((status & kCash) && account->IsMargin())
        return Refuse(message, "msg_cash_mar", "Cash Account Cannot trade Margin!");
    if (!(status & kCash) && exchange == 'U')
        return Refuse(message, "msg_margin", "BBO Can't be margin!");

    SetStatusBit(16, !account->IsProprietary());
    SetCFD(account->IsCFD());

    double amount = 0;
    int passed = 0;
    // Buy is tested first so that a buy to cover reaches CheckBuy.
    if (buy)
        passed = CheckBuy(message, amount);
    else if (IsShortSale(*this))
        passed = CheckShort(message, amount);
    else
        passed = CheckSell(message, trader->ChecksPosition() ? 0x10 : 0, amount);
    if (!passed)
        return 0;

    itemEquity& equity = account->equity;
    double reserved = 0;
    if (amount > 0) {
        // With a limit of 10000 and 4000 held, 7000 is refused because 6000 is left. A trader
        // without the buying power check passes, but the amount is still held.
        if (amount <= equity.buyingPowerLimit - equity.heldBuyingPower || !trader->ChecksBuyingPower())
            reserved = amount;
        else
            return Refuse(message, "no_bp", "Not enough buying power1!");
        equity.heldBuyingPower += reserved;
    }

    if (config.defOrderFlags & kHandleConfirm) {
        const char* sideKey = buy ? (IsShort() ? "BTC" : "buy") : IsShort() ? "short" : "sell";
        const char* sideWord = buy ? (IsShort() ? "BTC" : "BUY") : IsShort() ? "SHORT" : "SELL";
        const std::string send = GetLangText("send"), side = GetLangText(sideKey), size = GetLangText("size");
        const std::string symbol(TextOf(secsym));
        const std::string text =
            send.empty() || side.empty() || size.empty()
                ? Format("Send %s %s %s %d share at %s?", routeName.c_str(), sideWord, symbol.c_str(), qty,
                         DecimalText(price, kBoxDigits).c_str())
                : Format("%s %s %s %s %d %s $%s?", send.c_str(), routeName.c_str(), side.c_str(), symbol.c_str(), qty,
                         size.c_str(), DecimalText(price, kBoxDigits).c_str());
        if (UserNotify().Prompt(text, kProgramCaption, PromptButtons::YesNo) != PromptAnswer::Yes) {
            // Each exit after the reservation that does not send must give it back, or the account
            // keeps losing buying power. On success it stays held.
            equity.heldBuyingPower -= reserved;
            message.clear();
            return 0;
        }
    }
    return 1;
}
