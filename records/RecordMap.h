#pragma once

#include "core/mem/Intmap.h"

#include <cstdint>

// The container of one record kind: records by integer key in an Intmap of 1000
// buckets (0: a plain list without a table). Unlike the map beneath it the container owns its records: they live from
// the first message that names their key until DeleteAll.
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
        R* stored = new R(record);
        if (!m_map.Add(key, stored)) {
            delete stored;
            return nullptr;
        }
        return stored;
    }

    // Frees the record of the key, if any.
    void Remove(int32_t key)
    {
        if (R* stored = Find(key)) {
            m_map.Remove(key);
            delete stored;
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

    // Frees every record and empties the container. Returns 1.
    int DeleteAll()
    {
        m_map.Lock();
        for (IntmapNode* node = m_map.GetFirstNode(); node; node = m_map.GetNextNode(node))
            delete node->ValueAs<R>();
        m_map.RemoveAll();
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
    Intmap m_map;
};
