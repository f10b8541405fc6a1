#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct itemTrader;

// What the trader list's Filter keeps: a branch (-1 any), a type (0 any, 1 Trader,
// 2 Manager, 3 Admin, 4 APITrader, 5 DropCopy), a status (0 any, 1 Open, 2 Close,
// 3 Deleted) and a login prefix (empty: any).
struct TraderFilter
{
    int64_t branch = -1;
    int type = 0;
    int status = 0;
    std::string prefix;

    bool Matches(const itemTrader& trader) const;
    // The Type and Status texts of the form as filter values (0 for any other text).
    static int TypeOf(std::string_view text);
    static int StatusOf(std::string_view text);
};

// How far up a user stands: 0 for no trader; else 100 at firm level (branch 0), plus
// 20 for Admin or else 10 for Manager, plus 1 for Super Control.
int TraderRank(const itemTrader* trader);
