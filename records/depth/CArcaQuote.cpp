/*
 * Keeps one side's price levels as a linked list for readers and as two parallel arrays for
 * searching. Each change must update the list, m_prices and m_levels together, since an index
 * found in the prices is used directly in the levels. Entries are built in memory from a shared
 * pool and go back to it when a level empties or the book is cleared.
 */
#include "records/depth/CArcaQuote.h"

#include "records/depth/BookEntryPool.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <new>

namespace {

// One pool serves all the books and is built on first use.
BookEntryPool& ArcaEntryPool()
{
    static BookEntryPool pool(sizeof(ArcaQuoteEntry), 4090);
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

// With bids at 101000 and 100500, a new 100700 stops the search at index 1 and is linked behind
// 101000. The binary search needs the same side on every call.
ArcaQuoteEntry* CArcaQuote::AddLevel(uint32_t participantId, char side, int32_t price, int32_t size, uint32_t time)
{
    // The prices are in book order, so the better levels come first.
    const auto first = std::partition_point(m_prices.begin(), m_prices.end(),
                                            [side, price](int32_t held) { return IsBetter(side, held, price); });
    const auto at = static_cast<size_t>(first - m_prices.begin());
    if (at < m_prices.size() && m_prices[at] == price) {
        ArcaQuoteEntry* level = m_levels[at];
        // Summed in 64 bits, so the total cannot overflow before it is clamped.
        level->size = Clamped(int64_t{level->size} + size);
        level->time = time;
        return level;
    }
    void* chunk = ArcaEntryPool().Get();
    if (!chunk)
        return nullptr;
    // The pointer that must lead to the new level: the head or the better neighbour's next. Its
    // old value becomes the new level's next before it is overwritten.
    ArcaQuoteEntry*& link = at == 0 ? m_head : m_levels[at - 1]->next;
    auto* level = new (chunk) ArcaQuoteEntry{participantId, price, size, side, time, link};
    link = level;
    m_prices.insert(m_prices.begin() + static_cast<std::ptrdiff_t>(at), price);
    m_levels.insert(m_levels.begin() + static_cast<std::ptrdiff_t>(at), level);
    return level;
}

// Compares for equality only, so it needs no side and does not depend on the order.
int CArcaQuote::IndexOf(int32_t price) const
{
    const int32_t* prices = m_prices.data();
    const int count = static_cast<int>(m_prices.size());
    for (int i = 0; i < count; ++i) {
        if (prices[i] == price)
            return i;
    }
    return -1;
}

ArcaQuoteEntry* CArcaQuote::FindLevel(int32_t price)
{
    const int at = IndexOf(price);
    return at < 0 ? nullptr : m_levels[static_cast<size_t>(at)];
}

ArcaQuoteEntry* CArcaQuote::RemoveSize(int32_t price, int32_t size, uint32_t time)
{
    const int found = IndexOf(price);
    if (found < 0)
        return nullptr;
    const auto at = static_cast<size_t>(found);
    ArcaQuoteEntry* level = m_levels[at];
    level->size = Clamped(int64_t{level->size} - size);
    level->time = time;
    if (level->size >= 1)
        return level;
    (at == 0 ? m_head : m_levels[at - 1]->next) = level->next;
    m_prices.erase(m_prices.begin() + static_cast<std::ptrdiff_t>(at));
    m_levels.erase(m_levels.begin() + static_cast<std::ptrdiff_t>(at));
    // Goes back last, because Put overwrites the entry's first bytes with the pool's own link.
    ArcaEntryPool().Put(level);
    return nullptr;
}

void CArcaQuote::RemoveAll()
{
    // Walks the array rather than the next pointers, so no entry is read after it was given back.
    for (ArcaQuoteEntry* level : m_levels)
        ArcaEntryPool().Put(level);
    m_head = nullptr;
    m_prices.clear();
    m_levels.clear();
}

int CArcaQuote::GetCount()
{
    return static_cast<int>(m_levels.size());
}
