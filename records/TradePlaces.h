#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

struct itemTrade;

// Where each stored trade's entry is in its account's list, by the trade's address: an
// open-addressed table (linear probing) in one array that grows with the list, so that
// storing a trade takes no heap node of its own. A removed entry leaves a mark that a
// look-up passes over, until the table is laid out again as it grows.
class TradePlaces
{
public:
    // The trade's place, -1 when it has none.
    int64_t Find(const itemTrade* trade) const
    {
        if (m_slots.empty())
            return -1;
        for (size_t at = Start(trade);; at = (at + 1) & Mask()) {
            const Slot& slot = m_slots[at];
            if (slot.trade == trade)
                return slot.place;
            if (slot.trade == nullptr)
                return -1;
        }
    }

    // The trade's place, added or moved.
    void Set(const itemTrade* trade, size_t place)
    {
        if ((m_used + 1) * 2 > m_slots.size())
            LayOut(std::max<size_t>(16, (m_live + 1) * 4));
        size_t free = SIZE_MAX;
        size_t at = Start(trade);
        for (;; at = (at + 1) & Mask()) {
            Slot& slot = m_slots[at];
            if (slot.trade == trade) {
                slot.place = place;
                return;
            }
            if (slot.trade == Removed() && free == SIZE_MAX)
                free = at;
            if (slot.trade == nullptr)
                break;
        }
        if (free == SIZE_MAX)
            ++m_used; // a fresh slot, not a removed one taken again
        else
            at = free;
        m_slots[at] = {trade, place};
        ++m_live;
    }

    void Erase(const itemTrade* trade)
    {
        if (m_slots.empty())
            return;
        for (size_t at = Start(trade);; at = (at + 1) & Mask()) {
            Slot& slot = m_slots[at];
            if (slot.trade == nullptr)
                return;
            if (slot.trade == trade) {
                slot.trade = Removed();
                --m_live;
                return;
            }
        }
    }

    // Empty, keeping the room.
    void Clear()
    {
        std::fill(m_slots.begin(), m_slots.end(), Slot());
        m_used = m_live = 0;
    }

private:
    struct Slot
    {
        const itemTrade* trade = nullptr;
        size_t place = 0;
    };

    static const itemTrade* Removed() { return reinterpret_cast<const itemTrade*>(uintptr_t{1}); }
    size_t Mask() const { return m_slots.size() - 1; }
    size_t Start(const itemTrade* trade) const
    {
        // The address's low bits are the record's alignment: a multiply mixes every bit
        // into the high ones.
        return static_cast<size_t>((reinterpret_cast<uintptr_t>(trade) * 0x9E3779B97F4A7C15ull) >> 24) & Mask();
    }

    // A table of at least `wanted` slots (a power of two) holding the live entries.
    void LayOut(size_t wanted)
    {
        size_t size = 16;
        while (size < wanted)
            size *= 2;
        std::vector<Slot> old(size);
        old.swap(m_slots);
        m_used = m_live = 0;
        for (const Slot& slot : old)
            if (slot.trade != nullptr && slot.trade != Removed())
                Set(slot.trade, slot.place);
    }

    std::vector<Slot> m_slots;
    size_t m_used = 0; // slots live or marked removed
    size_t m_live = 0;
};
