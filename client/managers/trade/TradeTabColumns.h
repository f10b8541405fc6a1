/*
 * Pairs each grid's column numbers with the titles and language keys of its header. An enum value
 * is the index into the array below it, so the two have to be changed together and in the same
 * order. Each enum has its own namespace because the names repeat with other numbers: Symbol is 2
 * for tickets, 1 for trades and 0 for symbols.
 */
#pragma once

#include <array>

// The columns of the trade manager's tickets, trades, log and symbols grids: header
// titles and language keys (none for the last two symbols columns).
namespace tradetabs {

struct ColumnDef
{
    const char* title;
    // Null for a column that has only its fixed title, so test it before use.
    const char* langKey;
};

namespace tickets {
// Count stays last: it sizes the array. A column added here without an entry below leaves a null
// title at the end, while an entry too many does not compile.
enum Column { Side, ExeShare, Symbol, ExePx, Time, OrderQty, Route, Broker, Account, Type, OrderId, Note, Count };
} // namespace tickets
inline constexpr std::array<ColumnDef, tickets::Count> kTicketColumns{{
    {"B/S", "buy_sell"}, {"ExeShare", "exe_share"}, {"Symbol", "symbol"}, {"ExePx", "exe_price"},
    {"Time", "time"}, {"OrderQty", "share"}, {"Route", "route"}, {"Broker", "broker"},
    {"Account", "account"}, {"Type", "type"}, {"OrderID", "order_id"}, {"Note", "note"},
}};

namespace trades {
enum Column { Time, Symbol, Side, Price, Qty, Route, Broker, Account, Type, Token, Note, Count };
} // namespace trades
inline constexpr std::array<ColumnDef, trades::Count> kTradeColumns{{
    {"Time", "time"}, {"Symb", "symbol"}, {"B/S", "buy_sell"}, {"Price", "price"}, {"Qty", "share"},
    {"Route", "route"}, {"Broker", "broker"}, {"Account", "account"}, {"Type", "type"}, {"Token", "token"},
    {"Note", "note"},
}};

namespace log {
enum Column { Event, Side, Symbol, Shares, Price, Route, Time, Account, Note, Count };
} // namespace log
inline constexpr std::array<ColumnDef, log::Count> kLogColumns{{
    {"Event", "event"}, {"B/S", "buy_sell"}, {"Symb", "symbol"}, {"Shares", "share"}, {"Price", "price"},
    {"Route", "route"}, {"Time", "time"}, {"Account", "account"}, {"Note", "note"},
}};

namespace symbols {
// The columns after Symbol follow the order of SymbolRows::AttributeTexts, and Count equals
// SymbolRows::kColumnCount.
enum Column { Symbol, Market, HiRisk, ShortSize, Marginable, Tradable, Count };
} // namespace symbols
inline constexpr std::array<ColumnDef, symbols::Count> kSymbolColumns{{
    {"Symb", "symbol"}, {"Market", "market"}, {"HiRisk", "hi_risk"}, {"ShortSize", "short_size"},
    {"Is Marginable", nullptr}, {"Is Tradable", nullptr},
}};

} // namespace tradetabs
