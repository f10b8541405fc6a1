/*
 * Works out the cell texts and row colours of an execution from its side, type, route and flag
 * bits. The functions keep no state and can be called in any order; Colours relies on RiskMark to
 * decide whether a row is shown reversed.
 */
#include "client/managers/trade/TradeTabTexts.h"

#include "core/Globalization.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "records/itemTrade.h"

namespace TradeTabTexts {

namespace {

QString Lang(std::string_view key, std::string_view english)
{
    return QString::fromStdString(GetLangTextDef(key, english));
}

} // namespace

// The first match wins: with bits 10 and 11 both set the text is "StopOut", not "FlatOut".
QString RiskMark(const itemTrade& trade)
{
    if (trade.orderFlags & kStopOutBit)
        return QStringLiteral("StopOut");
    if (trade.orderFlags & kFlatOutBit)
        return QStringLiteral("FlatOut");
    if (trade.orderFlags & kPanicBit)
        return QStringLiteral("Panic");
    return {};
}

// Compares whole texts and their case, so the three words have to stay the same as those RiskMark
// returns.
bool IsRiskMark(const QString& note)
{
    return note == QLatin1String("StopOut") || note == QLatin1String("FlatOut") || note == QLatin1String("Panic");
}

QString TicketSide(const itemTrade& trade)
{
    if (trade.IsBuy())
        return trade.IsShort() ? QStringLiteral("BC") : QStringLiteral("B");
    return trade.IsShort() ? QStringLiteral("SS") : QStringLiteral("S");
}

QString TradeSide(const itemTrade& trade)
{
    return trade.IsBuy() ? Lang("buy", "B") : Lang("sell", "S");
}

QString TypeText(const itemTrade& trade)
{
    // Cash is tested before short, so an execution that is both reads as cash.
    if (trade.IsCash())
        return Lang("cash", "Cash");
    if (trade.IsShort())
        return Lang("short", "Short");
    return Lang("margin", "Margin");
}

QString RouteText(const itemTrade& trade, int displayFlags, bool tradesTab)
{
    const std::string_view route = TextOf(trade.route);
    // Built from pointer and length, since a string_view need not end in a zero.
    QString text = QString::fromLatin1(route.data(), qsizetype(route.size()));
    if (!(displayFlags & 1) || !trade.HasLiquidity())
        return text;
    // Reached only when a liquidity sign is due; the tickets tab still shows it for these two
    // routes.
    if (tradesTab && (route == "SOES" || route == "PFSI"))
        return text;
    return text + QChar::fromLatin1(trade.AddsLiquidity() ? '+' : '-');
}

QString AccountText(uint32_t accid)
{
    std::string text;
    GetAccountNameText(accid, text);
    return QString::fromStdString(text);
}

RowColours Colours(const itemTrade& trade, COLORREF buyText, COLORREF sellText, COLORREF back)
{
    const COLORREF side = trade.IsBuy() ? buyText : sellText;
    // The side's colour moves to the background and the usual background becomes the text colour.
    if (!RiskMark(trade).isEmpty())
        return {back, side};
    return {side, back};
}

} // namespace TradeTabTexts
