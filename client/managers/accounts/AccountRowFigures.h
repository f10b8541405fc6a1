#pragma once

#include "records/itemAccount.h"
#include "records/itemPosition.h"
#include "records/itemTicket.h"
#include "ui/ColorRef.h"

#include <cstdint>
#include <string>
#include <vector>

// What one figure writes into a row: the column (by name), the text and, for the
// profit-and-loss figures, the text colour. A P&L of exactly 0 carries no colour, so
// the cell keeps the one it has.
struct FigureCell
{
    const char* column = nullptr;
    std::string text;
    bool coloured = false;
    COLORREF colour = 0;

    bool operator==(const FigureCell&) const = default;
};

// The cells of the account manager's rows, computed from the records without any
// widget; the view looks up the record-wide totals and writes the cells.
namespace accountfigures {

inline constexpr COLORREF kGreen = 0x00FF00, kRed = 0x0000FF;

// An account's type as the grids show it: "2" margin, "1" cash; a CFD account's followed
// by "-" and the CFD label ("2-CFD").
std::string AccountTypeText(const itemAccount& account, const std::string& cfdLabel);
// The widest of those texts, for the room a Type column keeps.
std::string WidestAccountTypeText(const std::string& cfdLabel);

// Account and Status (with mask bit 0x2 and 0x8) and Type (0x8) of an account row.
// `statusText` is the translated status word.
std::vector<FigureCell> AccountInfo(const itemAccount& account, uint32_t mask, const std::string& statusText,
                                    const std::string& cfdLabel);

// The totals of an account's positions and open trades.
struct AccountTotals
{
    double unrealized = 0;  // positions valued at the last price after hours
    double marketValue = 0; // shorts counted positive
    int64_t shares = 0;     // of the open trades
    int64_t added = 0;      // shares that added liquidity
    int64_t removed = 0;    // shares that removed liquidity (0 or negative)
};

// The figure cells of an account row from the equity block. Without the account
// record (`account` null) only Open BP, Tickets and OpenEquity (by mask); with it also
// every P&L and buying-power figure from `totals`. A cash account's buying power is
// divided by `bpMultiplier`.
std::vector<FigureCell> EquityFigures(const itemAccount* account, const itemEquity& equity, uint32_t mask,
                                      const AccountTotals& totals, double bpMultiplier);

// The cells of a position row other than Symbol and Type: `accountText` is the display
// name or the id, `values` the position's quote figures, `positionValue` its signed
// market value with the account's leverage as factor.
std::vector<FigureCell> PositionFigures(const itemPosition& position, const std::string& accountText,
                                        const itemPosition::Values& values, double positionValue);

// What a position row's figure cells are made of (PositionFigures' inputs, and the day's
// bought and sold figures where a screen shows them): a row whose figures are as they
// were written keeps its cells.
struct PositionRowFigures
{
    std::string account;
    int32_t shares = 0;
    double avgCost = 0, realized = 0, unrealized = 0, bid = 0, ask = 0, positionValue = 0;
    int32_t buyShares = 0, sellShares = 0;
    double buyAverage = 0, sellAverage = 0;

    bool operator==(const PositionRowFigures&) const = default;
};

PositionRowFigures FiguresOf(const itemPosition& position, const std::string& accountText,
                             const itemPosition::Values& values, double positionValue, const SideAverages& day = {});

// "<prefix>%<width>.<decimals>f" of a figure; one that rounds to zero is written
// without a sign ("0.00", never "-0.00").
std::string Fixed(double value, int decimals, int width = 0, const char* prefix = "");

// printf into a std::string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace accountfigures
