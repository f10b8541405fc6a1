#include "client/managers/accounts/AccountRowFigures.h"

#include "client/managers/accounts/AccountColumns.h"
#include "core/text/strfuncs.h"
#include "records/AccountFigures.h"

#include <cstdarg>
#include <cstdio>

namespace accountfigures {

namespace col = accountcolumns;

std::string Format(const char* format, ...)
{
    char text[128];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

namespace {

FigureCell Plain(const char* column, std::string text)
{
    return {column, std::move(text), false, 0};
}

// A dollar figure green above 0 and red below; no colour at exactly 0.
FigureCell Money(const char* column, double value)
{
    FigureCell cell = Plain(column, Format("$%.2f", value));
    if (value != 0) {
        cell.coloured = true;
        cell.colour = value > 0 ? kGreen : kRed;
    }
    return cell;
}

} // namespace

std::vector<FigureCell> AccountInfo(const itemAccount& account, uint32_t mask, const std::string& statusText,
                                    const std::string& cfdLabel)
{
    std::vector<FigureCell> cells;
    if (mask & 0x2)
        cells.push_back(Plain(col::kAccount, account.GetDisplayName()));
    if (mask & 0x8) {
        cells.push_back(Plain(col::kStatus, statusText));
        const char* kind = account.IsMargin() ? "2" : "1";
        cells.push_back(Plain(col::kType, account.IsCFD() ? Format("%s-%s", kind, cfdLabel.c_str()) : kind));
    }
    return cells;
}

std::vector<FigureCell> EquityFigures(const itemAccount* account, const itemEquity& equity, uint32_t mask,
                                      const AccountTotals& totals, double bpMultiplier)
{
    std::vector<FigureCell> cells;
    if (mask & 0x2) {
        double buyingPower = equity.openBuyingPower;
        if (account && !account->IsMargin() && bpMultiplier != 0)
            buyingPower /= bpMultiplier;
        cells.push_back(Plain(col::kOpenBP, Format("%10.2f", buyingPower)));
    }
    if (mask & 0x2000)
        cells.push_back(Plain(col::kTickets, Format("%d", static_cast<int>(equity.tickets))));
    if (mask & 0x8)
        cells.push_back(Plain(col::kOpenEquity, Format("%.10g", equity.openEquity)));
    if (!account)
        return cells;

    // The live figures against this block.
    itemAccount figures;
    figures.main = account->main;
    figures.equity = equity;
    const BPFigures bp = figures.GetBPFigures(totals.unrealized, totals.marketValue);
    const double realized = equity.dayGainLoss;
    cells.push_back(Money(col::kRealized, realized));
    cells.push_back(Money(col::kUnrealized, totals.unrealized));
    cells.push_back(Money(col::kTotalPL, realized + totals.unrealized));
    cells.push_back(Money(col::kUnusedBP, bp.unusedBuyingPower - equity.heldBuyingPower));
    cells.push_back(Plain(col::kMarketValue, Format("$%.2f", totals.marketValue)));
    cells.push_back(Plain(col::kLiveEquity, Format("%.10g", bp.liveEquity)));
    cells.push_back(Plain(col::kLiveLeverage, Format("%.2f", bp.liveLeverage)));
    cells.push_back(Plain(col::kInitialMargin, Format("%.10g", equity.initialMargin)));
    cells.push_back(Plain(col::kMarginRatio, Format("%.10g", bp.marginRatioPercent)));
    cells.push_back(Plain(col::kShares, Format("%lld", static_cast<long long>(totals.shares))));
    if (totals.added != 0)
        cells.push_back(Plain(col::kAddedLiquidity, Format("%lld", static_cast<long long>(totals.added))));
    if (totals.removed != 0)
        cells.push_back(Plain(col::kRemovedLiquidity, Format("%lld", static_cast<long long>(-totals.removed))));
    return cells;
}

std::vector<FigureCell> PositionFigures(const itemPosition& position, const std::string& accountText,
                                        const itemPosition::Values& values, double positionValue)
{
    std::vector<FigureCell> cells;
    cells.push_back(Plain(col::kAccount, accountText));
    cells.push_back(Plain(col::kShares, Format(position.IsShortPosition() ? "-%d" : "%d", position.shares)));
    // Four decimals, trailing zeros removed: a whole number would round the price.
    cells.push_back(Plain(col::kAvgCost, FormatFixed(position.avgCost, 4)));
    cells.push_back(Money(col::kRealized, position.realized));
    cells.push_back(Money(col::kUnrealized, values.unrealized));
    cells.push_back(Plain(col::kBid, Format("%.2f", values.bid)));
    cells.push_back(Plain(col::kAsk, Format("%.2f", values.ask)));
    cells.push_back(Plain(col::kPositionValue, Format("%10.2f", positionValue)));
    cells.push_back(Money(col::kTotalPL, values.unrealized + position.realized));
    return cells;
}

} // namespace accountfigures
