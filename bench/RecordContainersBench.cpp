// The containers the records use now, beside std::unordered_map doing the same work:
// - symbol lookup: GetIssueInfo (the open-addressed symbol index in front of the market
//   records) beside std::unordered_map<std::string, IssueInfo*> found by string_view
//   through a transparent hash (no string made per lookup);
// - record find: RecordMap (the container of orders, trades and positions, 32768
//   buckets growing with its records) beside std::unordered_map<int32_t, record>;
// - record store: a day's records stored again into a container that keeps what it
//   grew to (RecordMap::DeleteAll keeps its slots and table; the standard map is
//   cleared, which keeps its buckets).
#include "bench/RecordContainersBench.h"

#include "bench/Comparison.h"
#include "bench/MapKeys.h"
#include "records/IssueInfo.h"
#include "records/RecordMap.h"

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// A record the size of an order record's hot part.
struct BenchRecord
{
    int32_t id = 0;
    // Brings the record to 192 bytes together with the id.
    char body[188] = {};
};

// is_transparent here and std::equal_to<> in the map together enable lookup by string_view.
// Without either, find would need a std::string.
struct TransparentHash
{
    using is_transparent = void;
    // Stored strings convert to string_view and go through this same function, so a key and a
    // probe with equal text hash alike.
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};

using SymbolMap = std::unordered_map<std::string, IssueInfo*, TransparentHash, std::equal_to<>>;

// The market records of `count` symbols, made once, and the symbols in lookup order.
struct MarketSymbols
{
    std::vector<std::string> symbols;
    std::vector<std::string> probes;
};

// Made once per count and kept, so both sides of a comparison probe the same symbols in the same
// order. References into an unordered_map survive later insertions, so the one returned stays
// valid when another count is added.
const MarketSymbols& Market(size_t count)
{
    static std::unordered_map<size_t, MarketSymbols> made;
    auto [it, added] = made.try_emplace(count);
    if (added) {
        it->second.symbols = Symbols(count);
        // The 1 makes the record; the lookups in the cases pass 0 and expect to find it.
        for (const std::string& symbol : it->second.symbols)
            GetIssueInfo(symbol, 1);
        it->second.probes = it->second.symbols;
        // Shuffled so that lookups don't follow creation order, which would flatter the caches.
        // The fixed seed repeats the order.
        std::shuffle(it->second.probes.begin(), it->second.probes.end(), std::mt19937(5));
    }
    return it->second;
}

void OurSymbolLookup(benchmark::State& state, size_t count)
{
    const MarketSymbols& market = Market(count);
    size_t found = 0;
    for (auto _ : state) {
        // Counting the hits keeps the lookups from being optimized away and feeds the check below:
        // 5,000 probes over 10 iterations must give 50,000.
        for (const std::string& symbol : market.probes)
            found += GetIssueInfo(std::string_view(symbol), 0) != nullptr;
    }
    if (found != market.probes.size() * size_t(state.iterations()))
        state.SkipWithError("GetIssueInfo missed a symbol");
    bench::SetUnits(state, double(market.probes.size()));
}

void StdSymbolLookup(benchmark::State& state, size_t count)
{
    const MarketSymbols& market = Market(count);
    SymbolMap map;
    // Points at the records Market has already made, so both sides resolve the same symbols.
    // Filling the map happens outside the timed loop.
    for (const std::string& symbol : market.symbols)
        map.emplace(symbol, GetIssueInfo(symbol, 0));
    size_t found = 0;
    for (auto _ : state) {
        for (const std::string& symbol : market.probes)
            found += map.find(std::string_view(symbol)) != map.end();
    }
    if (found != market.probes.size() * size_t(state.iterations()))
        state.SkipWithError("find missed a symbol");
    bench::SetUnits(state, double(market.probes.size()));
}

struct RecordKeys
{
    std::vector<int32_t> keys;
    std::vector<int32_t> probes;
};

// The counterpart of Market for integer keys: cached per count, with a shuffled copy for probing.
const RecordKeys& Keys(size_t count)
{
    static std::unordered_map<size_t, RecordKeys> made;
    auto [it, added] = made.try_emplace(count);
    if (added) {
        it->second.keys = OrderIds(count);
        it->second.probes = it->second.keys;
        std::shuffle(it->second.probes.begin(), it->second.probes.end(), std::mt19937(3));
    }
    return it->second;
}

void OurRecordFind(benchmark::State& state, size_t count)
{
    const RecordKeys& keys = Keys(count);
    // The 32768 buckets outnumber 5,000 records but not 100,000, so the two counts load the table
    // differently. Any growth happens during this fill, before timing.
    RecordMap<BenchRecord> map(32768);
    for (int32_t key : keys.keys)
        map.Insert(key, BenchRecord{key, {}});
    size_t found = 0;
    for (auto _ : state) {
        for (int32_t key : keys.probes)
            found += map.Find(key) != nullptr;
    }
    if (found != keys.probes.size() * size_t(state.iterations()))
        state.SkipWithError("Find missed a record");
    bench::SetUnits(state, double(keys.probes.size()));
}

void StdRecordFind(benchmark::State& state, size_t count)
{
    const RecordKeys& keys = Keys(count);
    // Starts without a reserve and grows while being filled, also before timing.
    std::unordered_map<int32_t, BenchRecord> map;
    for (int32_t key : keys.keys)
        map.emplace(key, BenchRecord{key, {}});
    size_t found = 0;
    for (auto _ : state) {
        for (int32_t key : keys.probes)
            found += map.find(key) != map.end();
    }
    if (found != keys.probes.size() * size_t(state.iterations()))
        state.SkipWithError("find missed a record");
    bench::SetUnits(state, double(keys.probes.size()));
}

// The first fill brings the map to full size, so the timed passes measure storing into space it
// already has. Emptying the map is part of the timed work.
void OurRecordStore(benchmark::State& state, size_t count)
{
    const RecordKeys& keys = Keys(count);
    RecordMap<BenchRecord> map(32768);
    for (int32_t key : keys.keys) // the day the container grew to
        map.Insert(key, BenchRecord{key, {}});
    for (auto _ : state) {
        map.DeleteAll();
        for (int32_t key : keys.keys) {
            bool added = false;
            // added is only an output the call requires. After DeleteAll each key goes in anew, so
            // this times the insert path rather than the find path.
            benchmark::DoNotOptimize(map.FindOrInsert(key, BenchRecord{key, {}}, added));
        }
    }
    bench::SetUnits(state, double(keys.keys.size()));
}

void StdRecordStore(benchmark::State& state, size_t count)
{
    const RecordKeys& keys = Keys(count);
    std::unordered_map<int32_t, BenchRecord> map;
    for (int32_t key : keys.keys)
        map.emplace(key, BenchRecord{key, {}});
    for (auto _ : state) {
        // Clearing frees the nodes, so every try_emplace below allocates one again even though the
        // buckets remain. That cost is part of what is compared.
        map.clear();
        for (int32_t key : keys.keys)
            benchmark::DoNotOptimize(map.try_emplace(key, BenchRecord{key, {}}).first);
    }
    bench::SetUnits(state, double(keys.keys.size()));
}

} // namespace

void RegisterRecordContainers()
{
    // Must come before any case runs, since Market fills the symbol index through GetIssueInfo.
    InitIssueInfoMap(4096);
    for (const size_t count : {size_t{5'000}, size_t{100'000}}) {
        // Gives names such as records/record_find/records:5000.
        const std::string args = std::string(":").append(std::to_string(count));
        const auto bind = [count](void (*body)(benchmark::State&, size_t)) {
            // count and body are captured by value, so the closure can still be run after this
            // loop has moved on.
            return [count, body](benchmark::State& state) { body(state, count); };
        };
        bench::Compare({"records/symbol_lookup/symbols" + args, "", "key", {}},
                       {"GetIssueInfo (open-addressed symbol index)", bind(OurSymbolLookup)},
                       {{"std::unordered_map<std::string, IssueInfo*>::find(string_view), transparent hash",
                         bind(StdSymbolLookup)}});
        bench::Compare({"records/record_find/records" + args, "", "key", {}},
                       {"RecordMap::Find (32768 buckets, grown)", bind(OurRecordFind)},
                       {{"std::unordered_map<int32_t, record>::find", bind(StdRecordFind)}});
        bench::Compare({"records/record_store_kept/records" + args, "", "key", {}},
                       {"RecordMap::DeleteAll, then FindOrInsert each", bind(OurRecordStore)},
                       {{"std::unordered_map::clear (buckets kept), then try_emplace each", bind(StdRecordStore)}});
    }
}
