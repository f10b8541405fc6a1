#pragma once

#include "core/mem/FixLenMem.h"
#include "core/mem/Intmap.h"

#include <algorithm>
#include <cstdint>
#include <new>

// The container of one record kind: records by integer key in an Intmap of the given
// bucket count (0: a plain list without a table). Unlike the map beneath it the container owns its records: they live from
// the first message that names their key until DeleteAll.
//
// Records live in the container's own pool of record-sized slots, carved from large
// blocks: a record removed or cleared leaves its slot for the next one, so once the
// pool has grown to the day's records, storing one costs no heap call and touches no
// fresh page.
template <class R>
class RecordMap
{
public:
    explicit RecordMap(uint32_t buckets = 1000)
    {
        if (buckets)
            m_map.InitHashTable(buckets);
    }
    ~RecordMap() { DeleteAll(); }
    RecordMap(const RecordMap&) = delete;
    RecordMap& operator=(const RecordMap&) = delete;

    R* Find(int32_t key)
    {
        IntmapNode* node = m_map.Lookup(key);
        return node ? node->ValueAs<R>() : nullptr;
    }

    // The first record of the key that `match` accepts (keys may repeat).
    template <class Match>
    R* FindIf(int32_t key, Match&& match)
    {
        IntmapNode* node = nullptr;
        for (m_map.FindFirst(key, node); node; m_map.FindNext(key, node)) {
            if (match(*node->ValueAs<R>()))
                return node->ValueAs<R>();
        }
        return nullptr;
    }

    // Calls f(record) for every record of the key (keys may repeat); only the key's
    // chain is walked.
    template <class F>
    void ForEachOf(int32_t key, F&& f)
    {
        IntmapNode* node = nullptr;
        for (m_map.FindFirst(key, node); node; m_map.FindNext(key, node))
            f(*node->ValueAs<R>());
    }

    // A new record, a copy of `record`, stored under the key.
    R* Insert(int32_t key, const R& record)
    {
        void* slot = Slot();
        if (!slot)
            return nullptr;
        R* stored = new (slot) R(record);
        if (!m_map.Add(key, stored)) {
            Free(stored);
            return nullptr;
        }
        return stored;
    }

    // Frees the record of the key, if any.
    void Remove(int32_t key)
    {
        if (R* stored = Find(key)) {
            m_map.Remove(key);
            Free(stored);
        }
    }

    // The store routine: the stored record takes the fields of the mask; a key never
    // seen before gets a new record, a copy of the whole received one.
    template <class Layout>
    R* Store(int32_t key, const R& received, uint32_t mask, const Layout& layout)
    {
        if (R* stored = Find(key)) {
            layout.Copy(*stored, received, mask);
            return stored;
        }
        return Insert(key, received);
    }

    // Frees every record and empties the container. Returns 1. The slots then go out
    // again in address order, so the next download writes its records one after the
    // other through memory instead of in the order the old ones were walked.
    int DeleteAll()
    {
        m_map.Lock();
        for (IntmapNode* node = m_map.GetFirstNode(); node; node = m_map.GetNextNode(node))
            node->ValueAs<R>()->~R();
        m_map.RemoveAll();
        if (m_pool.ChunkSize() != 0)
            m_pool.Reset();
        m_map.Unlock();
        return 1;
    }

    // Calls f(record) for every record; the caller must not change the container meanwhile.
    template <class F>
    void ForEach(F&& f)
    {
        m_map.Lock();
        for (IntmapNode* node = m_map.GetFirstNode(); node; node = m_map.GetNextNode(node))
            f(*node->ValueAs<R>());
        m_map.Unlock();
    }

    int GetCount() { return m_map.GetCount(); }

private:
    // A slot for one record: blocks of at least 64 KiB, or of 16 records if larger.
    void* Slot()
    {
        if (m_pool.ChunkSize() == 0) {
            const int size = static_cast<int>(sizeof(R));
            m_pool.Init(size, std::max(64 * 1024, 16 * size + 64));
        }
        return m_pool.Get();
    }

    void Free(R* stored)
    {
        stored->~R();
        m_pool.Put(stored);
    }

    static_assert(alignof(R) <= alignof(void*), "the pool hands out word-aligned slots");
    FixLenMem m_pool;
    Intmap m_map;
};
