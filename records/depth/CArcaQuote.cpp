#include "records/depth/CArcaQuote.h"

#include "core/mem/FixLenMem.h"

#include <algorithm>
#include <limits>
#include <new>

namespace {

FixLenMem& Pool()
{
    static FixLenMem pool(sizeof(ArcaQuoteEntry), 4090);
    return pool;
}

bool IsBetter(char side, int32_t price, int32_t than)
{
    return side == 'B' ? price > than : price < than;
}

int32_t Clamped(int64_t size)
{
    return static_cast<int32_t>(std::clamp<int64_t>(size, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

} // namespace

CArcaQuote::~CArcaQuote()
{
    RemoveAll();
}

ArcaQuoteEntry* CArcaQuote::AddLevel(uint32_t participantId, char side, int32_t price, int32_t size, uint32_t time)
{
    SpinLockGuard guard(m_lock);
    ArcaQuoteEntry** link = &m_head;
    while (*link && IsBetter(side, (*link)->price, price))
        link = &(*link)->next;
    if (*link && (*link)->price == price) {
        ArcaQuoteEntry* level = *link;
        level->size = Clamped(int64_t{level->size} + size);
        level->time = time;
        return level;
    }
    void* chunk = Pool().Get();
    if (!chunk)
        return nullptr;
    auto* level = new (chunk) ArcaQuoteEntry{participantId, price, size, side, time, *link};
    *link = level;
    return level;
}

ArcaQuoteEntry* CArcaQuote::FindLevel(int32_t price)
{
    SpinLockGuard guard(m_lock);
    for (ArcaQuoteEntry* level = m_head; level; level = level->next) {
        if (level->price == price)
            return level;
    }
    return nullptr;
}

ArcaQuoteEntry* CArcaQuote::RemoveSize(int32_t price, int32_t size, uint32_t time)
{
    SpinLockGuard guard(m_lock);
    for (ArcaQuoteEntry** link = &m_head; *link; link = &(*link)->next) {
        ArcaQuoteEntry* level = *link;
        if (level->price != price)
            continue;
        level->size = Clamped(int64_t{level->size} - size);
        level->time = time;
        if (level->size >= 1)
            return level;
        *link = level->next;
        Pool().Put(level);
        return nullptr;
    }
    return nullptr;
}

void CArcaQuote::RemoveAll()
{
    SpinLockGuard guard(m_lock);
    for (ArcaQuoteEntry* level = m_head; level;) {
        ArcaQuoteEntry* next = level->next;
        Pool().Put(level);
        level = next;
    }
    m_head = nullptr;
}

int CArcaQuote::GetCount()
{
    SpinLockGuard guard(m_lock);
    int count = 0;
    for (const ArcaQuoteEntry* level = m_head; level; level = level->next)
        ++count;
    return count;
}
