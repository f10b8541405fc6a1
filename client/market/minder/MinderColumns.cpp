/*
 * Holds the fixed table of the market-watch grid's columns and feeds it, in table order, into a
 * column layout.
 */
#include "client/market/minder/MinderColumns.h"

#include "core/ColumnsHelper.h"

// The entries must stand in the order of MinderColumn, because MinderColumnName indexes this array
// by the enum value: Spread is 16 and so finds "Bid/Ask Spread".
const std::array<MinderColumnDef, kMinderColumnCount> kMinderColumns = {{
    {" ", " ", 50, true, nullptr},
    {"Symbol", "symbol", 50, true, nullptr},
    {"Change", "change", 50, false, "-9999.999"},
    {"Flag", "flag", 50, false, nullptr},
    {"Last", "last", 50, false, "99,999.9999"},
    {"Bid", "bid", 50, false, "99,999.9999"},
    {"Ask", "ask", 50, false, "99,999.9999"},
    {"Size", "share", 50, false, "999999 x 999999"},
    {"Volume", "volume", 50, false, "9,999,999,999"},
    {"High", "high", 50, false, "99,999.9999"},
    {"Low", "low", 50, false, "99,999.9999"},
    {"Open", "open", 50, false, "99,999.9999"},
    {"yClose", "yes_close", 50, false, "99,999.9999"},
    {"%Change%", "change", 50, false, "-999.99"},
    {"OpenChg", "OpenChg", 50, false, "-9999.999"},
    {"OpenChg%", "OpenChgPercen", 50, false, "-999.99"},
    {"Bid/Ask Spread", "bid_ask_spread", 150, false, "9999.9999"},
    {"Note", "note", 50, false, nullptr},
}};

void DefineMinderColumns(ColumnsHelper& columns)
{
    int index = 0;
    for (const MinderColumnDef& def : kMinderColumns) {
        // The running index is the default position, from 0 for the blank column, and `fixed`
        // becomes bit 1 of the flags, which the configuration dialog tests.
        columns.AddColumn({def.name, def.langKey, index, def.width, def.fixed ? 1 : 0});
        ++index;
    }
}
