// The order form's side of a new order: the field readers that fill it from the boxes,
// the account, limit-price and stop-price checks, and the resets after a send.
#include "client/trading/tradewnd/TradeWnd.h"

#include "client/trading/OrderPrice.h"
#include "client/trading/OrderShares.h"
#include "client/trading/TradingLangText.h"
#include "client/trading/orderroad/OrderAccountRules.h"
#include "client/trading/tradewnd/TradeWndRules.h"
#include "core/ClientConfig.h"
#include "core/DefOrderRule.h"
#include "core/Globalization.h"
#include "core/IUserNotify.h"
#include "core/time/TimeHelper.h"
#include "records/IssueInfo.h"
#include "records/OptInfo.h"
#include "records/OrderFieldRules.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "records/itemAcctLink.h"
#include "records/itemTrader.h"

#include <QComboBox>
#include <QLineEdit>

#include <cctype>
#include <cstdio>

using namespace tradewnd;

namespace {

// Accepts ASCII letters and underscores. Empty text passes too, which FillOrder needs because the
// sub-route is optional.
bool IsBrokerText(const QString& text)
{
    for (QChar c : text)
        if (!(c.isLetter() && c.unicode() < 128) && c != QLatin1Char('_'))
            return false;
    return true;
}

// A stop-check refusal: a plain message box, then failure.
int RefuseStop(const char* text)
{
    // Returns the failure value itself, so CheckStopPrices can show the message and leave in one
    // statement.
    ShowMessage(text);
    return 0;
}

} // namespace

const IssueInfo* TradeWnd::QuoteRecord() const
{
    return m_quoteRecord;
}

const OptInfo* TradeWnd::OptionRecord() const
{
    // The stock record wins if both are set, the same precedence as in GetQuotePrice and
    // FillOrder.
    return m_quoteRecord ? nullptr : m_optionRecord;
}

// --- the field readers ---

int TradeWnd::FillOrder(itemOrder& order)
{
    // Type and route bits from an earlier fill of the same order are dropped first, so they cannot
    // mix with what the boxes say now.
    order.status &= ~(itemOrder::kMarket | itemOrder::kStop | itemOrder::kTrailing | itemOrder::kRouteN);

    // Symbol.
    std::string symbol;
    if (m_quoteRecord)
        symbol = std::string(TextOf(m_quoteRecord->symbol));
    else if (m_optionRecord)
        symbol = m_optionRecord->ServerSymbol();
    // The order takes the loaded symbol; a symbol box edited since, and not yet entered,
    // shows another, so nothing leaves until the two agree.
    const QComboBox* symbolBox = Combo(kSymbolBox);
    // Compared with the displayed form of the symbol, which has a leading "+" for options, and not
    // with the server symbol sent in the order. A hidden symbol box is not compared, since the
    // user cannot edit it.
    const bool symbolEdited = symbolBox && !symbolBox->isHidden() && symbolBox->currentText().trimmed() != m_quoteSymbol;
    if (symbol.empty() || symbol == "+" || symbolEdited) {
        ShowStatus(LangText("msg_inv_sym", "Error:Security symbol is invalid!"));
        return 0;
    }
    CopyText(order.secsym, symbol);
    // With this box checked both sides are required, whichever way the order goes: a bid of 10
    // with an ask of 0 is refused.
    if (IsCheckedId(kCheckLevel1) && (GetQuotePrice(1) == 0 || GetQuotePrice(2) == 0)) {
        ShowStatus(LangText("msg_no_l1", "Error:No Level1 Quote!"));
        return 0;
    }

    // Shares.
    const int64_t shares = Edit(kShareBox) ? OrderShares::Read(BoxText(kShareBox, 99).toStdString()) : 0;
    // The account is not known yet, so this first test passes account 0. The count is tested again
    // with the real account once CheckAccount has filled it in.
    if (const std::string refusal = OrderShares::Refusal(shares, 0, GetLangTextDef("msg_inv_share", "Error:Invalid Shares!"));
        !refusal.empty()) {
        ShowStatus(QString::fromStdString(refusal));
        return 0;
    }
    order.qty = static_cast<int32_t>(shares);

    // Route and order type.
    const QString route = BoxText(kRouteBox, 99);
    if (route.isEmpty()) {
        ShowStatus(LangText("msg_route", "Error: Please select a route!"));
        return 0;
    }
    order.SetRoute(route.toStdString());
    const QString type = BoxText(kTypeBox, 99);
    if (type.isEmpty()) {
        ShowStatus(QStringLiteral("Error: Please select an order type!"));
        return 0;
    }
    // The type must be set before the price is read, because the price rules below ask the order
    // whether it is a market or a stop order.
    order.SetTypeText(type.toStdString());

    // Limit price: an empty box passes with 0, a typed 0 does not.
    const QString priceText = BoxText(kLimitBox, 99);
    const std::optional<double> price = OrderPrice::Read(priceText.toStdString());
    if (!order.IsMarket() && !price) {
        ShowStatus(LangText("msg_format", "Price format is wrong!"));
        return 0;
    }
    // A market order may carry unreadable price text; it simply becomes 0. Other types have
    // already been refused in that case.
    order.price = price.value_or(0);
    // Only typed text is held to the price range. A blank box keeps price 0, which CheckLimitPrice
    // later replaces with a price from the quote. A typed value outside the range is zeroed, and
    // that is accepted only for market and stop orders.
    if (!priceText.trimmed().isEmpty() && !InRange(OrderField::Price, order.price)) {
        order.price = 0;
        if (!order.IsMarket() && !order.IsStop()) {
            ShowStatus(LangText("msg_zero", "Price can not be zero for limited orders!"));
            return 0;
        }
    }

    // Broker (the sub-route).
    const QString broker = BoxText(kSubRouteBox, 99).trimmed();
    if (!IsBrokerText(broker)) {
        ShowStatus(QStringLiteral("Please check the broker field!"));
        return 0;
    }
    // At most the first four characters are kept. Bit 25 marks an order with no sub-route, so it
    // has to follow the same text.
    CopyText(order.bkrsym, broker.left(4).toStdString());
    order.SetStatusBit(25, broker.isEmpty());

    if (!order.SetTIFText(BoxText(kTifBox, 99).toStdString())) {
        ShowStatus(LangText("msg_inv_tif", "Error:Time Force is invalid!"));
        return 0;
    }
    const QString strategy = BoxText(kStrategyBox, 99);
    if (strategy.isEmpty()) {
        ShowStatus(QStringLiteral("Error: Strategy is invalid!"));
        return 0;
    }
    order.SetInstructionText(strategy.toStdString());

    // Must run before the second share test, which needs the account id it stores, and it also
    // sets the exchange from the loaded quote.
    if (!CheckAccount(order))
        return 0;
    if (const std::string refusal = OrderShares::Refusal(order.qty, order.accid, {}); !refusal.empty()) {
        ShowStatus(QString::fromStdString(refusal));
        return 0;
    }
    if (!FillQuoteAndReserve(order, strategy))
        return 0;
    return ReadImplementRange(order);
}

bool TradeWnd::FillQuoteAndReserve(itemOrder& order, const QString& strategy)
{
    order.bidprice = GetQuotePrice(1);
    order.askprice = GetQuotePrice(2);
    // The last price stands in for a missing quote on the side the order trades against: a buy
    // with ask 0 and last 12.30 gets askprice 12.30. The opposite side keeps its 0.
    const double last = m_quoteRecord ? m_quoteRecord->last : m_optionRecord ? m_optionRecord->last : 0;
    if (order.IsBuy() && order.askprice == 0)
        order.askprice = last;
    if (!order.IsBuy() && order.bidprice == 0)
        order.bidprice = last;
    if (m_quoteRecord) {
        // Only a stock has a tick direction, and of its values just 1 and 2 set this bit.
        const int tick = m_quoteRecord->GetTickDirection();
        if (tick == 1 || tick == 2)
            order.SetStatusBit(18, true);
    }
    static const char* const kNoReserve[] = {"HIDDEN", "POV", "TWAP", "VWAP"};
    // These four strategies skip the reserve box altogether, so bad text left in it does not stop
    // such an order.
    if (std::none_of(std::begin(kNoReserve), std::end(kNoReserve), [&](const char* word) { return strategy == QLatin1String(word); })) {
        // An empty reserve box is no reserve; any other text is a whole count or no order.
        const std::optional<int64_t> reserve = ReserveCount();
        if (!reserve) {
            ShowStatus(LangText("reserve_share", "The reserve order share is not correct!"));
            return false;
        }
        order.serverWord2 = static_cast<uint32_t>(*reserve);
        if (*reserve != 0 && *reserve < order.qty)
            ShowMessage(GetLangTextDef("reserve_share", "The reserve order share is not correct!"));
    }
    // Zero unless both conditions below hold, so a time from an earlier fill is not carried over.
    order.firstEntryTime = 0;
    if (order.IsNasdaqListed() && IsCheckedId(kRecvTime))
        order.firstEntryTime = static_cast<uint32_t>(CallingTimeAsker()());
    return true;
}

int TradeWnd::ReadImplementRange(itemOrder& order)
{
    if (!IsCheckedId(kImplementRange)) {
        // The flag is cleared explicitly, so an order that is filled again does not keep a range
        // the user has since unchecked.
        order.SetImplementRange(false);
        return 1;
    }
    order.SetImplementRange(true);
    const std::optional<double> high = OrderPrice::Read(BoxText(kRangeHighBox, 99).toStdString());
    if (!Edit(kRangeHighBox) || !high) {
        ShowStatus(QStringLiteral("Format of Range High Price is wrong!"));
        return 0;
    }
    const std::optional<double> low = OrderPrice::Read(BoxText(kRangeLowBox, 99).toStdString());
    if (!Edit(kRangeLowBox) || !low) {
        ShowStatus(QStringLiteral("Format of Range Low Price is wrong!"));
        return 0;
    }
    // The same range the Modify Range dialog would take.
    if (const std::string refusal = OrderPrice::RangeRefusal(*high, *low); !refusal.empty()) {
        ShowStatus(QString::fromStdString(refusal));
        return 0;
    }
    // Both limits are stored only after each has been read and the pair accepted, so a refusal
    // leaves the order's earlier prices untouched.
    order.highPrice = *high;
    order.lowPrice = *low;
    return 1;
}

// Returned by reference, so a caller can install its own time source for the whole program. Until
// one is installed the answer is 0, the same as having no entry time.
std::function<std::time_t()>& TradeWnd::CallingTimeAsker()
{
    static std::function<std::time_t()> asker = [] { return std::time_t(0); };
    return asker;
}

// --- the account ---

int TradeWnd::CheckAccount(itemOrder& order)
{
    // Account and trader both come from the one selected link text. The entering trader is the
    // current user, who may be someone else.
    const itemAcctLink* link = ParseAcctLinkText(GetAccountText().toStdString());
    if (!link) {
        ShowStatus(LangText("msg_acct", "Error:Please Select an account!"));
        return 0;
    }
    order.accid = link->accountId;
    order.trid = link->traderId;
    order.entrid = CurrentTrader.id;
    // The account, trader, link, route and entering-trader rules every order road shares.
    if (const std::string refusal = CheckOrderAccountRules(order); !refusal.empty()) {
        ShowStatus(QString::fromStdString(refusal));
        return 0;
    }
    const itemAccount* account = FindAccount(order.accid);
    order.brid = FindTrader(order.trid)->branchId;
    CopyText(order.rrno, TextOf(account->main.rrno));
    // Set before the cash choice, which depends on the letters U and V. For an option the bid's
    // exchange is preferred and the ask's used when there is none, as in the quote panel.
    if (m_quoteRecord)
        order.exchange = static_cast<uint8_t>(m_quoteRecord->marketCode);
    else if (m_optionRecord)
        order.exchange = static_cast<uint8_t>(m_optionRecord->bidExchange ? m_optionRecord->bidExchange : m_optionRecord->askExchange);
    const ClientConfig& config = GetClientConfig();
    if (account->IsMargin()) {
        // A choice of Cash or Margin is final. Anything else falls to the configured rule for
        // exchange U or V, where "cash" in any letter case means cash, and to margin on other
        // exchanges. Accounts without margin are cash whatever the box says.
        const QString choice = BoxText(kCashMargin, 99);
        bool cash = false;
        if (choice == QLatin1String("Cash"))
            cash = true;
        else if (choice != QLatin1String("Margin") && (order.exchange == 'U' || order.exchange == 'V'))
            cash = QString::fromStdString(order.exchange == 'U' ? config.otcRuleU : config.otcRuleV)
                       .compare(QLatin1String("CASH"), Qt::CaseInsensitive) == 0;
        order.SetCash(cash);
    } else {
        order.SetCash(true);
    }
    order.SetStatusBit(16, !account->IsProprietary());
    // A hedge CFD account is marked by the sub flag in place of the CFD flag, and an account that
    // is no CFD clears both.
    if (!account->IsCFD()) {
        order.SetCFDSub(false);
        order.SetCFD(false);
    } else if (account->IsHedge()) {
        order.SetCFDSub(true);
        order.SetCFD(false);
    } else {
        order.SetCFD(true);
    }
    return 1;
}

// --- prices ---

int TradeWnd::CheckLimitPrice(itemOrder& order)
{
    if (order.IsMarket()) {
        // A market order carries no price, and leaving here also skips the price band.
        order.price = 0;
        return 1;
    }
    const int32_t flags = GetClientConfig().defOrderFlags;
    const double bid = GetQuotePrice(1), ask = GetQuotePrice(2);
    bool fromQuote = false;
    if (order.price == 0) {
        const itemAccount* account = FindAccount(order.accid);
        // The low byte of the account's flags is an offset in cents: 5 means 0.05. With a quote of
        // 10.00 by 10.10, a buy is then priced 10.15 and a sell 9.95.
        const double offset = account ? int(account->main.flags2 & 0xFF) / 100.0 : 0;
        // A buy takes the ask plus the offset, a sell the bid less it; "R" swaps them.
        const bool askSide = order.IsBuy() != m_bidAskSwitch;
        order.price = askSide ? ask + offset : bid - offset;
        // Catches a missing quote as well as an offset larger than the bid, so a zero or negative
        // price never goes on.
        if (order.price < 0.000001) {
            order.price = 0;
            ShowStatus(LangText("msg_zero", "Price can not be zero for limited orders!"));
            return 0;
        }
        // Remembers that the price was derived here, because the short-sale adjustment below must
        // not alter a price the user typed.
        fromQuote = true;
    }
    if (m_quoteRecord && order.IsShort() && !order.IsBuy() && m_quoteRecord->GetTickDirection() == 2 &&
        order.exchange == 'Q' && fromQuote && (flags & OrderHandleFlags::kShortAddCent)) {
        // Seconds since the start of the day, to compare with the market hours. Within them a
        // quoted short price is raised to at least a cent over the bid: with bid 20.00, a price of
        // 19.95 becomes 20.01.
        const std::time_t time = GetMarketTimer().Now() - TimeHelper::GetInstance().GetTodayStart();
        if (time >= TimeHelper::kMarketOpen && time <= TimeHelper::kMarketClose && bid + 0.01 > order.price)
            order.price = bid + 0.01;
    }
    if (flags & OrderHandleFlags::kPriceCheck) {
        const double p = GetClientConfig().defOrderPcent, d = GetClientConfig().defOrderDollar;
        // Leaving the band is a question, not a refusal: the order goes on if the user answers
        // Yes. The band is tested last so that it judges the final price, adjustments included.
        if (IsOutOfBand(order.price, bid, ask, p, d)) {
            const std::string text = GetLangTextDef("range_out", "Price out of range!") + "\n" +
                                     GetLangTextDef("place_order", "Send this Order") + "?";
            if (ShowMessage(text, PromptButtons::YesNo) != PromptAnswer::Yes)
                return 0;
        }
    }
    return 1;
}

int TradeWnd::CheckStopPrices(itemOrder& order)
{
    const QString type = BoxText(kTypeBox, 19);
    // All boxes are read up front, whatever the type. Unreadable text becomes 0 and matters only
    // in the branch that uses that box, where the range test refuses it. A type not listed below
    // passes with the order unchanged.
    const double limit = ReadStopEntry(BoxText(kLimitBox, 99).toStdString());
    const double stop = ReadStopEntry(BoxText(kStopBox, 99).toStdString());
    const double trailing = ReadStopEntry(BoxText(kTrailingBox, 99).toStdString());
    if (type == QLatin1String("STOP")) {
        if (!InRange(OrderField::Stop, stop))
            return RefuseStop("The stop price is invalid!");
        order.stopprice = stop;
        // A plain stop is sent as a market order with a stop price, whereas STOP LIMIT clears this
        // bit and carries its limit as well.
        order.status |= itemOrder::kMarket;
    } else if (type == QLatin1String("STOP LIMIT")) {
        if (!InRange(OrderField::Stop, stop))
            return RefuseStop("Stop Price is invalid");
        if (!InRange(OrderField::Stop, limit))
            return RefuseStop("Limit Price is invalid");
        order.stopprice = stop;
        order.price = limit;
        order.status &= ~itemOrder::kMarket;
    } else if (type == QLatin1String("TRAILING(%)")) {
        if (!InRange(OrderField::TrailPercent, trailing))
            return RefuseStop("Trailing (%) is invalid, should be between 0.01 to 99.99");
        // The percentage travels in the stop price as a fraction: 2.5 typed becomes 0.025. The
        // dollar form uses trailprice instead, and each form zeroes the other's field so that the
        // two cannot be confused.
        order.stopprice = trailing / 100;
        order.price = 0;
        order.trailprice = 0;
        order.status |= itemOrder::kMarket | itemOrder::kTrailing;
    } else if (type == QLatin1String("TRAILING($)")) {
        if (!InRange(OrderField::TrailAmount, trailing))
            return RefuseStop("Trailing ($) is invalid!");
        order.trailprice = trailing;
        order.price = 0;
        order.stopprice = 0;
        order.status |= itemOrder::kMarket | itemOrder::kTrailing;
    } else if (type == QLatin1String("RANGE")) {
        // RANGE borrows the boxes of the other types: the limit box holds the high price and the
        // stop box the low.
        const double high = limit, low = stop;
        if (!InRange(OrderField::Stop, high) || !InRange(OrderField::Stop, low))
            return RefuseStop("Price is invalid");
        if (!(high > low))
            return RefuseStop("High price should be more than low price");
        // The stop price takes the end that depends on the side, and trailprice takes the other.
        // With 12 and 10, a buy stores stop 12 and trail 10, a sell stop 10 and trail 12.
        order.stopprice = order.IsBuy() ? high : low;
        order.trailprice = order.IsBuy() ? low : high;
        order.price = 0;
        order.status |= itemOrder::kStopRange | itemOrder::kMarket;
    }
    return 1;
}

// --- after a send ---

void TradeWnd::ApplyRouteReset(bool on)
{
    if (on)
        ApplyDefaultOrder();
}

void TradeWnd::ApplyShareReset(bool on)
{
    // When off, the share count just sent stays in the box for the next order.
    if (on)
        ResetSharesToDefault();
}
