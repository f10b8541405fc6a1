/*
 * Books trades into positions, one for each account, symbol and type, and books them again when a
 * trade changes. A new trade is kept in m_trades and applied on top of the current positions. A
 * changed one is replaced where it stands, and its account's symbol goes back to its base and
 * takes the trades since then again, in the same order. The base and the index it counts from
 * belong together, so setting or removing a position renews both.
 */
#include "tools/testserver/PositionBook.h"

#include <algorithm>
#include <cstdlib>

namespace testserver {

using namespace orderflow;

namespace {

constexpr uint8_t kCashType = 1, kMarginType = 2, kShortType = 3;
constexpr uint8_t kTypes[] = {kCashType, kMarginType, kShortType};

} // namespace

// The base index is held per account and symbol, not per type, so the other types are rebased at
// their present state too; otherwise Replay would start after trades that their old base does not
// contain.
void PositionBook::Set(const Position& position)
{
    const Holding holding{position.account, position.symbol};
    // What the trades so far made of the holding is its base from now on.
    for (uint8_t type : kTypes) {
        const Key key{position.account, position.symbol, type};
        auto current = m_positions.find(key);
        if (current != m_positions.end())
            m_base[key] = current->second;
        else
            m_base.erase(key);
    }
    const Key key{position.account, position.symbol, position.type};
    m_positions[key] = m_base[key] = position;
    m_baseFrom[holding] = m_trades.size();
}

// Set first brings the base of the holding's other types up to now; the empty position it stores
// is then erased from both maps, so later trades start this type from nothing.
void PositionBook::Remove(uint32_t account, const std::string& symbol, uint8_t type)
{
    Set(Position{account, symbol, type});
    m_positions.erase({account, symbol, type});
    m_base.erase({account, symbol, type});
}

const Position* PositionBook::Find(uint32_t account, const std::string& symbol, uint8_t type) const
{
    auto it = m_positions.find({account, symbol, type});
    return it == m_positions.end() ? nullptr : &it->second;
}

// Both indexes take the size before the push, which is the new trade's place.
void PositionBook::Keep(const Trade& trade)
{
    m_tradeAt[trade.id] = m_trades.size();
    m_holdingTrades[{trade.account, trade.symbol}].push_back(m_trades.size());
    m_trades.push_back(trade);
}

std::vector<Position> PositionBook::Book(const Trade& trade, uint32_t now)
{
    Keep(trade);
    const Holding holding{trade.account, trade.symbol};
    const double before = RealizedOf(holding);
    std::vector<Position> changed;
    for (uint8_t type : Apply(trade, now))
        changed.push_back(m_positions.at({trade.account, trade.symbol, type}));
    m_realizedChange[trade.account] += RealizedOf(holding) - before;
    return changed;
}

std::vector<Position> PositionBook::Rebook(const Trade& trade, uint32_t now)
{
    std::vector<Holding> holdings{{trade.account, trade.symbol}};
    const auto at = m_tradeAt.find(trade.id);
    if (at == m_tradeAt.end()) {
        Keep(trade);
    } else {
        // The trade keeps its place, so a replay books it in its old order. Moved to another
        // holding, it is inserted where the list stays ascending, and only if not listed already,
        // as after a move back; listed twice it would be booked twice.
        Trade& stored = m_trades[at->second];
        if (Holding{stored.account, stored.symbol} != holdings.front()) {
            holdings.push_back({stored.account, stored.symbol});
            std::vector<size_t>& places = m_holdingTrades[holdings.front()];
            const auto place = std::lower_bound(places.begin(), places.end(), at->second);
            if (place == places.end() || *place != at->second)
                places.insert(place, at->second);
        }
        stored = trade;
    }
    std::vector<Position> changed;
    for (const Holding& holding : holdings) {
        const double before = RealizedOf(holding);
        Replay(holding, now);
        // Only the difference counts: a replay that takes the holding's realized sum from 200 to
        // 150 lowers the account's change by 50.
        m_realizedChange[holding.first] += RealizedOf(holding) - before;
        for (const Position& position : PositionsOf(holding))
            changed.push_back(position);
    }
    return changed;
}

double PositionBook::RealizedChange(uint32_t account) const
{
    auto it = m_realizedChange.find(account);
    return it == m_realizedChange.end() ? 0 : it->second;
}

// Chooses the position types and books each part with ApplyTo. A buy of 500 that meets 300 shares
// short covers 300 and passes the other 200 on to the cash or margin position.
std::vector<uint8_t> PositionBook::Apply(const Trade& trade, uint32_t now)
{
    const bool buy = trade.status & kBuy;
    int32_t shares = std::abs(trade.qty);
    if ((trade.status & kShort) && !buy) {
        ApplyTo(trade, kShortType, -shares, now);
        return {kShortType};
    }
    std::vector<uint8_t> types;
    auto held = m_positions.find({trade.account, trade.symbol, kShortType});
    const bool covering = trade.status & kShort;
    if (buy && (covering || !m_cashAccounts.count(trade.account)) && held != m_positions.end() &&
        held->second.shares > 0) {
        const int32_t covered = std::min(shares, held->second.shares);
        ApplyTo(trade, kShortType, covered, now);
        types.push_back(kShortType);
        shares -= covered;
        if (shares == 0)
            return types;
    }
    const uint8_t type = trade.status & kCash ? kCashType : kMarginType;
    ApplyTo(trade, type, buy ? shares : -shares, now);
    types.push_back(type);
    return types;
}

// Long shares count up, short ones down: a short position's shares are kept as the
// number of shares short.
void PositionBook::ApplyTo(const Trade& trade, uint8_t type, int32_t signedShares, uint32_t now)
{
    Position& position = m_positions[{trade.account, trade.symbol, type}];
    if (position.account == 0) {
        position.account = trade.account;
        position.symbol = trade.symbol;
        position.type = type;
        position.branch = trade.branch;
        position.created = now;
    }
    position.modified = now;
    if (signedShares == 0)
        return;
    const int32_t held = type == kShortType ? -position.shares : position.shares;
    const double price = trade.price;
    const int32_t after = held + signedShares;
    if (held == 0 || (held > 0) == (signedShares > 0)) {
        // 100 held at 10 plus 300 at 12 gives (1000 + 3600) / 400 = 11.5. The divisor is not 0
        // here, as both parts have the same sign or nothing was held; then the old cost has weight
        // 0.
        position.avgCost = (position.avgCost * std::abs(held) + price * std::abs(signedShares)) / std::abs(after);
    } else {
        const int32_t closed = std::min(std::abs(held), std::abs(signedShares));
        // Selling 150 at 12 against 100 held at 10 closes 100 for 200, times the multiplier, and
        // opens 50 short at 12. For a short side the sign turns: covering 100 at 18 against a cost
        // of 20 gives (18 - 20) * 100 * -1 = 200.
        position.realized += (price - position.avgCost) * closed * (held > 0 ? 1 : -1) * m_multiplier(trade.symbol);
        if (after != 0 && (after > 0) != (held > 0))
            position.avgCost = price; // the new side opens at the fill's price
    }
    position.shares = type == kShortType ? -after : after;
}

// Every type is reset before the first trade is applied, because one buy can touch two of them.
// Realized goes back with the rest, so the trades do not count theirs twice.
void PositionBook::Replay(const Holding& holding, uint32_t now)
{
    for (uint8_t type : kTypes) {
        const Key key{holding.first, holding.second, type};
        auto base = m_base.find(key);
        auto current = m_positions.find(key);
        if (base != m_base.end()) {
            m_positions[key] = base->second;
        } else if (current != m_positions.end()) {
            // Kept with nothing booked, so the client hears that it is gone.
            Position emptied{holding.first, holding.second, type, current->second.branch};
            emptied.created = current->second.created;
            current->second = emptied;
        }
        if (auto it = m_positions.find(key); it != m_positions.end())
            it->second.modified = now;
    }
    const auto from = m_baseFrom.find(holding);
    const size_t first = from == m_baseFrom.end() ? 0 : from->second;
    const auto places = m_holdingTrades.find(holding);
    if (places == m_holdingTrades.end())
        return;
    // Trades before `first` are already in the base. A trade without kOpen in its status stays
    // listed but books nothing.
    for (auto i = std::lower_bound(places->second.begin(), places->second.end(), first); i != places->second.end(); ++i) {
        const Trade& trade = m_trades[*i];
        if (trade.account == holding.first && trade.symbol == holding.second && (trade.status & kOpen))
            Apply(trade, now);
    }
}

double PositionBook::RealizedOf(const Holding& holding) const
{
    double sum = 0;
    for (const Position& position : PositionsOf(holding))
        sum += position.realized;
    return sum;
}

std::vector<Position> PositionBook::PositionsOf(const Holding& holding) const
{
    std::vector<Position> positions;
    for (uint8_t type : kTypes)
        if (const Position* position = Find(holding.first, holding.second, type))
            positions.push_back(*position);
    return positions;
}

} // namespace testserver
