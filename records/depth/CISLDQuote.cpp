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
    m_prices.insert(m_prices.begin() + offset, price);
    m_entries.insert(m_entries.begin() + offset, entry);
    OrderIdIndex::Slot& slot = m_index.Insert(orderId, entry);
    // A second entry of an id becomes its first when it went in front of the first.
    if (slot.count > 1 && at < PositionOf(slot.first))
        slot.first = entry;
    return entry;
}

size_t CISLDQuote::PositionOf(const ISLDQuoteEntry* entry) const
{
    const char side = entry->side;
    const double price = entry->price;
    // Past the better prices, then along the orders at the entry's price.
    const auto better = std::partition_point(m_prices.begin(), m_prices.end(), [side, price](double held) {
        return side == 'B' ? held > price : held < price;
    });
    size_t at = static_cast<size_t>(better - m_prices.begin());
    while (m_entries[at] != entry)
        ++at;
    return at;
}

void CISLDQuote::Remove(ISLDQuoteEntry* entry)
{
    const size_t at = PositionOf(entry);
    (at == 0 ? m_head : m_entries[at - 1]->next) = entry->next;
    const auto offset = static_cast<std::ptrdiff_t>(at);
    m_prices.erase(m_prices.begin() + offset);
    m_entries.erase(m_entries.begin() + offset);
    OrderIdIndex::Slot* slot = m_index.Find(entry->orderId);
    if (slot->count == 1) {
        m_index.Erase(*slot);
    } else {
        --slot->count;
        // The id's next entry in book order becomes its first.
        if (slot->first == entry)
            slot->first = *std::find_if(m_entries.begin(), m_entries.end(),
                                        [id = entry->orderId](const ISLDQuoteEntry* e) { return e->orderId == id; });
    }
    ISLDEntryPool().Put(entry);
}

ISLDQuoteEntry* CISLDQuote::FindOrder(uint32_t orderId)
{
    const OrderIdIndex::Slot* slot = m_index.Find(orderId);
    return slot ? slot->first : nullptr;
}

ISLDQuoteEntry* CISLDQuote::ChangeSize(uint32_t orderId, int32_t size, uint32_t time)
{
    ISLDQuoteEntry* entry = FindOrder(orderId);
    return entry ? ChangeSize(entry, size, time) : nullptr;
}

ISLDQuoteEntry* CISLDQuote::ChangeSize(ISLDQuoteEntry* entry, int32_t size, uint32_t time)
{
    if (size == 0) {
        Remove(entry);
        return nullptr;
    }
    entry->size = size;
    entry->time = time;
    return entry;
}

bool CISLDQuote::RemoveOrder(uint32_t orderId)
{
    ISLDQuoteEntry* entry = FindOrder(orderId);
    if (!entry)
        return false;
    Remove(entry);
    return true;
}

void CISLDQuote::RemoveAll()
{
    for (ISLDQuoteEntry* entry : m_entries)
        ISLDEntryPool().Put(entry);
    m_head = nullptr;
    m_prices.clear();
    m_entries.clear();
    m_index.Clear();
}

int CISLDQuote::GetCount()
{
    return static_cast<int>(m_entries.size());
}
