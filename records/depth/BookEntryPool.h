#pragma once

#include "core/mem/FixLenMem.h"

// The entries of one kind of depth book: chunks of a process-wide FixLenMem, with the
// entries the books gave back kept on a list of their own and handed out again first.
// The books live on the main thread, so that list takes no lock, where each Get and Put
// of the pool would take the pool's.
class BookEntryPool
{
public:
    BookEntryPool(int entrySize, int blockSize) : m_pool(entrySize, blockSize) {}
    BookEntryPool(const BookEntryPool&) = delete;
    BookEntryPool& operator=(const BookEntryPool&) = delete;

    // An entry's memory, or null when the heap cannot supply another pool block.
    void* Get()
    {
        void* entry = m_free;
        if (!entry)
            return m_pool.Get();
        m_free = NextOf(entry);
        return entry;
    }

    void Put(void* entry)
    {
        NextOf(entry) = m_free;
        m_free = entry;
    }

private:
    static void*& NextOf(void* entry) { return *static_cast<void**>(entry); }

    FixLenMem m_pool;
    void* m_free = nullptr;
};
