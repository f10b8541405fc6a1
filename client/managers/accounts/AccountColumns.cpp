/*
 * Turns two constant tables into the default column definitions of the account and position grids,
 * and widens a grid's columns to sample texts. A column's place in its table becomes its index in
 * the definitions, so reordering a table reorders the default layout. Both halves meet in the
 * column name constants: the widening looks each column up by the name the tables gave it. No
 * state is kept between calls.
 */
#include "client/managers/accounts/AccountColumns.h"

#include "records/WidestOptionSymbol.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/GridColumnWidths.h"

#include <QString>


namespace accountcolumns {

namespace {

struct Entry
{
    const char* name;
    const char* langKey; // none: the English name in every language
    bool fixed;
};

// The first column takes `firstWidth` and the others start at 50. The entries are read in order
// and `i` goes into the definition as the index.
std::vector<ColumnDef> Definitions(const Entry* entries, size_t count, int firstWidth)
{
    std::vector<ColumnDef> defs;
    for (size_t i = 0; i < count; ++i) {
        const Entry& e = entries[i];
        // A null key is passed on as an empty string, so no null pointer reaches the definition.
        defs.push_back({e.name, e.langKey ? e.langKey : "", static_cast<int>(i), i == 0 ? firstWidth : 50,
                        e.fixed ? 1 : 0});
    }
    return defs;
}

} // namespace

std::vector<ColumnDef> AccountGrid()
{
    // Both liquidity columns share one language key, so the name tells them apart, not the key.
    static constexpr Entry kEntries[] = {
        {kAccount, "account", true},          {kType, "type", true},
        {kTotalPL, nullptr, false},           {kRealized, "realized", false},
        {kUnrealized, "unrealized", false},   {kOpenBP, "open_bp", false},
        {kUnusedBP, "current_bp", false},     {kMarketValue, nullptr, false},
        {kTickets, "ticket", false},          {kShares, "share", false},
        {kStatus, "status", false},           {kAddedLiquidity, "liquidity", false},
        {kRemovedLiquidity, "liquidity", false}, {kOpenEquity, "equity", false},
        {kLiveEquity, nullptr, false},        {kLiveLeverage, nullptr, false},
        {kInitialMargin, nullptr, false},     {kMarginRatio, nullptr, false},
    };
    static_assert(std::size(kEntries) == 18);
    return Definitions(kEntries, std::size(kEntries), 50);
}

std::vector<ColumnDef> PositionGrid()
{
    static constexpr Entry kEntries[] = {
        {kBlank, " ", true},           {kSymbol, "symbol", true},         {kAccount, "account", true},
        {kShares, "share", false},     {kAvgCost, "average_cost", false}, {kTotalPL, nullptr, false},
        {kRealized, "realized", false}, {kUnrealized, "unrealized", false}, {kBid, "bid", false},
        {kAsk, "ask", false},          {kType, "type", true},             {kPositionValue, nullptr, false},
    };
    static_assert(std::size(kEntries) == 12);
    // The blank first column starts at 17, narrower than the 50 of the others.
    return Definitions(kEntries, std::size(kEntries), 17);
}

namespace {

// The widest text each column's field shows: dollar figures to seven figures, prices to
// five, an option's symbol (root, expiry and strike). The account's name is there when
// its row is made; the account grid's Type, Status and the position grid's Type are
// short words.
constexpr struct
{
    const char* name;
    const char* widest;
} kWidest[] = {
    {kSymbol, kWidestOptionSymbol},
    {kTotalPL, "$-9999999.99"},      {kRealized, "$-9999999.99"},    {kUnrealized, "$-9999999.99"},
    {kOpenBP, "99999999.99"},        {kUnusedBP, "$-99999999.99"},   {kMarketValue, "$-99999999.99"},
    {kTickets, "99999"},             {kShares, "-9999999"},          {kAddedLiquidity, "9999999"},
    {kRemovedLiquidity, "-9999999"}, {kOpenEquity, "-99999999.99"},  {kLiveEquity, "-99999999.99"},
    {kLiveLeverage, "999.99"},       {kInitialMargin, "99999999.99"}, {kMarginRatio, "-9999.99"},
    {kAvgCost, "99999.9999"},        {kBid, "99999.99"},             {kAsk, "99999.99"},
    {kPositionValue, "-99999999.99"},
};

} // namespace

void WidenToWidestTexts(CGridCtrl& grid, const ColumnsHelper& columns)
{
    // One table serves both grids: a name the given layout lacks yields a negative index and is
    // skipped, and Shares, which both grids have, needs one entry.
    for (const auto& column : kWidest)
        if (const int col = columns.GetColumnIndex(column.name); col >= 0)
            WidenColumnToText(grid, col, QString::fromLatin1(column.widest));
}

} // namespace accountcolumns
