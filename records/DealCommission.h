#pragma once

#include "records/RouteCfg.h"

#include <cstdint>
#include <string_view>

struct itemDeal;

// What the commission of one ticket depends on: the ticket's route, shares, listing
// market, executions, order type and liquidity split.
struct CommissionTicket
{
    static constexpr uint32_t kMarket = 1u << 9, kHasLiquidity = 1u << 28;

    char route[10] = {};
    char secsym[26] = {};
    int32_t shares = 0;
    uint8_t exchange = 0;
    uint8_t executions = 0;
    uint32_t status = 0;
    int32_t liquidity = 0; // added minus removed shares, with kHasLiquidity

    bool IsMarket() const { return status & kMarket; }
    bool HasLiquidity() const { return status & kHasLiquidity; }
    // 'O' option ("+..."), 'F' future ("...+", longer than 2), else 'E'.
    char Kind() const;

    // The deal window's test ticket: route (at most 9 characters), shares, the first
    // letter of the trimmed exchange text and the liquidity shares.
    static CommissionTicket ForTest(std::string_view route, int32_t shares, int32_t plusShares, int32_t minusShares,
                                    std::string_view exchange);
};

inline constexpr const char* kFirstForm = ".first.";
inline constexpr const char* kSecondForm = ".second.";

bool IsSecondForm(const itemDeal& deal);
// ".second." puts the prefix before the note (keeping its length when it is 8
// characters or more); any other form takes the prefix off a deal in the second form.
void SetScheduleForm(itemDeal& deal, std::string_view form);

// The commission without fees. The first form takes values the deal leaves unset from
// its default deals; a value unset along the whole chain charges nothing (no cap for
// the maximum, no upper bound for the share range).
double GetPureCommission(const itemDeal& deal, const CommissionTicket& ticket);
// The ECN and liquidity fees of the ticket's route, each fee from the first deal of
// the default chain that sets it (0 when none does).
double GetLiquidityFee(const itemDeal& deal, const CommissionTicket& ticket, const itemRouteRule& rule);
// The route's stored rule, or a cleared one that prices liquidity exactly when the
// ticket carries it.
itemRouteRule GetCommissionRule(const CommissionTicket& ticket);
