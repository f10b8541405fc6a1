#pragma once

#include <cstdint>
#include <vector>

struct ISLDQuoteEntry;

// The orders of one order book by id: per id the first of its entries in book order and
// how many entries hold it (an id the feed sent twice is held twice). Open addressing
// with linear probing in a table of a power-of-two size at most half full; a removed
// slot is closed up by moving the slots behind it, so no marker of a removed id is left
// for later look-ups to step over. The table keeps its size when emptied: a book that
// fills again allocates nothing.
class OrderIdIndex
{
public:
    struct Slot
    {
        uint32_t id = 0;
        uint32_t count = 0; // 0: a free slot
        ISLDQuoteEntry* first = nullptr;
    };

    // The id's slot, or null.
    Slot* Find(uint32_t id);
    // Counts one more entry of the id: a new slot (count 1, first `entry`) when the id
    // was not held, else the id's slot with its count raised (its first entry is the
    // caller's to set).
    Slot& Insert(uint32_t id, ISLDQuoteEntry* entry);
    // Frees the slot (Find or Insert gave it); other slot pointers are void afterwards.
    void Erase(Slot& slot);
    void Clear();

private:
    size_t Home(uint32_t id) const;
    // The id's slot, or the free slot where it goes.
    Slot& Probe(uint32_t id);
    void Grow();

    std::vector<Slot> m_slots;
    size_t m_used = 0;
};
