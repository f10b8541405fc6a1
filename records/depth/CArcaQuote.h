#pragma once

#include <cstdint>
#include <vector>

// One price level of a price-level book.
struct ArcaQuoteEntry
{
    uint32_t participantId; // of the update that opened the level
    int32_t price;          // ten-thousandths of a currency unit
    int32_t size;           // the sum of the sizes at this price
    char side;              // 'B' bid, anything else ask
    uint32_t time;
    ArcaQuoteEntry* next;

    double Price() const { return price / 10000.0; }
};

// The price-level book of one side: one entry per price, best first (bid descending,
// ask ascending). Entries come from a process-wide pool. A book holds the levels of one
// side only (the side letter of every call agrees).
// No lock: the books live on the main thread, where the quote connection's decoders
// write them and the screens read them from the head.
class CArcaQuote
{
public:
    CArcaQuote() = default;
    virtual ~CArcaQuote();
    CArcaQuote(const CArcaQuote&) = delete;
    CArcaQuote& operator=(const CArcaQuote&) = delete;

    // Adds the size to the level at exactly this price (its time replaced), or inserts a
    // new level in price order. Returns the level; null only when no memory could be had.
    // A sum past the largest size stays at the largest size.
    ArcaQuoteEntry* AddLevel(uint32_t participantId, char side, int32_t price, int32_t size, uint32_t time);
    ArcaQuoteEntry* FindLevel(int32_t price);
    // Takes the size off the level and replaces its time; a level left below 1 is
    // removed. Returns the level, or null when removed or absent.
    ArcaQuoteEntry* RemoveSize(int32_t price, int32_t size, uint32_t time);
    ArcaQuoteEntry* GetHead() const { return m_head; }
    void RemoveAll();
    int GetCount();

private:
    // Position in book order of the first level at the price, or -1.
    int IndexOf(int32_t price) const;

    ArcaQuoteEntry* m_head = nullptr;
    // The list again as two arrays in book order (price, level): a price is found by
    // scanning contiguous words instead of walking levels spread over the pool.
    std::vector<int32_t> m_prices;
    std::vector<ArcaQuoteEntry*> m_levels;
};
