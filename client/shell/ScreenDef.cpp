/*
 * Holds the fixed table that describes the program's screens, one row per frame class, and the
 * lookups that read it. A row ties a frame class to its menu command, its layout kind, its opening
 * size and the way it is opened and captioned. Callers either walk the whole table through
 * ScreenDefs or ask for one row by class, command or kind. The searches run from the top and
 * return the first match, or null when there is none. Nothing here changes the table, so the calls
 * need no order and share no changing state.
 */
#include "client/shell/ScreenDef.h"

#include "core/ScreenLayoutFile.h"

#include <cstring>
#include <iterator>

// The table and the short names that keep its columns narrow.
namespace screen_table {

using I = ScreenInstances;
using B = ScreenBring;
using C = ScreenCaption;
using R = ScreenRight;
using L = LayoutBlob;
namespace k = screenfile;

// clang-format off
const ScreenDef kScreens[] = {
//  class                   name                        cmd    res  kind                 instances     bring                  caption          key                 right                   listed serial detach  w     h    x   y  blob         texts
    {"frmTrade",            "Trading",                  32778, 135, k::kTrading,          I::Counted,   B::ActivateWindow,     C::Caption,      "trading",          R::None,                true,  true,  true,   0,    0,   -1, -1, L::Own,      nullptr, nullptr, nullptr, nullptr},
    {"frmAccount",          "Account Manager",          32777, 196, k::kAccountManager,   I::Single,    B::ActivateWindow,     C::Titled,       "account_manager",  R::None,                true,  false, true,   1000, 500, -1, -1, L::Account,  "Open account manager..", "Close account manager...", "Detach account manager..", "Attach account manager.."},
    {"frmOrders",           "Trade Manager",            32802, 184, k::kTradeManager,     I::Single,    B::ActivateWindow,     C::Titled,       "trade_manager",    R::None,                true,  false, true,   1200, 500, -1, -1, L::Own,      "Open trade manager..", "Close trade manager..", "Detach trade manager..", "Attach trade manager.."},
    {"frmMngAccounts",      "Account Mng",              33192, 197, k::kMngAccounts,      I::Single,    B::ActivateWindow,     C::Titled,       "account_manager",  R::None,                true,  false, true,   800,  500, -1, -1, L::Manager,  "Open account manager..", "Close account manager..", "Detach account manager..", "Attach account manager.."},
    {"frmMngPositions",     "Position Mng",             33193, 334, k::kMngPositions,     I::Single,    B::ActivateWindow,     C::Titled,       "position_manager", R::None,                true,  false, true,   1200, 500, -1, -1, L::Manager,  "Open position managers..", "Close position managers..", "Detach position managers..", "Attach position managers.."},
    {"frmMngActiveOrders",  "ActiveOrders Mng",         33194, 335, k::kMngActiveOrders,  I::Single,    B::ActivateWindow,     C::Titled,       "active_mng_order", R::None,                true,  false, true,   1200, 500, -1, -1, L::Manager,  "Open active orders manager..", "Close active orders manager..", "Detach active orders manager..", nullptr},
    {"frmMngTrades",        "Trades Mng",               33195, 337, k::kMngTrades,        I::Single,    B::ActivateWindow,     C::Titled,       "trade_manager",    R::None,                true,  false, true,   800,  500, -1, -1, L::Manager,  "Open trade manager..", "Close trade manager..", "Detach trade manager..", nullptr},
    {"frmTimeSell",         "Time/Sale",                32786, 136, k::kTimeSale,         I::Counted,   B::ActivateWindow,     C::Titled,       "time_sell",        R::None,                true,  true,  true,   450,  600, -1, -1, L::Standard, nullptr, nullptr, nullptr, nullptr},
    {"frmMKTMinderNew",     "Market Watch",             0,     134, 0,                    I::Section,   B::ActivateWindow,     C::None,         nullptr,            R::None,                true,  false, true,   1075, 600, -1, -1, L::Standard, nullptr, nullptr, nullptr, nullptr},
    {"frmToplist",          "Top 20",                   32819, 211, k::kTopList,          I::Single,    B::ActivateWindow,     C::CaptionOnNew, "top_20",           R::None,                true,  false, true,   550,  475, -1, -1, L::Own,      nullptr, nullptr, nullptr, nullptr},
    {"frmQuoteInfo",        "Quote Info",               33172, 315, k::kQuoteInfo,        I::Counted,   B::ActivateWindow,     C::Caption,      "symbol",           R::None,                true,  true,  true,   0,    0,   -1, -1, L::Standard, nullptr, nullptr, nullptr, nullptr},
    {"frmBasketOrder",      "Basket Orders",            33176, 323, k::kBasketOrders,     I::Single,    B::ActivateWindow,     C::None,         nullptr,            R::None,                true,  false, false,  0,    0,   -1, -1, L::Basket,   "Open basket orders..", "Close basket orders..", nullptr, nullptr},
    {"frmShortHand",        "Short Hand",               33188, 331, k::kShortHand,        I::Single,    B::ActivateWindow,     C::Titled,       "short_hand",       R::None,                true,  false, false,  0,    0,   -1, -1, L::ShortHand, "Open short hand..", "Close short hand..", nullptr, nullptr},
    {"frmNewsView",         "News",                     32936, 141, k::kNews,             I::Single,    B::ActivateWindow,     C::TitledOnNew,  "news",             R::None,                true,  false, true,   0,    0,   -1, -1, L::Standard, nullptr, nullptr, nullptr, nullptr},
    {"frmNewsDetail",       "News Story",               0,     356, 0,                    I::Single,    B::MdiActivate,        C::None,         nullptr,            R::None,                true,  false, false,  0,    0,   -1, -1, L::None,     nullptr, nullptr, nullptr, nullptr},
    {"frmL1TickerNew",      "L1 Ticker",                32845, 137, k::kL1Ticker,         I::Ticker,    B::ActivateWindow,     C::Titled,       "level1_ticker",    R::None,                true,  false, false,  0,    0,   -1, -1, L::Standard, nullptr, nullptr, nullptr, nullptr},
    {"frmChart",            "Chart",                    32782, 133, k::kChart,            I::Counted,   B::ActivateWindow,     C::Caption,      "chart",            R::None,                true,  true,  true,   0,    0,   -1, -1, L::Standard, nullptr, nullptr, nullptr, nullptr},
    {"frmAlertConfig",      "Alert & Trigger",          32922, 404, 0,                    I::Single,    B::ActivateWindow,     C::None,         nullptr,            R::None,                true,  false, false,  0,    0,   -1, -1, L::None,     "Open alert config..", "Close alert config..", nullptr, nullptr},
    {"frmHisTrades",        "Historical Trades",        33296, 457, 0,                    I::Single,    B::MdiActivate,        C::None,         nullptr,            R::None,                false, false, false,  0,    0,   -1, -1, L::None,     "Open history trades..", "Close history trades..", nullptr, nullptr},
    {"frmHisOrders",        "Historical Orders",        33297, 456, 0,                    I::Single,    B::MdiActivate,        C::None,         nullptr,            R::None,                false, false, false,  0,    0,   -1, -1, L::None,     "Open history orders..", "Close history orders..", nullptr, nullptr},
    {"frmHisPosition",      "Historical Positions",     33298, 458, 0,                    I::Single,    B::MdiActivate,        C::None,         nullptr,            R::None,                false, false, false,  0,    0,   -1, -1, L::None,     "Open history positions..", "Close history positions..", nullptr, nullptr},
    {"frmHisTickets",       "Historical Tickets",       33299, 459, 0,                    I::Single,    B::MdiActivate,        C::None,         nullptr,            R::None,                false, false, false,  0,    0,   -1, -1, L::None,     "Open history tickets..", "Close history tickets..", nullptr, nullptr},
    {"frmAdmOrders",        "Order Manager",            32800, 186, k::kOrderManager,     I::Single,    B::ActivateWindow,     C::None,         nullptr,            R::Manager,             true,  false, false,  1200, 679, -1, -1, L::Own,      nullptr, nullptr, nullptr, nullptr},
    {"frmAdmTrades",        "Trade Manager",            32801, 193, k::kAdmTrades,        I::Single,    B::ActivateWindow,     C::None,         nullptr,            R::Manager,             true,  false, false,  1150, 635, -1, -1, L::Own,      "Open trade manager..", "Close trade manager..", nullptr, nullptr},
    {"frmPosition",         "Position Manager",         32799, 183, k::kPositionManager,  I::Single,    B::ActivateWindow,     C::None,         nullptr,            R::Manager,             true,  false, false,  0,    0,   -1, -1, L::Own,      "Open position..", "Close position..", nullptr, nullptr},
    {"frmAdmAllocate",      "Trade Allocation",         33171, 313, 0,                    I::Single,    B::MdiActivate,        C::None,         nullptr,            R::Manager,             false, false, false,  0,    0,   -1, -1, L::None,     nullptr, nullptr, nullptr, nullptr},
    {"frmAdmConfirmOrders", "Confirm Orders",           33214, 341, k::kConfirmOrders,    I::Single,    B::MdiActivate,        C::None,         nullptr,            R::Manager,             true,  false, false,  600,  400, -1, -1, L::Own,      nullptr, nullptr, nullptr, nullptr},
    {"frmAdmTickets",       "Tickets",                  32807, 206, 0,                    I::Single,    B::MdiActivate,        C::None,         nullptr,            R::Manager,             false, false, false,  1075, 650, -1, -1, L::None,     nullptr, nullptr, nullptr, nullptr},
    {"frmTraderlist",       "Trader List",              32789, 161, 0,                    I::Single,    B::MdiActivateRestore, C::None,         nullptr,            R::Manager,             true,  false, false,  0,    0,   -1, -1, L::None,     nullptr, nullptr, nullptr, nullptr},
    {"frmAcclist",          "Account List ",            32790, 174, 0,                    I::Single,    B::MdiActivateRestore, C::None,         nullptr,            R::Manager,             true,  false, false,  0,    0,   -1, -1, L::None,     nullptr, nullptr, nullptr, nullptr},
    {"frmAcct_Access",      "Account Link",             32796, 179, 0,                    I::Single,    B::MdiActivate,        C::None,         nullptr,            R::Manager,             true,  false, false,  0,    0,   -1, -1, L::None,     nullptr, nullptr, nullptr, nullptr},
    {"frmRiskCtrlNew",      "Risk Control",             32856, 366, k::kRiskControl,      I::Single,    B::ActivateWindow,     C::None,         nullptr,            R::Manager,             true,  false, false,  0,    0,   -1, -1, L::RiskCtrl, "Open risk control..", "Close risk control..", nullptr, nullptr},
    {"frmDealEdit",         "DealEdit",                 32797, 178, 0,                    I::EveryTime, B::MdiActivate,        C::None,         nullptr,            R::NotTraderNorBranch,  true,  false, false,  0,    0,   -1, -1, L::None,     nullptr, nullptr, nullptr, nullptr},
    {"frmBranch",           "Branch Management",        32780, 130, 0,                    I::Single,    B::MdiActivateRestore, C::None,         nullptr,            R::MasterAdmin,         true,  false, false,  0,    0,   -1, -1, L::None,     nullptr, nullptr, nullptr, nullptr},
    {"frmAdmSymExpo",       "Symbol Exposure(demo)",    33315, 601, 0,                    I::Single,    B::MdiActivate,        C::None,         nullptr,            R::Manager,             false, false, false,  0,    0,   -1, -1, L::None,     nullptr, nullptr, nullptr, nullptr},
    {"frmRouteCfg",         "Route Configure",          33302, 460, 0,                    I::Single,    B::ActivateWindow,     C::None,         nullptr,            R::Manager,             true,  false, false,  0,    0,   -1, -1, L::None,     "Open route config..", "Close route config..", nullptr, nullptr},
    {"frmBankAcctConfig",   "Bank Account Config ",     0,     0,   0,                    I::Single,    B::MdiActivate,        C::None,         nullptr,            R::None,                false, false, false,  545,  315, -1, -1, L::None,     "Open bank account config..", "Close bank account config..", nullptr, nullptr},
    {"frmFlatoutNew",       "Flatout",                  0,     0,   0,                    I::Single,    B::ActivateWindow,     C::None,         nullptr,            R::None,                false, false, false,  0,    0,   -1, -1, L::None,     "Open flatout manager..", "Close flatout manager..", nullptr, nullptr},
    {"frmAdmSecInfo",       "Symbol Information",       33339, 602, 0,                    I::Single,    B::ActivateWindow,     C::None,         nullptr,            R::Manager,             true,  false, false,  0,    0,   -1, -1, L::None,     nullptr, nullptr, nullptr, nullptr},
    {"frmMessage",          "Chat",                     32824, 216, 0,                    I::Single,    B::ActivateWindow,     C::None,         nullptr,            R::None,                true,  false, false,  0,    0,   -1, -1, L::None,     nullptr, nullptr, nullptr, nullptr},
    {"frmMktClock",         "Market Clock",             32825, 220, k::kMarketClock,      I::Single,    B::MdiActivate,        C::None,         nullptr,            R::None,                true,  false, false,  0,    0,   -1, -1, L::Standard, nullptr, nullptr, nullptr, nullptr},
    {"frmHiLowTicker",      "High/Low Ticker",          33118, 298, 0,                    I::Ticker,    B::ActivateWindow,     C::None,         nullptr,            R::None,                true,  false, false,  0,    0,   -1, -1, L::None,     nullptr, nullptr, nullptr, nullptr},
    {"frmHiLow52",          "52 Week High/Low",         33119, 221, k::kHiLow52,          I::Single,    B::MdiActivate,        C::None,         nullptr,            R::None,                true,  false, false,  0,    0,   -1, -1, L::Standard, nullptr, nullptr, nullptr, nullptr},
    {"frmResearchETF",      "Research",                 33301, 145, 0,                    I::Single,    B::MdiActivate,        C::None,         nullptr,            R::None,                false, false, false,  0,    0,   -1, -1, L::None,     "Open research..", "Close research..", nullptr, nullptr},
    {"frmAdmTradeCombination", "Trade Combination",     33307, 495, 0,                    I::Single,    B::MdiActivate,        C::None,         nullptr,            R::None,                false, false, false,  1066, 606, 5,  5,  L::None,     nullptr, nullptr, nullptr, nullptr},
    {"frmAdmAvgPriceAllocation", "Average Trade Allocate", 33311, 525, 0,                 I::Single,    B::MdiActivate,        C::None,         nullptr,            R::None,                false, false, false,  875,  705, -1, -1, L::None,     nullptr, nullptr, nullptr, nullptr},
    {"frmAdmBPAllocate",    "Buying Power Allocation",  0,     0,   0,                    I::Single,    B::MdiActivate,        C::None,         nullptr,            R::None,                false, false, false,  500,  590, 20, 20, L::None,     nullptr, nullptr, nullptr, nullptr},
    {"frmAdmPOSAllocate",   "Position Allocation",      0,     0,   0,                    I::Single,    B::MdiActivate,        C::None,         nullptr,            R::None,                false, false, false,  690,  600, 20, 20, L::None,     nullptr, nullptr, nullptr, nullptr},
    {"frmTradeOptionStrategy", "Option Strategy",       0,     0,   0,                    I::Single,    B::ActivateWindow,     C::None,         nullptr,            R::None,                true,  false, false,  800,  500, -1, -1, L::None,     nullptr, nullptr, nullptr, nullptr},
    {"frmOptions",          "Options",                  32940, 0,   k::kOptionChain,      I::Counted,   B::ActivateWindow,     C::None,         nullptr,            R::None,                true,  true,  false,  0,    0,   -1, -1, L::Own,      "Open options..", "Close options..", nullptr, nullptr},
    {"frmZUDur",            "Quote Analysis",           32913, 139, 0,                    I::EveryTime, B::MdiActivate,        C::None,         nullptr,            R::None,                false, false, false,  0,    0,   -1, -1, L::None,     nullptr, nullptr, nullptr, nullptr},
};
// clang-format on

} // namespace screen_table

// Hands out the whole table for callers that need to go through the screens rather than find one.
// The result points at the first row and `count` receives the number of rows, so valid indexes run
// from 0 to count - 1. The rows come in table order, which is also the order the searches below
// use. The table is a namespace-level constant and therefore private to this source file, which
// makes these functions the way to reach it from elsewhere.
const ScreenDef* ScreenDefs(int& count)
{
    // The length is taken from the array itself, so a row added or removed needs no second edit
    // here. The cast turns the unsigned size into the int that the parameter asks for.
    count = static_cast<int>(std::size(screen_table::kScreens));
    // The array has static storage: the pointer, and a pointer to any row in it, stays valid until
    // the program ends, and the caller must not free it. The rows are const, so a value that
    // changes while the program runs, such as a window's current size, has to be kept elsewhere.
    return screen_table::kScreens;
}

// Finds a row by its frame class, the one key that reaches every row. Seven rows, frmMKTMinderNew
// and frmNewsDetail among them, have 0 for both command and layout kind, so neither of the other
// two searches can return them. The displayed name would not do as a key: "Trade Manager" stands
// on both frmOrders and frmAdmTrades. `frameClass` must point to a terminated string, because
// strcmp reads it without a null check.
const ScreenDef* FindScreenByClass(const char* frameClass)
{
    // The comparison covers the whole text and minds upper and lower case: "frmNewsView" finds the
    // news screen, while "frmNews" or "frmnewsview" finds nothing. A class renamed in the table
    // must be renamed in the same spelling wherever it is passed in here. No class appears twice,
    // so the row order does not affect this search.
    for (const ScreenDef& def : screen_table::kScreens)
        if (std::strcmp(def.frameClass, frameClass) == 0)
            return &def;
    // An unknown class is an ordinary result and is not logged or reported here, so the caller has
    // to test for null before it reads the row.
    return nullptr;
}

// Finds the screen that a menu command opens. For example, 32802 passes over frmTrade (32778) and
// frmAccount (32777) and returns frmOrders, whereas 32801 goes on to frmAdmTrades, which has the
// same displayed name. A command that belongs to no screen gives null, so a caller can use the
// result to tell screen commands from others.
const ScreenDef* FindScreenByCommand(int command)
{
    // In the table 0 means that the screen has no command of its own, and several rows carry it.
    // Without this test a search for 0 would stop at the first of them and return frmMKTMinderNew,
    // the Market Watch, as if it had been asked for.
    if (command == 0)
        return nullptr;
    // The non-zero commands in the table are all different, so at most one row can match. A new
    // row must keep it so: with a number already in use, the lower of the two rows could no longer
    // be reached by its command.
    for (const ScreenDef& def : screen_table::kScreens)
        if (def.command == command)
            return &def;
    // Also the answer for a command the table does not list, such as 33255, which closes positions
    // and opens no screen.
    return nullptr;
}

// Finds the screen that belongs to a layout kind, the number from core/ScreenLayoutFile.h in the
// row's fifth column. Kind and command are separate numbers for the same row: frmTimeSell is found
// here by kTimeSale and in FindScreenByCommand by 32786, and passing one in place of the other
// compiles without complaint because both are plain int.
const ScreenDef* FindScreenByKind(int kind)
{
    // Here 0 marks a screen without a layout kind, which many rows have even when they do have a
    // command: frmAlertConfig has command 32922 and kind 0. As with commands, letting 0 through
    // would return the Market Watch row, the first one with that value.
    if (kind == 0)
        return nullptr;
    // Each non-zero kind in the table is a differently named constant, and the match is on its
    // value. Were two of them ever given the same value, the higher row would be returned for
    // both, so a new screen needs a kind with a value of its own.
    for (const ScreenDef& def : screen_table::kScreens)
        if (def.layoutKind == kind)
            return &def;
    // A kind that no row carries ends here, so code that takes the number from stored data must be
    // ready for null.
    return nullptr;
}
