// Intmap and Strmap beside the standard hash maps on the same keys, operation for
// operation:
// - Add (a new node, no search for the key) beside std::unordered_multimap::emplace,
//   which keeps duplicate keys as Add does;
// - SetAt (the searching insert) beside std::unordered_map::emplace;
// - Lookup beside std::unordered_map::find.
// Our maps take their lock in every one of these, so each figure also has the standard
// map under a std::mutex. Two sizings: a table with as many buckets as keys (the
// standard map then gets reserve() for the same keys), and the bucket count the record
// containers are built with, where the standard map grows as it likes: 32768 for the
// integer keys (the account links' map; the orders, trades, positions and accounts
// start their own tables there and double them as their records outnumber the
// buckets) and 1000 for the symbol-keyed indexes (the option tables). At 100,000
// symbols the 1000-bucket chains hold 100 nodes each.
//
// The insert cases build a map of every key and destroy it in each iteration.
//
// The containers the records use now are measured beside the standard map as well
// (RecordContainersBench.cpp): the open-addressed symbol index behind GetIssueInfo and
// the record container RecordMap.
#include "bench/Comparison.h"
#include "bench/MapKeys.h"
#include "bench/RecordContainersBench.h"
#include "core/mem/Intmap.h"
#include "core/mem/Strmap.h"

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

// The keys of one case, and the same keys shuffled for the lookups.
template <class Key>
struct KeySet
{
    std::vector<Key> keys;
    std::vector<Key> probes;
};

template <class Key>
KeySet<Key> MakeKeySet(std::vector<Key> keys)
{
    KeySet<Key> set{keys, std::move(keys)};
    std::shuffle(set.probes.begin(), set.probes.end(), std::mt19937(3));
    return set;
}

template <class Key>
std::vector<Key> MakeKeys(size_t count);

template <>
std::vector<int32_t> MakeKeys(size_t count)
{
    return OrderIds(count);
}

template <>
std::vector<std::string> MakeKeys(size_t count)
{
    return Symbols(count);
}

template <class Key>
const KeySet<Key>& Keys(size_t count)
{
    static std::unordered_map<size_t, KeySet<Key>> cache;
    auto [it, added] = cache.try_emplace(count);
    if (added)
        it->second = MakeKeySet(MakeKeys<Key>(count));
    return it->second;
}

// Stands in for a std::mutex where the standard map runs without a lock.
struct Unlocked
{
    void lock() {}
    void unlock() {}
};

// One map kind under test: ours (Intmap or Strmap) and the standard maps for its keys.
template <class Ours, class Key>
struct Kind
{
    using OurMap = Ours;
    using KeyType = Key;
    using StdMap = std::unordered_map<Key, void*>;
    using StdMultimap = std::unordered_multimap<Key, void*>;
};

using IntKind = Kind<Intmap, int32_t>;
using StrKind = Kind<Strmap, std::string>;

// One case's sizes: the key count and our bucket count; the standard map is reserved
// for the keys only when ours has a bucket per key.
struct Sizing
{
    size_t keys;
    uint32_t buckets;
    bool Presized() const { return buckets == keys; }
};

template <class K>
const auto& KeysOf(const Sizing& sizing)
{
    return Keys<typename K::KeyType>(sizing.keys);
}

template <class K>
void OurAdd(benchmark::State& state, Sizing sizing)
{
    const auto& keys = KeysOf<K>(sizing).keys;
    for (auto _ : state) {
        typename K::OurMap map(sizing.buckets);
        for (size_t i = 0; i < keys.size(); ++i)
            map.Add(keys[i], V(i));
        benchmark::DoNotOptimize(map.GetFirstNode());
    }
    bench::SetUnits(state, double(keys.size()));
}

template <class K>
void OurSetAt(benchmark::State& state, Sizing sizing)
{
    const auto& keys = KeysOf<K>(sizing).keys;
    for (auto _ : state) {
        typename K::OurMap map(sizing.buckets);
        for (size_t i = 0; i < keys.size(); ++i)
            map.SetAt(keys[i], V(i));
        benchmark::DoNotOptimize(map.GetFirstNode());
    }
    bench::SetUnits(state, double(keys.size()));
}

template <class K>
void OurLookup(benchmark::State& state, Sizing sizing)
{
    const auto& set = KeysOf<K>(sizing);
    typename K::OurMap map(sizing.buckets);
    for (size_t i = 0; i < set.keys.size(); ++i)
        map.Add(set.keys[i], V(i));
    size_t found = 0;
    for (auto _ : state) {
        for (const auto& key : set.probes)
            found += map.Lookup(key) != nullptr;
    }
    if (found != set.probes.size() * size_t(state.iterations()))
        state.SkipWithError("Lookup missed keys that were added");
    bench::SetUnits(state, double(set.probes.size()));
}

// Inserts every key with emplace, the standard map reserved when ours is presized.
template <class Map, class Lock>
void StdInsert(benchmark::State& state, const auto& keys, bool reserve)
{
    Lock lock;
    for (auto _ : state) {
        Map map;
        if (reserve)
            map.reserve(keys.size());
        for (size_t i = 0; i < keys.size(); ++i) {
            std::lock_guard guard(lock);
            map.emplace(keys[i], V(i));
        }
        benchmark::DoNotOptimize(map.begin());
    }
    bench::SetUnits(state, double(keys.size()));
}

template <class K, class Lock>
void StdAdd(benchmark::State& state, Sizing sizing)
{
    StdInsert<typename K::StdMultimap, Lock>(state, KeysOf<K>(sizing).keys, sizing.Presized());
}

template <class K, class Lock>
void StdEmplace(benchmark::State& state, Sizing sizing)
{
    StdInsert<typename K::StdMap, Lock>(state, KeysOf<K>(sizing).keys, sizing.Presized());
}

template <class K, class Lock>
void StdFind(benchmark::State& state, Sizing sizing)
{
    const auto& set = KeysOf<K>(sizing);
    typename K::StdMap map;
    if (sizing.Presized())
        map.reserve(set.keys.size());
    for (size_t i = 0; i < set.keys.size(); ++i)
        map.emplace(set.keys[i], V(i));
    Lock lock;
    size_t found = 0;
    for (auto _ : state) {
        for (const auto& key : set.probes) {
            std::lock_guard guard(lock);
            found += map.find(key) != map.end();
        }
    }
    if (found != set.probes.size() * size_t(state.iterations()))
        state.SkipWithError("find missed keys that were added");
    bench::SetUnits(state, double(set.probes.size()));
}

// Every figure of one map kind; `keyType` names the standard maps' key type.
// `recordBuckets`: the bucket count the record containers of this key kind use.
template <class K>
void RegisterKind(const std::string& kind, const std::string& ours, const std::string& keyType, uint32_t recordBuckets)
{
    const std::string stdMap = "std::unordered_map<" + keyType + ", void*>";
    const std::string stdMulti = "std::unordered_multimap<" + keyType + ", void*>";
    const std::string locked = " under std::mutex";
    for (const Sizing sizing : {Sizing{100'000, 100'000}, Sizing{10'000, recordBuckets}, Sizing{100'000, recordBuckets}}) {
        const std::string args = "/keys:" + std::to_string(sizing.keys) + "/buckets:" + std::to_string(sizing.buckets);
        const std::string reserved = sizing.Presized() ? " (reserved)" : "";
        const auto bind = [sizing](void (*body)(benchmark::State&, Sizing)) {
            return [sizing, body](benchmark::State& state) { body(state, sizing); };
        };
        bench::Compare({kind + "/add" + args, "", "key", {}}, {ours + "::Add", bind(OurAdd<K>)},
                       {{stdMulti + "::emplace" + reserved, bind(StdAdd<K, Unlocked>)},
                        {stdMulti + "::emplace" + reserved + locked, bind(StdAdd<K, std::mutex>)}});
        bench::Compare({kind + "/set_at" + args, "", "key", {}}, {ours + "::SetAt", bind(OurSetAt<K>)},
                       {{stdMap + "::emplace" + reserved, bind(StdEmplace<K, Unlocked>)},
                        {stdMap + "::emplace" + reserved + locked, bind(StdEmplace<K, std::mutex>)}});
        bench::Compare({kind + "/lookup" + args, "", "key", {}}, {ours + "::Lookup", bind(OurLookup<K>)},
                       {{stdMap + "::find" + reserved, bind(StdFind<K, Unlocked>)},
                        {stdMap + "::find" + reserved + locked, bind(StdFind<K, std::mutex>)}});
    }
}

} // namespace

int main(int argc, char** argv)
{
    RegisterKind<IntKind>("int", "Intmap", "int32_t", 32768);
    RegisterKind<StrKind>("str", "Strmap", "std::string", 1000);
    RegisterRecordContainers();
    return bench::RunAll(argc, argv);
}
