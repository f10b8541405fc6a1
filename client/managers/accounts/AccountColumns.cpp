#include "client/managers/accounts/AccountColumns.h"

namespace accountcolumns {

namespace {

struct Entry
{
    const char* name;
    const char* langKey; // none: the English name in every language
    bool fixed;
};

std::vector<ColumnDef> Definitions(const Entry* entries, size_t count, int firstWidth)
{
    std::vector<ColumnDef> defs;
    for (size_t i = 0; i < count; ++i) {
        const Entry& e = entries[i];
        defs.push_back({e.name, e.langKey ? e.langKey : "", static_cast<int>(i), i == 0 ? firstWidth : 50,
                        e.fixed ? 1 : 0});
    }
    return defs;
}

} // namespace

std::vector<ColumnDef> AccountGrid()
{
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
    return Definitions(kEntries, std::size(kEntries), 17);
}

} // namespace accountcolumns
