// Intmap and Strmap beside std::unordered_map on the same keys: building a map of
// N keys (and emptying it) and looking every key up in shuffled order.
//
// Our inserts need no heap call per node. A lookup pays for the map's lock (a
// compare-and-swap to take it, an exchange to give it back, as a mutex does), which is
// the gap to a bare std::unordered_map; StdIntLookupLocked
// gives the standard map the same guarantee for comparison. With 1000 buckets the chains grow with the
// key count (100 nodes each at 100,000 keys), as the maps' owners chose.
#include "core/mem/Intmap.h"
#include "core/mem/Strmap.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

void* V(size_t n)
{
    return reinterpret_cast<void*>(n + 1);
}

// Order ids as a server hands them out: rising, with small gaps.
std::vector<int32_t> OrderIds(size_t count)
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
std::vector<std::string> Symbols(size_t count)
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

template <class Key>
std::vector<Key> Shuffled(std::vector<Key> keys)
{
    std::shuffle(keys.begin(), keys.end(), std::mt19937(3));
    return keys;
}

const std::vector<int32_t>& Ids(size_t count)
{
    static std::unordered_map<size_t, std::vector<int32_t>> cache;
    auto [it, added] = cache.try_emplace(count);
    if (added)
        it->second = OrderIds(count);
    return it->second;
}

const std::vector<std::string>& Texts(size_t count)
{
    static std::unordered_map<size_t, std::vector<std::string>> cache;
    auto [it, added] = cache.try_emplace(count);
    if (added)
        it->second = Symbols(count);
    return it->second;
}

// Arguments: key count, bucket count (0 = as many buckets as keys).
uint32_t Buckets(const benchmark::State& state)
{
    return static_cast<uint32_t>(state.range(1) ? state.range(1) : state.range(0));
}

void IntmapInsert(benchmark::State& state)
{
    const auto& keys = Ids(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        Intmap map(Buckets(state));
        for (size_t i = 0; i < keys.size(); ++i)
            map.Add(keys[i], V(i));
        benchmark::DoNotOptimize(map.GetFirstNode());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * keys.size()));
}

void IntmapLookup(benchmark::State& state)
{
    const auto& keys = Ids(static_cast<size_t>(state.range(0)));
    const auto probes = Shuffled(keys);
    Intmap map(Buckets(state));
    for (size_t i = 0; i < keys.size(); ++i)
        map.Add(keys[i], V(i));
    for (auto _ : state) {
        for (int32_t key : probes)
            benchmark::DoNotOptimize(map.Lookup(key));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * probes.size()));
}

void StdIntInsert(benchmark::State& state)
{
    const auto& keys = Ids(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        std::unordered_map<int, void*> map;
        for (size_t i = 0; i < keys.size(); ++i)
            map.emplace(keys[i], V(i));
        benchmark::DoNotOptimize(map.begin());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * keys.size()));
}

void StdIntLookup(benchmark::State& state)
{
    const auto& keys = Ids(static_cast<size_t>(state.range(0)));
    const auto probes = Shuffled(keys);
    std::unordered_map<int, void*> map;
    for (size_t i = 0; i < keys.size(); ++i)
        map.emplace(keys[i], V(i));
    for (auto _ : state) {
        for (int32_t key : probes)
            benchmark::DoNotOptimize(map.find(key));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * probes.size()));
}

// The same lookups under a mutex, the guarantee our maps give their callers.
void StdIntLookupLocked(benchmark::State& state)
{
    const auto& keys = Ids(static_cast<size_t>(state.range(0)));
    const auto probes = Shuffled(keys);
    std::unordered_map<int, void*> map;
    std::mutex lock;
    for (size_t i = 0; i < keys.size(); ++i)
        map.emplace(keys[i], V(i));
    for (auto _ : state) {
        for (int32_t key : probes) {
            std::lock_guard guard(lock);
            benchmark::DoNotOptimize(map.find(key));
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * probes.size()));
}

void StrmapInsert(benchmark::State& state)
{
    const auto& keys = Texts(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        Strmap map(Buckets(state));
        for (size_t i = 0; i < keys.size(); ++i)
            map.Add(keys[i], V(i));
        benchmark::DoNotOptimize(map.GetFirstNode());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * keys.size()));
}

void StrmapLookup(benchmark::State& state)
{
    const auto& keys = Texts(static_cast<size_t>(state.range(0)));
    const auto probes = Shuffled(keys);
    Strmap map(Buckets(state));
    for (size_t i = 0; i < keys.size(); ++i)
        map.Add(keys[i], V(i));
    for (auto _ : state) {
        for (const std::string& key : probes)
            benchmark::DoNotOptimize(map.Lookup(key));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * probes.size()));
}

void StdStrInsert(benchmark::State& state)
{
    const auto& keys = Texts(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        std::unordered_map<std::string, void*> map;
        for (size_t i = 0; i < keys.size(); ++i)
            map.emplace(keys[i], V(i));
        benchmark::DoNotOptimize(map.begin());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * keys.size()));
}

void StdStrLookup(benchmark::State& state)
{
    const auto& keys = Texts(static_cast<size_t>(state.range(0)));
    const auto probes = Shuffled(keys);
    std::unordered_map<std::string, void*> map;
    for (size_t i = 0; i < keys.size(); ++i)
        map.emplace(keys[i], V(i));
    for (auto _ : state) {
        for (const std::string& key : probes)
            benchmark::DoNotOptimize(map.find(key));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * probes.size()));
}

// {keys, buckets}: the system's 1000-bucket record maps, and a table sized to the keys.
void MapArgs(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"keys", "buckets"});
    for (int64_t keys : {10'000, 100'000}) {
        b->Args({keys, 1000});
        b->Args({keys, 0});
    }
}

void StdArgs(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"keys"});
    for (int64_t keys : {10'000, 100'000})
        b->Args({keys});
}

} // namespace

BENCHMARK(IntmapInsert)->Apply(MapArgs);
BENCHMARK(StdIntInsert)->Apply(StdArgs);
BENCHMARK(IntmapLookup)->Apply(MapArgs);
BENCHMARK(StdIntLookup)->Apply(StdArgs);
BENCHMARK(StdIntLookupLocked)->Apply(StdArgs);
BENCHMARK(StrmapInsert)->Apply(MapArgs);
BENCHMARK(StdStrInsert)->Apply(StdArgs);
BENCHMARK(StrmapLookup)->Apply(MapArgs);
BENCHMARK(StdStrLookup)->Apply(StdArgs);
