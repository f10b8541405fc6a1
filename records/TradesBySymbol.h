#pragma once

#include "records/SymbolIndex.h"
#include "records/itemTrade.h"

#include <cstring>
#include <deque>
#include <string_view>
#include <vector>

// The stored trades of each symbol, oldest first, found through the open-addressed
// symbol index (a download stores one trade after another, each looking its symbol up).
// A symbol's list keeps its room when the trades go, so the next download refills it
// without growing or allocating. Trades without a symbol share one list of their own;
// a symbol is its first 25 bytes, as many as a trade holds.
class TradesBySymbol
{
public:
    using List = std::vector<itemTrade*>;

    // The symbol's list, or null when no trade of it was ever stored.
    List* Find(std::string_view symbol)
    {
        symbol = symbol.substr(0, kLongest);
        if (symbol.empty())
            return &m_unnamed;
        SymbolTrades* found = m_index.Find(symbol, Index::Hash(symbol));
        return found ? &found->trades : nullptr;
    }

    // The symbol's list, made when it has none.
    List& Of(std::string_view symbol)
    {
        symbol = symbol.substr(0, kLongest);
        if (symbol.empty())
            return m_unnamed;
        const uint32_t hash = Index::Hash(symbol);
        if (SymbolTrades* found = m_index.Find(symbol, hash))
            return found->trades;
        SymbolTrades& added = m_symbols.emplace_back();
        std::memcpy(added.symbol, symbol.data(), symbol.size());
        m_index.Add(&added, hash);
        return added.trades;
    }

    // Empties every list, keeping the symbols and the lists' room.
    void EmptyAll()
    {
        m_unnamed.clear();
        for (SymbolTrades& symbol : m_symbols)
            symbol.trades.clear();
    }

private:
    struct SymbolTrades
    {
        char symbol[sizeof itemTrade::secsym] = {}; // zero-filled behind the symbol
        List trades;
    };
    using Index = BasicSymbolIndex<SymbolTrades>;
    static constexpr size_t kLongest = sizeof itemTrade::secsym - 1;

    std::deque<SymbolTrades> m_symbols; // a deque: the index points into it
    Index m_index;
    List m_unnamed;
};
