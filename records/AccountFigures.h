#pragma once

#include <cstdint>

// The risk flags of the account flag word, with their letters S, M, T, PL and G.
inline constexpr uint32_t kRiskShortRise = 0x8000, kRiskMarginDrop = 0x10000, kRiskTotalDrop = 0x20000,
                          kRiskLoss = 0x40000, kRiskGain = 0x80000;
inline constexpr uint32_t kRiskFlagBits = 0xF8000;

// The totals of an account's positions that the risk views show beside the flags.
struct RiskSummary
{
    double dayGainLoss = 0;  // the equity block's figure
    double pnl = 0;          // unrealized P&L of the positions
    double serverPnL = 0;
    double totalCost = 0;    // shares x average cost
    int64_t totalShares = 0;
    double basisPnL = 0;
    double marketValue = 0;  // the Ex form only: market values, shorts positive
};

// The live buying-power figures of an account.
struct BPFigures
{
    double liveEquity = 0;
    double liveLeverage = 0;
    double unusedBuyingPower = 0;
    double percentOverOvernight = 0;
    double marginRatioPercent = 0;
    double initialMargin = 0;
};

// What the risk control view shows of the buying power: cash accounts' figures are
// scaled down by the logon's multipliers.
struct RiskViewBuyingPower
{
    double openBuyingPower = 0;
    double overnightBuyingPower = 0;
    double currentBuyingPower = 0;
    double availableBuyingPower = 0;
    double accountValue = 0;
};

// Request 1101 sub 5 (flat out the account), only while logged on; an action-log line first.
int FlatOutAccount(uint32_t accountId);
// The open buying power of the branch's accounts that are neither Deleted nor CFD.
double GetBranchBuyingPower(uint32_t branchId);
