/*
 * Turns one account record into the colour and the texts of its grid row. Gather takes the figures
 * in one go, and RowColour and Cells then work from that RowFigures and the account, so both see
 * the same valuation. The filter test needs no figures: it works on texts the caller passes in.
 * The Column order ties everything together, since names, cells and sample widths are all looked
 * up by it.
 */
#include "client/managers/risk/RiskAccountRows.h"

#include "client/managers/accounts/AccountRowFigures.h"
#include "records/itemAccount.h"

namespace riskrows {

using accountfigures::Fixed;
using accountfigures::Format;

// Entries stand in the order of the Column enum, so kColumns[Alert] is entry 2, "Alert". A new
// column needs its place in the enum, here and in kColumnCount; too short a list would still
// compile and end in null pointers.
const std::array<const char*, kColumnCount> kColumns = {
    "  ",       "Account",      "Alert",        "OpenBP",         "UnusedBP",      "Alert P/L",
    "Total P/L", "Alert P/G",   "Realized",     "UnRealized",     "MKT Value",     "Pos Shares",
    "Tickets",  "Traders",      "Branch",       "Type",           "Live Leverage", "Live EQ",
    "Margin Call%", "Initial Margin", "Margin Ratio%", "Lock"};

bool Filters::Pass(const std::string& name, const std::string& traders, const std::string& branchShort) const
{
    if (!account.empty() && name.compare(0, account.size(), account) != 0)
        return false;
    if (!trader.empty()) {
        // Only the first hit counts and it need not be a whole name: "AB" passes "ABC,X", but
        // fails "XAB,AB", where the hit at 1 follows an X.
        const size_t at = traders.find(trader);
        if (at == std::string::npos || (at != 0 && traders[at - 1] != ','))
            return false;
    }
    const bool blankBranch = branchShort.find_first_not_of(' ') == std::string::npos;
    // The comparison runs the other way from the account's: the filter "NYC" passes the short name
    // "NY", while the filter "N" does not.
    if (!branch.empty() && !blankBranch && branch.compare(0, branchShort.size(), branchShort) != 0)
        return false;
    return true;
}

RowFigures Gather(itemAccount& account)
{
    RowFigures f;
    RiskSummary summary;
    // One call returns the flags and fills the summary, so it has to come before the reads below.
    // GetBPFigures comes last because it takes the unrealized sum and market value stored by then.
    f.flagWord = account.GetRiskSummaryEx(true, summary);
    f.realized = account.equity.dayGainLoss;
    f.unrealized = summary.pnl;
    f.shares = summary.totalShares;
    f.marketValue = summary.marketValue;
    f.bp = account.GetBPFigures(f.unrealized, f.marketValue);
    return f;
}

COLORREF RowColour(const itemAccount& account, const RowFigures& figures, COLORREF accountText, int leverageLimit)
{
    COLORREF colour = accountText;
    // The gain flag decides even when other flags are raised with it. The tests below can only
    // turn the row red, so a green row with too high a leverage ends up red.
    if (figures.flagWord != 0)
        colour = figures.flagWord & kRiskGain ? accountfigures::kGreen : accountfigures::kRed;
    const double liveEquity = figures.bp.liveEquity;
    if (liveEquity <= 0 && account.equity.openEquity != 0)
        colour = accountfigures::kRed;
    if (figures.bp.liveLeverage > leverageLimit)
        colour = accountfigures::kRed;
    // A percentage of 1.99 gives red and 2.0 does not. Without positive live equity the percentage
    // is not looked at.
    if (liveEquity > 0 && figures.bp.percentOverOvernight < 2.0)
        colour = accountfigures::kRed;
    return colour;
}

std::array<std::string, kColumnCount> Cells(const itemAccount& account, const RowFigures& f,
                                            const std::string& traders, const std::string& branchShort,
                                            const std::string& cfdLabel)
{
    std::array<std::string, kColumnCount> cells;
    const itemEquity& equity = account.equity;
    cells[Alert] = itemAccount::GetRiskFlagsText(f.flagWord);
    cells[OpenBP] = Fixed(equity.openBuyingPower, 2);
    // Held buying power is taken off for display: 5000 unused with 1200 held shows "3800.00".
    cells[UnusedBP] = Fixed(f.bp.unusedBuyingPower - equity.heldBuyingPower, 2);
    cells[AlertPL] = Fixed(account.main.lossAlert, 2);
    cells[TotalPL] = Fixed(f.realized + f.unrealized, 2);
    cells[AlertPG] = Fixed(account.main.gainAlert, 2);
    cells[Realized] = Fixed(f.realized, 2);
    cells[Unrealized] = Fixed(f.unrealized, 2);
    cells[MarketValue] = Fixed(f.marketValue, 2);
    cells[PosShares] = Format("%lld", static_cast<long long>(f.shares));
    cells[Tickets] = Format("%d", static_cast<int>(equity.tickets));
    cells[Traders] = traders;
    cells[Branch] = branchShort;
    cells[Type] = accountfigures::AccountTypeText(account, cfdLabel);
    cells[LiveLeverage] = Fixed(f.bp.liveLeverage, 2);
    cells[LiveEquity] = Fixed(f.bp.liveEquity, 2);
    cells[MarginCall] = Fixed(f.bp.percentOverOvernight, 2);
    cells[InitialMargin] = Fixed(f.bp.initialMargin, 2);
    cells[MarginRatio] = Fixed(f.bp.marginRatioPercent, 2);
    cells[Lock] = account.IsLocked() ? "Y" : "N";
    return cells;
}

// Sample texts to measure a column by, not limits: a longer figure is still written in full by
// Cells.
const char* WidestText(Column column)
{
    switch (column) {
    case OpenBP: case UnusedBP: case AlertPL: case TotalPL: case AlertPG: case Realized: case Unrealized:
    case MarketValue: case LiveEquity: case InitialMargin:
        return "-99999999.99";
    case PosShares: return "-9999999";
    case Tickets: return "99999";
    case LiveLeverage: return "999.99";
    case MarginCall: case MarginRatio: return "-9999.99";
    default: return nullptr;
    }
}

} // namespace riskrows
