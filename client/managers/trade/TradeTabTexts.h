#pragma once

#include "ui/ColorRef.h"

#include <QString>

struct itemTrade;

// The cell texts and colours the tickets and trades tabs share: side, type, route with
// the liquidity flag, the risk mark of the risk paths' executions, and the row colours.
namespace TradeTabTexts {

// Second flag word bits of executions made by the risk paths.
inline constexpr uint32_t kFlatOutBit = 1u << 10, kStopOutBit = 1u << 11, kPanicBit = 1u << 12;

// "StopOut", else "FlatOut", else "Panic"; empty for an ordinary execution.
QString RiskMark(const itemTrade& trade);
bool IsRiskMark(const QString& note);
// Tickets: "BC" or "B" for a buy, "SS" or "S" for a sell.
QString TicketSide(const itemTrade& trade);
// Trades: the language text of "buy" / "sell", or "B" / "S".
QString TradeSide(const itemTrade& trade);
// "Cash", else "Short", else "Margin" (language texts first).
QString TypeText(const itemTrade& trade);
// The route, with "+" (added liquidity) or "-" (removed) after it when `displayFlags`
// bit 0 is set and the execution carries a valid liquidity flag. On the trades tab
// SOES and PFSI executions show the route alone.
QString RouteText(const itemTrade& trade, int displayFlags, bool tradesTab);
// The account name, or its id.
QString AccountText(uint32_t accid);

struct RowColours
{
    COLORREF text;
    COLORREF back;
};
// Buy or sell text on the tickets-and-trades background; reversed for a risk mark.
RowColours Colours(const itemTrade& trade, COLORREF buyText, COLORREF sellText, COLORREF back);

} // namespace TradeTabTexts
