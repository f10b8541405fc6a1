/*
 * Turns account and position records into lists of cells, each a column name, a text and perhaps a
 * colour, without touching a widget. AccountInfo, EquityFigures and PositionFigures build the
 * lists through Plain and Money, which take their texts from the number formatters above them. The
 * mask passed in selects some of the account cells, while the caller supplies totals and quote
 * values ready computed. FiguresOf packs the inputs of a position row into one comparable value,
 * so that a caller can tell whether the row has to be written again.
 */
#include "client/managers/accounts/AccountRowFigures.h"

#include "client/managers/accounts/AccountColumns.h"
#include "core/text/strfuncs.h"
#include "records/AccountFigures.h"

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace accountfigures {

namespace col = accountcolumns;

// The result is cut at 127 characters: vsnprintf stops at the buffer's size and ends the text with
// a terminator.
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

// printf's "<prefix>%<width>.<precision>f" (or "g") in the C locale without printf:
// the sheet formats every figure of every row on each refresh. A number too wide for
// the buffer takes printf's own way. A figure that rounds to zero has no sign: a flat
// short's -0 or a P&L of -0.001 shows "0.00", never "-0.00".
std::string Number(double value, std::chars_format format, int precision, int width = 0, const char* prefix = "")
{
    char digits[64];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value, format, precision);
    if (error != std::errc())
        return format == std::chars_format::fixed ? Format("%s%*.*f", prefix, width, precision, value)
                                                  : Format("%s%*.*g", prefix, width, precision, value);
    char* first = digits;
    // Looks at the rounded digits, not the value: -0.001 at two decimals gives "-0.00" and loses
    // its sign, while "-0.01" has a digit other than 0 and keeps it.
    if (*first == '-' && std::all_of(first + 1, end, [](char c) { return c == '0' || c == '.'; }))
        ++first;
    // Measured after the sign is dropped and without the prefix, as the padding goes between
    // prefix and number: 1234.5 with two decimals and width 10 gets three spaces before "1234.50".
    // A longer number is never cut to the width.
    const auto length = static_cast<int>(end - first);
    std::string text(prefix);
    if (length < width)
        text.append(static_cast<size_t>(width - length), ' ');
    text.append(first, end);
    return text;
}

} // namespace

std::string Fixed(double value, int decimals, int width, const char* prefix)
{
    return Number(value, std::chars_format::fixed, decimals, width, prefix);
}

namespace {

// "%.10g"
std::string General10(double value)
{
    // Ten significant digits without trailing zeros; from 1e10 on the text turns to exponent form,
    // so 12345678901 gives "1.23456789e+10".
    return Number(value, std::chars_format::general, 10);
}

// The prefix goes directly before the digits, and a negative value still brings its own minus
// after it.
std::string Whole(int64_t value, const char* prefix = "")
{
    char digits[24];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    (void)error; // a 64-bit number always fits
    return std::string(prefix).append(digits, end);
}

FigureCell Plain(const char* column, std::string text)
{
    return {column, std::move(text), false, 0};
}

// A dollar figure green above 0 and red below; no colour at exactly 0.
FigureCell Money(const char* column, double value)
{
    // The dollar sign comes before the minus, as in "$-12.50". The colour below follows the
    // unrounded value, so 0.001 reads "$0.00" and is still green.
    FigureCell cell = Plain(column, Fixed(value, 2, 0, "$"));
    if (value != 0) {
        cell.coloured = true;
        cell.colour = value > 0 ? kGreen : kRed;
    }
    return cell;
}

} // namespace

std::string AccountTypeText(const itemAccount& account, const std::string& cfdLabel)
{
    const std::string kind = account.IsMargin() ? "2" : "1";
    return account.IsCFD() ? kind + "-" + cfdLabel : kind;
}

std::string WidestAccountTypeText(const std::string& cfdLabel)
{
    // The CFD form is the plain form plus a suffix, and "1" and "2" are one character each, so
    // this one text stands for all of them.
    return "2-" + cfdLabel;
}

// The two mask bits are tested independently; with neither set the list is empty.
std::vector<FigureCell> AccountInfo(const itemAccount& account, uint32_t mask, const std::string& statusText,
                                    const std::string& cfdLabel)
{
    std::vector<FigureCell> cells;
    if (mask & 0x2)
        cells.push_back(Plain(col::kAccount, account.GetDisplayName()));
    if (mask & 0x8) {
        cells.push_back(Plain(col::kStatus, statusText));
        cells.push_back(Plain(col::kType, AccountTypeText(account, cfdLabel)));
    }
    return cells;
}

// The mask governs just the first three cells. Once an account is given, the live figures follow
// whatever the mask is, because they depend on `totals` as well as on the block.
std::vector<FigureCell> EquityFigures(const itemAccount* account, const itemEquity& equity, uint32_t mask,
                                      const AccountTotals& totals, double bpMultiplier)
{
    std::vector<FigureCell> cells;
    if (mask & 0x2) {
        double buyingPower = equity.openBuyingPower;
        // With a multiplier of 4, a cash account's 100000 becomes 25000. A multiplier of 0 leaves
        // the figure undivided, as does a missing account, whose kind can't be known.
        if (account && !account->IsMargin() && bpMultiplier != 0)
            buyingPower /= bpMultiplier;
        cells.push_back(Plain(col::kOpenBP, Fixed(buyingPower, 2, 10)));
    }
    if (mask & 0x2000)
        cells.push_back(Plain(col::kTickets, Whole(static_cast<int>(equity.tickets))));
    if (mask & 0x8)
        cells.push_back(Plain(col::kOpenEquity, General10(equity.openEquity)));
    if (!account)
        return cells;

    // The live figures against this block.
    itemAccount figures;
    // A scratch record joins the account's main data to the block passed in, so GetBPFigures works
    // from that block instead of the account's own, and the account stays unchanged.
    figures.main = account->main;
    figures.equity = equity;
    const BPFigures bp = figures.GetBPFigures(totals.unrealized, totals.marketValue);
    const double realized = equity.dayGainLoss;
    cells.push_back(Money(col::kRealized, realized));
    cells.push_back(Money(col::kUnrealized, totals.unrealized));
    // Realized 150 and unrealized -200 give "$-50.00" in red.
    cells.push_back(Money(col::kTotalPL, realized + totals.unrealized));
    // Held buying power is taken off here, after GetBPFigures has returned its unused figure.
    cells.push_back(Money(col::kUnusedBP, bp.unusedBuyingPower - equity.heldBuyingPower));
    cells.push_back(Plain(col::kMarketValue, Fixed(totals.marketValue, 2, 0, "$")));
    cells.push_back(Plain(col::kLiveEquity, General10(bp.liveEquity)));
    cells.push_back(Plain(col::kLiveLeverage, Fixed(bp.liveLeverage, 2)));
    cells.push_back(Plain(col::kInitialMargin, General10(equity.initialMargin)));
    cells.push_back(Plain(col::kMarginRatio, General10(bp.marginRatioPercent)));
    cells.push_back(Plain(col::kShares, Whole(totals.shares)));
    // A zero liquidity total adds no cell, so the list then carries no text for that column.
    // Removed shares arrive as 0 or negative and are negated: -300 is written as "300".
    if (totals.added != 0)
        cells.push_back(Plain(col::kAddedLiquidity, Whole(totals.added)));
    if (totals.removed != 0)
        cells.push_back(Plain(col::kRemovedLiquidity, Whole(-totals.removed)));
    return cells;
}

std::vector<FigureCell> PositionFigures(const itemPosition& position, const std::string& accountText,
                                        const itemPosition::Values& values, double positionValue)
{
    std::vector<FigureCell> cells;
    cells.push_back(Plain(col::kAccount, accountText));
    // The minus comes from the position's side, not from the number: a short holding 100 shows
    // "-100", and one with no shares shows "0" without a sign.
    cells.push_back(Plain(col::kShares, Whole(position.shares, position.IsShortPosition() && position.shares != 0 ? "-" : "")));
    // Four decimals, trailing zeros removed: a whole number would round the price.
    cells.push_back(Plain(col::kAvgCost, FormatFixed(position.avgCost, 4)));
    cells.push_back(Money(col::kRealized, position.realized));
    cells.push_back(Money(col::kUnrealized, values.unrealized));
    cells.push_back(Plain(col::kBid, Fixed(values.bid, 2)));
    cells.push_back(Plain(col::kAsk, Fixed(values.ask, 2)));
    // Padded to ten characters and without a dollar sign or colour, unlike the P&L cells.
    cells.push_back(Plain(col::kPositionValue, Fixed(positionValue, 2, 10)));
    cells.push_back(Money(col::kTotalPL, values.unrealized + position.realized));
    return cells;
}

// Keeps the raw numbers, not the texts, so a change too small to show still makes two results
// differ. A figure added to PositionFigures must be added here and to the struct too, or a change
// in it alone would go unnoticed by the comparison. Callers that show no day figures leave `day`
// at its default, which then compares equal each time.
PositionRowFigures FiguresOf(const itemPosition& position, const std::string& accountText,
                             const itemPosition::Values& values, double positionValue, const SideAverages& day)
{
    PositionRowFigures figures;
    figures.account = accountText;
    figures.shares = position.shares;
    figures.avgCost = position.avgCost;
    figures.realized = position.realized;
    figures.unrealized = values.unrealized;
    figures.bid = values.bid;
    figures.ask = values.ask;
    figures.positionValue = positionValue;
    figures.buyShares = day.buyShares;
    figures.sellShares = day.sellShares;
    figures.buyAverage = day.buyAverage;
    figures.sellAverage = day.sellAverage;
    return figures;
}

} // namespace accountfigures
