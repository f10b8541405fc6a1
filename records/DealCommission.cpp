/*
 * Prices one ticket against a deal: its commission and, separately, the liquidity fees of its
 * route. The prefix of the deal's note selects the schedule: without it the price comes from
 * inherited base, per-share, adjustment and cap values, with it from tiers chosen by the ticket's
 * kind. The fees ignore that choice and depend on a route rule, which GetCommissionRule can
 * supply. Nothing is kept between calls.
 */
#include "records/DealCommission.h"

#include "records/StatusText.h"
#include "records/itemDeal.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr size_t kPrefixLength = 8; // ".second."

// A value still unset after the inheritance walk charges nothing.
double Amount(double value)
{
    return value == kDealUnsetValue ? 0.0 : value;
}

double FirstForm(const itemDeal& deal, const CommissionTicket& ticket)
{
    itemDeal values;
    ResolveInherited(deal, 0xFF, values);
    const int64_t shares = ticket.shares;
    double amount = Amount(values.baseComm);
    const int64_t from = values.chargeFrom == kDealUnset ? 0 : values.chargeFrom;
    const int64_t to = values.chargeTo == kDealUnset ? shares : values.chargeTo;
    // Only shares above the lower bound and up to the upper one pay the rate: from 200 to 1000, a
    // ticket of 1500 pays for min(1500, 1000) - 200 = 800.
    if (shares > from)
        amount += Amount(values.ratePerShare) * static_cast<double>(std::min(shares, to) - from);
    amount += ticket.IsMarket() ? Amount(values.marketAdjust) : Amount(values.limitAdjust);
    // The cap comes last, so it limits base, share charge and adjustment together.
    if (values.maxComm != kDealUnsetValue)
        amount = std::min(amount, values.maxComm);
    return amount;
}

// Base plus each band's units (above the previous range, up to its own) at its rate;
// units above the last range are not charged.
double Tiered(double base, int64_t units, const float* rates, const int32_t* ranges, int bands)
{
    double amount = base;
    int64_t below = 0;
    for (int i = 0; i < bands; ++i) {
        // With ranges 1000 and 5000, 3000 units put 1000 in the first band and 2000 in the second.
        const int64_t upTo = std::min<int64_t>(units, ranges[i]);
        if (upTo > below)
            amount += static_cast<double>(upTo - below) * rates[i];
        // The maximum keeps the lower edge from moving back when a range is smaller than the one
        // before, so no unit is charged twice.
        below = std::max<int64_t>(below, ranges[i]);
    }
    return amount;
}

} // namespace

char CommissionTicket::Kind() const
{
    const std::string_view symbol = TextOf(secsym);
    if (!symbol.empty() && symbol.front() == '+')
        return 'O';
    // A leading plus has already won here, and the length test leaves a two-character symbol such
    // as "A+" an 'E'.
    if (symbol.size() > 2 && symbol.back() == '+')
        return 'F';
    return 'E';
}

CommissionTicket CommissionTicket::ForTest(std::string_view route, int32_t shares, int32_t plusShares,
                                           int32_t minusShares, std::string_view exchange)
{
    // Symbol, executions and the market bit keep their defaults, so a test ticket prices as 'E',
    // with the limit adjustment and no per-execution fee.
    CommissionTicket ticket;
    CopyText(ticket.route, route);
    ticket.shares = shares;
    while (!exchange.empty() && (exchange.front() == ' ' || exchange.front() == '\t'))
        exchange.remove_prefix(1);
    ticket.exchange = exchange.empty() ? 0 : static_cast<uint8_t>(exchange.front());
    ticket.liquidity = plusShares - minusShares;
    if (plusShares + minusShares != 0)
        ticket.status |= kHasLiquidity;
    return ticket;
}

bool IsSecondForm(const itemDeal& deal)
{
    return std::strncmp(deal.note, kSecondForm, kPrefixLength) == 0;
}

void SetScheduleForm(itemDeal& deal, std::string_view form)
{
    const bool second = IsSecondForm(deal);
    const std::string note(TextOf(deal.note));
    if (form == kSecondForm && !second) {
        // A note of 20 characters keeps its first 12, and the prefix brings it back to 20. The 8
        // cut off do not return when the form is switched back.
        const std::string kept = note.size() < kPrefixLength ? note : note.substr(0, note.size() - kPrefixLength);
        CopyText(deal.note, kSecondForm + kept);
    } else if (form != kSecondForm && second) {
        CopyText(deal.note, note.substr(kPrefixLength));
    }
}

double GetPureCommission(const itemDeal& deal, const CommissionTicket& ticket)
{
    if (!IsSecondForm(deal))
        return FirstForm(deal, ticket);
    // The tiers are used without the inheritance walk, order-type adjustment or cap of the first
    // form.
    const DealTiers tiers = deal.GetTiers();
    switch (ticket.Kind()) {
    case 'E':
        return Tiered(tiers.equityBase, ticket.shares, tiers.shareRate, tiers.shareRange, 3);
    case 'O':
        return Tiered(tiers.optionBase, ticket.shares, tiers.contractRate, tiers.contractRange, 2);
    case 'F':
        return Tiered(tiers.futuresBase, ticket.shares, tiers.contractRate, tiers.contractRange, 2);
    default:
        return 0;
    }
}

double GetLiquidityFee(const itemDeal& deal, const CommissionTicket& ticket, const itemRouteRule& rule)
{
    const int32_t shares = ticket.shares;
    std::string route(TextOf(ticket.route));
    uint32_t wanted = itemDeal::kWantPerTicket | itemDeal::kWantPerExecution | itemDeal::kWantPerShareRemoving;
    // 1999 shares price as "SOESA", 2000 as "SOESB"; neither asks for the adding fee.
    if (route == "SOES")
        route = shares > 1999 ? "SOESB" : "SOESA";
    else
        wanted |= itemDeal::kWantPerShareAdding;
    itemDealRoute fees;
    fees.perTicket = fees.perExecution = fees.perShareRemoving = fees.perShareAdding = 0;
    ResolveRouteInherited(deal, wanted, route, fees);

    double amount = fees.perTicket + ticket.executions * fees.perExecution;
    if (rule.liquidity && ticket.HasLiquidity()) {
        // Shares are added plus removed and l is added minus removed, so 500 shares with l = -100
        // give added 200 and removed 300.
        const int32_t l = ticket.liquidity;
        int32_t added, removed;
        if (l < 1) {
            added = (shares + l) / 2;
            removed = added - l;
        } else {
            removed = (shares - l) / 2;
            added = removed + l;
        }
        if (rule.listedSwap && (ticket.exchange == 'N' || ticket.exchange == 'A'))
            amount += added * fees.perShareRemoving + removed * fees.perShareAdding;
        else
            amount += added * fees.perShareAdding + removed * fees.perShareRemoving;
    } else {
        amount += shares * fees.perShareRemoving;
    }
    return amount;
}

itemRouteRule GetCommissionRule(const CommissionTicket& ticket)
{
    if (const itemRouteRule* stored = FindRouteRule(TextOf(ticket.route)))
        return *stored;
    itemRouteRule cleared;
    cleared.liquidity = ticket.HasLiquidity() ? 1 : 0;
    return cleared;
}
