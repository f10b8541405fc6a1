#pragma once

#include "tools/testserver/OrderFlowPackets.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace testserver {

// The order server's positions, booked from trades as a broker's server books them.
// A fill that adds to a side averages its cost in; one that takes from it realizes the
// difference to the cost (times the symbol's multiplier: an option's contract size), and
// one that crosses zero closes the old side at its cost and opens the new side at the
// fill's price. A short sale and a buy to cover go to the short position (its shares
// count short), and a buy to cover of more than the short opens a long position of the
// rest, as any other buy does; any other buy first covers a short position of the
// account's symbol, except in a cash account. Trades changed later (trade
// changes, allocations, any trade stored from a request) book their account's symbol
// again: its positions from their base (held from the start or set by the back office)
// with every trade since, as they now stand.
class PositionBook
{
public:
    using Key = std::tuple<uint32_t, std::string, uint8_t>;

    void SetCashAccounts(std::set<uint32_t> accounts) { m_cashAccounts = std::move(accounts); }
    // The shares one unit of a symbol stands for (1 until set).
    void SetMultiplier(std::function<double(const std::string&)> multiplier) { m_multiplier = std::move(multiplier); }

    // A position held as it stands (the seed's, the back office's): the base the trades
    // that follow book on. Replaces one of the same key.
    void Set(const orderflow::Position& position);
    void Remove(uint32_t account, const std::string& symbol, uint8_t type);
    const orderflow::Position* Find(uint32_t account, const std::string& symbol, uint8_t type) const;
    const std::map<Key, orderflow::Position>& All() const { return m_positions; }

    // A new trade (a fill) booked; gives the positions it changed.
    std::vector<orderflow::Position> Book(const orderflow::Trade& trade, uint32_t now);
    // A trade stored anew or changed: the positions of its former and its present
    // account and symbol booked again; gives every position of both.
    std::vector<orderflow::Position> Rebook(const orderflow::Trade& trade, uint32_t now);
    // The P&L the account's trades have realized since the start.
    double RealizedChange(uint32_t account) const;

private:
    using Holding = std::pair<uint32_t, std::string>; // account and symbol

    // Books one trade on the positions; gives the types it changed.
    std::vector<uint8_t> Apply(const orderflow::Trade& trade, uint32_t now);
    void ApplyTo(const orderflow::Trade& trade, uint8_t type, int32_t signedShares, uint32_t now);
    void Replay(const Holding& holding, uint32_t now);
    // Keeps the trade at the end of m_trades, listed under its holding.
    void Keep(const orderflow::Trade& trade);
    double RealizedOf(const Holding& holding) const;
    std::vector<orderflow::Position> PositionsOf(const Holding& holding) const;

    std::set<uint32_t> m_cashAccounts;
    std::function<double(const std::string&)> m_multiplier = [](const std::string&) { return 1.0; };
    std::map<Key, orderflow::Position> m_positions;
    std::map<Key, orderflow::Position> m_base;
    // The trades booked, in order; a holding books again from its index here.
    std::vector<orderflow::Trade> m_trades;
    std::unordered_map<uint32_t, size_t> m_tradeAt; // trade id -> its place in m_trades
    // Each holding's places in m_trades, ascending (a trade moved away stays listed).
    std::map<Holding, std::vector<size_t>> m_holdingTrades;
    std::map<Holding, size_t> m_baseFrom;
    std::map<uint32_t, double> m_realizedChange;
};

} // namespace testserver
