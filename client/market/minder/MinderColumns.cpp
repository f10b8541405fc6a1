#include "client/market/minder/MinderColumns.h"

#include "core/ColumnsHelper.h"

const std::array<MinderColumnDef, kMinderColumnCount> kMinderColumns = {{
    {" ", " ", 50, true},
    {"Symbol", "symbol", 50, true},
    {"Change", "change", 50, false},
    {"Flag", "flag", 50, false},
    {"Last", "last", 50, false},
    {"Bid", "bid", 50, false},
    {"Ask", "ask", 50, false},
    {"Size", "share", 50, false},
    {"Volume", "volume", 50, false},
    {"High", "high", 50, false},
    {"Low", "low", 50, false},
    {"Open", "open", 50, false},
    {"yClose", "yes_close", 50, false},
    {"%Change%", "change", 50, false},
    {"OpenChg", "OpenChg", 50, false},
    {"OpenChg%", "OpenChgPercen", 50, false},
    {"Bid/Ask Spread", "bid_ask_spread", 150, false},
    {"Note", "note", 50, false},
}};

void DefineMinderColumns(ColumnsHelper& columns)
{
    int index = 0;
    for (const MinderColumnDef& def : kMinderColumns) {
        columns.AddColumn({def.name, def.langKey, index, def.width, def.fixed ? 1 : 0});
        ++index;
    }
}
