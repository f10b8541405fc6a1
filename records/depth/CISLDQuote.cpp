#include "records/depth/CISLDQuote.h"

#include "records/depth/BookEntryPool.h"

#include <algorithm>
#include <cstddef>
#include <new>

namespace {

BookEntryPool& ISLDEntryPool()
{
    static BookEntryPool pool(sizeof(ISLDQuoteEntry), 4090);
    return pool;
}

// True when a book entry at `price` stays in front of a new order at `newPrice`: its
// price is better, or equal (the new order queues behind it).
bool StaysInFront(char side, double price, double newPrice)
{
    return side == 'B' ? price >= newPrice : price <= newPrice;
}

} // namespace

CISLDQuote::~CISLDQuote()
{
    RemoveAll();
}

ISLDQuoteEntry* CISLDQuote::AddOrder(uint32_t orderId, char side, double price, int32_t size, uint32_t time)
{
    void* chunk = ISLDEntryPool().Get();
    if (!chunk)
        return nullptr;
    // The prices are in book order, so the orders that stay in front come first.
    const auto behind = std::partition_point(m_prices.begin(), m_prices.end(),
                                             [side, price](double held) { return StaysInFront(side, held, price); });
    const auto at = static_cast<size_t>(behind - m_prices.begin());
    ISLDQuoteEntry*& link = at == 0 ? m_head : m_entries[at - 1]->next;
    auto* entry = new (chunk) ISLDQuoteEntry{orderId, price, size, side, time, link};
    link = entry;
    const auto offset = static_cast<std::ptrdiff_t>(at);
    m_ids.insert(m_ids.begin() + offset, orderId);
    m_prices.insert(m_prices.begin() + offset, price);
    m_entries.insert(m_entries.begin() + offset, entry);
    return entry;
}

int CISLDQuote::IndexOf(uint32_t orderId) const
{
    const uint32_t* ids = m_ids.data();
    const size_t count = m_ids.size();
    size_t i = 0;
    // Whole steps of eight ids are compared without a branch among them, so that a long
    // book costs one well-predicted branch a step; the loop below then finds the id in
    // the step that holds it.
    for (; i + 8 <= count; i += 8) {
        bool holds = false;
        for (size_t j = 0; j < 8; ++j)
            holds |= ids[i + j] == orderId;
        if (holds)
            break;
    }
    for (; i < count; ++i) {
        if (ids[i] == orderId)
            return static_cast<int>(i);
    }
    return -1;
}

void CISLDQuote::RemoveAt(size_t at)
{
    ISLDQuoteEntry* entry = m_entries[at];
    (at == 0 ? m_head : m_entries[at - 1]->next) = entry->next;
    const auto offset = static_cast<std::ptrdiff_t>(at);
    m_ids.erase(m_ids.begin() + offset);
    m_prices.erase(m_prices.begin() + offset);
    m_entries.erase(m_entries.begin() + offset);
    ISLDEntryPool().Put(entry);
}

ISLDQuoteEntry* CISLDQuote::FindOrder(uint32_t orderId)
{
    const int at = IndexOf(orderId);
    return at < 0 ? nullptr : m_entries[static_cast<size_t>(at)];
}

ISLDQuoteEntry* CISLDQuote::ChangeSize(uint32_t orderId, int32_t size, uint32_t time)
{
    const int at = IndexOf(orderId);
    if (at < 0)
        return nullptr;
    if (size == 0) {
        RemoveAt(static_cast<size_t>(at));
        return nullptr;
    }
    return ChangeSize(m_entries[static_cast<size_t>(at)], size, time);
}

ISLDQuoteEntry* CISLDQuote::ChangeSize(ISLDQuoteEntry* entry, int32_t size, uint32_t time)
{
    if (size == 0) {
        RemoveAt(static_cast<size_t>(IndexOf(entry->orderId)));
        return nullptr;
    }
    entry->size = size;
    entry->time = time;
    return entry;
}

bool CISLDQuote::RemoveOrder(uint32_t orderId)
{
    const int at = IndexOf(orderId);
    if (at < 0)
        return false;
    RemoveAt(static_cast<size_t>(at));
    return true;
}

void CISLDQuote::RemoveAll()
{
    for (ISLDQuoteEntry* entry : m_entries)
        ISLDEntryPool().Put(entry);
    m_head = nullptr;
    m_ids.clear();
    m_prices.clear();
    m_entries.clear();
}

int CISLDQuote::GetCount()
{
    return static_cast<int>(m_entries.size());
}
