#pragma once

#include "core/mem/FixLenMem.h"
#include "core/mem/ReentrantLock.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_set>
#include <utility>

// The container of one record kind: records by integer key in a chained table of at
// least the given bucket count (0: a plain list without a table). Unlike a map of
// pointers the container owns its records: they live from the first message that names
// their key until DeleteAll.
//
// Each record lives in one slot of the container's own pool, behind the few words that
// link it into its key's chain, so storing a record is one slot taken and written in
// place, and following a chain reads the records themselves. A record removed or
// cleared leaves its slot for the next one: once the pool has grown to the day's
// records, storing one costs no heap call and touches no fresh page.
//
// The chain of a key is key mod bucket count (the key taken unsigned); a new record goes
// to the head of its chain and keys may repeat. When the records outnumber the buckets
// the table doubles, splitting each chain in two with its order kept, so a lookup reads
// about one chain entry however many records a download brings. A walk goes through the
// buckets upwards and each chain from its head: keys below the first bucket count walk
// in ascending order at every size. The table keeps its size through DeleteAll, as the
// pool keeps its slots. Changing operations, Find and the walks hold the container's
// re-entrant lock.
template <class R>
class RecordMap
{
public:
    explicit RecordMap(uint32_t buckets = 1000)
    {
        if (buckets) {
            m_table = std::make_unique<Link*[]>(buckets);
            m_chains = m_table.get();
            m_chainCount = m_bucketCount = buckets;
            m_chainMask = MaskFor(buckets);
        }
    }
    ~RecordMap() { DeleteAll(); }
    RecordMap(const RecordMap&) = delete;
    RecordMap& operator=(const RecordMap&) = delete;

    R* Find(int32_t key)
    {
        std::lock_guard guard(m_lock);
        Link* link = FindFrom(m_chains[ChainOf(key)], key);
        return link ? RecordOf(link) : nullptr;
    }

    // The first record of the key that `match` accepts (keys may repeat).
    template <class Match>
    R* FindIf(int32_t key, Match&& match)
    {
        std::lock_guard guard(m_lock);
        Walking walking(*this);
        for (Link* link = FindFrom(m_chains[ChainOf(key)], key); link; link = FindFrom(link->next, key)) {
            if (match(*RecordOf(link)))
                return RecordOf(link);
        }
        return nullptr;
    }

    // Calls f(record) for every record of the key (keys may repeat); only the key's
    // chain is walked.
    template <class F>
    void ForEachOf(int32_t key, F&& f)
    {
        std::lock_guard guard(m_lock);
        Walking walking(*this);
        for (Link* link = FindFrom(m_chains[ChainOf(key)], key); link; link = FindFrom(link->next, key))
            f(*RecordOf(link));
    }

    // A new record, a copy of `record`, stored under the key.
    R* Insert(int32_t key, const R& record)
    {
        std::lock_guard guard(m_lock);
        return InsertLocked(key, record);
    }

    // The first record of the key, or a new copy of `record` when the key has none;
    // `added` tells which. Null only when no slot could be had.
    R* FindOrInsert(int32_t key, const R& record, bool& added)
    {
        std::lock_guard guard(m_lock);
        if (Link* link = FindFrom(m_chains[ChainOf(key)], key)) {
            added = false;
            return RecordOf(link);
        }
        added = true;
        return InsertLocked(key, record);
    }

    // Frees the first record of the key, if any.
    void Remove(int32_t key)
    {
        std::lock_guard guard(m_lock);
        for (Link** at = &m_chains[ChainOf(key)]; *at; at = &(*at)->next) {
            Link* link = *at;
            if (link->key != key)
                continue;
            *at = link->next;
            Count(-1);
            Free(link);
            return;
        }
    }

    // The store routine: the stored record takes the fields of the mask; a key never
    // seen before gets a new record, a copy of the whole received one.
    template <class Layout>
    R* Store(int32_t key, const R& received, uint32_t mask, const Layout& layout)
    {
        bool added = false;
        R* stored = FindOrInsert(key, received, added);
        if (stored && !added)
            layout.Copy(*stored, received, mask);
        return stored;
    }

    // Frees every record and empties the container. Returns 1. The slots then go out
    // again in address order, so the next download writes its records one after the
    // other through memory instead of in the order the old ones were walked.
    int DeleteAll()
    {
        std::lock_guard guard(m_lock);
        for (uint32_t b = 0; b < m_chainCount; ++b) {
            for (Link* link = m_chains[b]; link; link = link->next)
                RecordOf(link)->~R();
        }
        std::fill_n(m_chains, m_chainCount, nullptr);
        m_count.store(0, std::memory_order_relaxed);
        if (m_pool.ChunkSize() != 0)
            m_pool.Reset();
        return 1;
    }

    // Calls f(record) for every record; the caller must not change the container meanwhile.
    template <class F>
    void ForEach(F&& f)
    {
        std::lock_guard guard(m_lock);
        Walking walking(*this);
        for (uint32_t b = 0; b < m_chainCount; ++b) {
            for (Link* link = m_chains[b]; link; link = link->next)
                f(*RecordOf(link));
        }
    }

    int GetCount()
    {
        std::lock_guard guard(m_lock);
        return static_cast<int>(m_count.load(std::memory_order_relaxed));
    }

    // Whether the container holds no record, without taking the lock: exact for the
    // thread that changes the container, a passing glance for any other.
    bool Empty() const { return m_count.load(std::memory_order_relaxed) == 0; }

    // 0 in list mode.
    uint32_t BucketCount()
    {
        std::lock_guard guard(m_lock);
        return m_bucketCount;
    }

    // True when every record sits on its key's chain, no chain meets another or itself,
    // and the count is the number of records on the chains.
    bool checkInvariants()
    {
        std::lock_guard guard(m_lock);
        if ((m_bucketCount == 0) != (m_chains == &m_listHead) || (m_bucketCount != 0 && m_chainCount != m_bucketCount))
            return false;
        std::unordered_set<const Link*> seen;
        for (uint32_t b = 0; b < m_chainCount; ++b) {
            for (const Link* link = m_chains[b]; link; link = link->next) {
                if (!seen.insert(link).second || ChainOf(link->key) != b)
                    return false;
            }
        }
        return seen.size() == m_count.load(std::memory_order_relaxed);
    }

private:
    // What chains a slot's record: its key and the next slot of the chain.
    struct Link
    {
        int32_t key;
        Link* next;
    };
    static constexpr size_t kRecordOffset = (sizeof(Link) + alignof(R) - 1) / alignof(R) * alignof(R);
    // As the pool rounds it: whole pointer words.
    static constexpr size_t kSlotSize = (kRecordOffset + sizeof(R) + sizeof(void*) - 1) / sizeof(void*) * sizeof(void*);

    static R* RecordOf(Link* link) { return std::launder(reinterpret_cast<R*>(reinterpret_cast<char*>(link) + kRecordOffset)); }

    // Marks a walk in progress, so that a record stored from inside it (the callers must
    // not, but a listener might) never moves the chains under the walk.
    class Walking
    {
    public:
        explicit Walking(RecordMap& map) : m_map(map) { ++m_map.m_walks; }
        ~Walking() { --m_map.m_walks; }
        Walking(const Walking&) = delete;
        Walking& operator=(const Walking&) = delete;

    private:
        RecordMap& m_map;
    };

    // Changes the count under the lock: a plain load and store, no locked instruction.
    void Count(int change) { m_count.store(m_count.load(std::memory_order_relaxed) + change, std::memory_order_relaxed); }

    // The same as key mod chain count; a power-of-two count (the big kinds' tables, which
    // start at one and double) takes a mask instead of a division.
    uint32_t ChainOf(int32_t key) const
    {
        const auto unsignedKey = static_cast<uint32_t>(key);
        return m_chainMask ? unsignedKey & m_chainMask : unsignedKey % m_chainCount;
    }
    static uint32_t MaskFor(uint32_t count) { return count > 1 && (count & (count - 1)) == 0 ? count - 1 : 0; }

    static Link* FindFrom(Link* link, int32_t key)
    {
        for (; link; link = link->next) {
            if (link->key == key)
                return link;
        }
        return nullptr;
    }

    R* InsertLocked(int32_t key, const R& record)
    {
        void* slot = Slot();
        if (!slot)
            return nullptr;
        if (m_bucketCount != 0 && m_count.load(std::memory_order_relaxed) >= m_bucketCount && m_walks == 0)
            Grow();
        PrefetchFollowing(slot);
        Link* link = new (slot) Link{key, nullptr};
        R* stored = new (static_cast<char*>(slot) + kRecordOffset) R(record);
        Link*& head = m_chains[ChainOf(key)];
        link->next = head;
        head = link;
        Count(1);
        return stored;
    }

    // Doubles the table: each chain splits into the chain of the same number and the one
    // a bucket count above it, both keeping the order the records had. Without the room
    // for a larger table the chains just grow longer.
    void Grow()
    {
        if (m_bucketCount > (1u << 30))
            return;
        const uint32_t old = m_bucketCount;
        std::unique_ptr<Link*[]> table(new (std::nothrow) Link*[2 * static_cast<size_t>(old)]());
        if (!table)
            return;
        for (uint32_t b = 0; b < old; ++b) {
            Link** tails[2] = {&table[b], &table[b + old]};
            for (Link* link = m_table[b]; link;) {
                Link* next = link->next;
                Link**& tail = tails[static_cast<uint32_t>(link->key) % (2 * old) != b];
                link->next = nullptr;
                *tail = link;
                tail = &link->next;
                link = next;
            }
        }
        m_table = std::move(table);
        m_chains = m_table.get();
        m_chainCount = m_bucketCount = 2 * old;
        m_chainMask = MaskFor(m_chainCount);
    }

    // A slot for one record with its link: blocks of at least 64 KiB, or of 16 slots if
    // larger. The pool is only ever used under the container's lock.
    void* Slot()
    {
        if (m_pool.ChunkSize() == 0) {
            const int size = static_cast<int>(kSlotSize);
            m_pool.Init(size, std::max(64 * 1024, 16 * size + 64));
        }
        return m_pool.GetHeld();
    }

    // Asks for the slot after this one in memory, for writing: after a reset the pool
    // hands its slots out in address order, so during a download that is where the next
    // record goes, and its lines arrive while this message is finished instead of
    // holding up the next one. A prefetch never faults, so the block's end needs no test.
    static void PrefetchFollowing(void* slot)
    {
        const char* next = static_cast<const char*>(slot) + kSlotSize;
        for (size_t line = 0; line < kSlotSize; line += 64)
            __builtin_prefetch(next + line, 1);
    }

    void Free(Link* link)
    {
        RecordOf(link)->~R();
        m_pool.PutHeld(link);
    }

    static_assert(alignof(R) <= alignof(void*), "the pool hands out word-aligned slots");
    ReentrantLock m_lock;
    FixLenMem m_pool;
    uint32_t m_bucketCount = 0; // 0 = list mode
    uint32_t m_chainCount = 1;
    uint32_t m_chainMask = 0; // chain count - 1 when a power of two above 1, else 0
    std::atomic<uint32_t> m_count{0}; // changed under the lock only; read without it by Empty
    int m_walks = 0;
    Link* m_listHead = nullptr;
    std::unique_ptr<Link*[]> m_table;
    Link** m_chains = &m_listHead;
};
