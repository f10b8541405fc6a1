#pragma once

// The keys the map benchmarks use: order ids and symbols as the servers hand them out.

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

// Order ids as a server hands them out: rising, with small gaps.
inline std::vector<int32_t> OrderIds(size_t count)
{
    std::mt19937 rng(7);
    std::vector<int32_t> ids;
    int32_t id = 4'000'000;
    for (size_t i = 0; i < count; ++i) {
        id += 1 + static_cast<int32_t>(rng() % 3);
        ids.push_back(id);
    }
    return ids;
}

// Tickers of one to five letters, then option symbols ("MSFT250117C00150000") once
// tickers alone would look contrived.
inline std::vector<std::string> Symbols(size_t count)
{
    std::mt19937 rng(11);
    std::unordered_map<std::string, int> seen;
    std::vector<std::string> symbols;
    while (symbols.size() < count) {
        std::string s;
        const size_t letters = 1 + rng() % 5;
        for (size_t i = 0; i < letters; ++i)
            s += static_cast<char>('A' + rng() % 26);
        if (symbols.size() >= count / 2) {
            char tail[32];
            std::snprintf(tail, sizeof tail, "%02u%02u%02u%c%08u", 24 + static_cast<unsigned>(rng() % 3),
                          1 + static_cast<unsigned>(rng() % 12), 1 + static_cast<unsigned>(rng() % 28),
                          rng() % 2 ? 'C' : 'P', static_cast<unsigned>(rng() % 2000) * 2500);
            s += tail;
        }
        if (seen.emplace(s, 0).second)
            symbols.push_back(std::move(s));
    }
    return symbols;
}

