#pragma once

#include "records/depth/OrderIdIndex.h"

#include <cstdint>
#include <vector>

// One order of an order book.
struct ISLDQuoteEntry
{
    uint32_t orderId;
    double price;
    int32_t size;
    char side;     // 'B' bid, anything else ask
    uint32_t time; // this computer's clock when the message came
    ISLDQuoteEntry* next;
};

// The order book of one side: one entry per order, best price first (bid descending,
// ask ascending) and, among equal prices, in arrival order. Entries come from a
// process-wide pool. A book holds the orders of one side only (the side letter of every
// call agrees).
// No lock: the books live on the main thread, where the quote connection's decoders
// write them and the screens read them from the head.
class CISLDQuote
{
public:
    CISLDQuote() = default;
    virtual ~CISLDQuote();
    CISLDQuote(const CISLDQuote&) = delete;
    CISLDQuote& operator=(const CISLDQuote&) = delete;

    // Inserts a new order behind the orders at its price; never checks for an existing
    // id. Null only when no memory could be had.
    ISLDQuoteEntry* AddOrder(uint32_t orderId, char side, double price, int32_t size, uint32_t time);
    // The first entry with the id, or null.
    ISLDQuoteEntry* FindOrder(uint32_t orderId);
    // Replaces size and time of the first entry with the id; a size of 0 removes it.
    // Returns the entry, or null when the id is absent or the entry was removed.
    ISLDQuoteEntry* ChangeSize(uint32_t orderId, int32_t size, uint32_t time);
    // The same for an entry FindOrder gave (the first with its id), without looking the
    // id up again.
    ISLDQuoteEntry* ChangeSize(ISLDQuoteEntry* entry, int32_t size, uint32_t time);
    // Takes the first entry with the id out of the book. True when there was one.
    bool RemoveOrder(uint32_t orderId);
    ISLDQuoteEntry* GetHead() const { return m_head; }
    void RemoveAll();
    int GetCount();

private:
    // Position in book order of an entry of the book.
    size_t PositionOf(const ISLDQuoteEntry* entry) const;
    // Takes an entry out of the list and the index and returns it to the pool.
    void Remove(ISLDQuoteEntry* entry);

    ISLDQuoteEntry* m_head = nullptr;
    // The list again as two arrays in book order (price, entry): an insertion point and
    // an entry's position are binary searches over contiguous prices, and the array
    // gives the entry in front for unlinking. The index finds an id's first entry.
    std::vector<double> m_prices;
    std::vector<ISLDQuoteEntry*> m_entries;
    OrderIdIndex m_index;
};
