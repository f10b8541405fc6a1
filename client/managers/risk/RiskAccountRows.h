#pragma once

#include "records/AccountFigures.h"
#include "ui/ColorRef.h"

#include <array>
#include <string>

struct itemAccount;

// The account rows of the risk control manager without any widget: the screen's three
// filters, the row colour rules and the texts of the 22 columns.
namespace riskrows {

inline constexpr int kColumnCount = 22;
inline constexpr size_t kFilterMax = 48;
// The column names; only the Account column has a language key ("account").
extern const std::array<const char*, kColumnCount> kColumns;
enum Column
{
    Heading, Account, Alert, OpenBP, UnusedBP, AlertPL, TotalPL, AlertPG, Realized, Unrealized, MarketValue,
    PosShares, Tickets, Traders, Branch, Type, LiveLeverage, LiveEquity, MarginCall, InitialMargin, MarginRatio, Lock
};

struct Filters
{
    std::string account, trader, branch; // each cut to its first 48 characters

    // Account: the name begins with it. Trader: its first occurrence in the traders
    // text is at the start or right after a comma. Branch: it begins with the branch's
    // short name (a blank short name passes). An empty filter passes.
    bool Pass(const std::string& name, const std::string& traders, const std::string& branchShort) const;
};

// What a row shows, gathered from the records once per refresh.
struct RowFigures
{
    uint32_t flagWord = 0; // the raised risk flags
    double realized = 0;   // R: the equity block's
    double unrealized = 0; // U: the positions' sum
    int64_t shares = 0;
    double marketValue = 0;
    BPFigures bp;
};

// Gathers the figures of an account (after-hours valuation).
RowFigures Gather(itemAccount& account);

// The text colour of the whole row: the flags (green with the gain flag, else red),
// then red for a live equity at or below 0 with open equity, a live leverage above
// `leverageLimit`, or a margin-call percentage below 2 with live equity.
COLORREF RowColour(const itemAccount& account, const RowFigures& figures, COLORREF accountText, int leverageLimit);

// The texts of columns 2 to 21 (0 and 1 are left empty).
std::array<std::string, kColumnCount> Cells(const itemAccount& account, const RowFigures& figures,
                                            const std::string& traders, const std::string& branchShort,
                                            const std::string& cfdLabel);

// The widest text a figure column shows (dollar figures to eight figures, shares to
// seven); null for the columns of words, which take their rows' widths at the fit.
const char* WidestText(Column column);

} // namespace riskrows
