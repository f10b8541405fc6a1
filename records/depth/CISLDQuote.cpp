#include "records/depth/CISLDQuote.h"

#include "core/mem/FixLenMem.h"

#include <new>

namespace {

FixLenMem& Pool()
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
    void* chunk = Pool().Get();
    if (!chunk)
        return nullptr;
    ISLDQuoteEntry** link = &m_head;
    while (*link && StaysInFront(side, (*link)->price, price))
        link = &(*link)->next;
    auto* entry = new (chunk) ISLDQuoteEntry{orderId, price, size, side, time, *link};
    *link = entry;
    return entry;
}

ISLDQuoteEntry* CISLDQuote::FindOrder(uint32_t orderId)
{
    SpinLockGuard guard(m_lock);
    for (ISLDQuoteEntry* entry = m_head; entry; entry = entry->next) {
        if (entry->orderId == orderId)
            return entry;
    }
    return nullptr;
}

ISLDQuoteEntry* CISLDQuote::ChangeSize(uint32_t orderId, int32_t size, uint32_t time)
{
    SpinLockGuard guard(m_lock);
    for (ISLDQuoteEntry** link = &m_head; *link; link = &(*link)->next) {
        ISLDQuoteEntry* entry = *link;
        if (entry->orderId != orderId)
            continue;
        if (size == 0) {
            *link = entry->next;
            Pool().Put(entry);
            return nullptr;
        }
        entry->size = size;
        entry->time = time;
        return entry;
    }
    return nullptr;
}

bool CISLDQuote::RemoveOrder(uint32_t orderId)
{
    SpinLockGuard guard(m_lock);
    for (ISLDQuoteEntry** link = &m_head; *link; link = &(*link)->next) {
        ISLDQuoteEntry* entry = *link;
        if (entry->orderId == orderId) {
            *link = entry->next;
            Pool().Put(entry);
            return true;
        }
    }
    return false;
}

void CISLDQuote::RemoveAll()
{
    SpinLockGuard guard(m_lock);
    for (ISLDQuoteEntry* entry = m_head; entry;) {
        ISLDQuoteEntry* next = entry->next;
        Pool().Put(entry);
        entry = next;
    }
    m_head = nullptr;
}

int CISLDQuote::GetCount()
{
    SpinLockGuard guard(m_lock);
    int count = 0;
    for (const ISLDQuoteEntry* entry = m_head; entry; entry = entry->next)
        ++count;
    return count;
}
