#include "records/depth/CISLDQuote.h"

#include "core/mem/FixLenMem.h"

#include <cstddef>
#include <new>

namespace {

FixLenMem& ISLDEntryPool()
{
    static FixLenMem pool(sizeof(ISLDQuoteEntry), 4090);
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
    SpinLockGuard guard(m_lock);
    void* chunk = ISLDEntryPool().Get();
    if (!chunk)
        return nullptr;
    size_t at = 0;
    while (at < m_prices.size() && StaysInFront(side, m_prices[at], price))
        ++at;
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
    const int count = static_cast<int>(m_ids.size());
    for (int i = 0; i < count; ++i) {
        if (ids[i] == orderId)
            return i;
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
    SpinLockGuard guard(m_lock);
    const int at = IndexOf(orderId);
    return at < 0 ? nullptr : m_entries[static_cast<size_t>(at)];
}

ISLDQuoteEntry* CISLDQuote::ChangeSize(uint32_t orderId, int32_t size, uint32_t time)
{
    SpinLockGuard guard(m_lock);
    const int at = IndexOf(orderId);
    if (at < 0)
        return nullptr;
    if (size == 0) {
        RemoveAt(static_cast<size_t>(at));
        return nullptr;
    }
    ISLDQuoteEntry* entry = m_entries[static_cast<size_t>(at)];
    entry->size = size;
    entry->time = time;
    return entry;
}

bool CISLDQuote::RemoveOrder(uint32_t orderId)
{
    SpinLockGuard guard(m_lock);
    const int at = IndexOf(orderId);
    if (at < 0)
        return false;
    RemoveAt(static_cast<size_t>(at));
    return true;
}

void CISLDQuote::RemoveAll()
{
    SpinLockGuard guard(m_lock);
    for (ISLDQuoteEntry* entry : m_entries)
        ISLDEntryPool().Put(entry);
    m_head = nullptr;
    m_ids.clear();
    m_prices.clear();
    m_entries.clear();
}

int CISLDQuote::GetCount()
{
    SpinLockGuard guard(m_lock);
    return static_cast<int>(m_entries.size());
}
