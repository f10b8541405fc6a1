#include "records/depth/OrderIdIndex.h"

#include <algorithm>

namespace {

constexpr size_t kFirstSize = 16;

} // namespace

size_t OrderIdIndex::Home(uint32_t id) const
{
    // Fibonacci hashing: the product's high bits spread ids that count up one by one.
    const uint64_t spread = uint64_t{id} * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(spread >> 32) & (m_slots.size() - 1);
}

OrderIdIndex::Slot& OrderIdIndex::Probe(uint32_t id)
{
    const size_t mask = m_slots.size() - 1;
    for (size_t at = Home(id);; at = (at + 1) & mask) {
        Slot& slot = m_slots[at];
        if (slot.count == 0 || slot.id == id)
            return slot;
    }
}

OrderIdIndex::Slot* OrderIdIndex::Find(uint32_t id)
{
    if (m_slots.empty())
        return nullptr;
    Slot& slot = Probe(id);
    return slot.count != 0 ? &slot : nullptr;
}

OrderIdIndex::Slot& OrderIdIndex::Insert(uint32_t id, ISLDQuoteEntry* entry)
{
    if (2 * (m_used + 1) > m_slots.size())
        Grow();
    Slot& slot = Probe(id);
    if (slot.count != 0) {
        ++slot.count;
        return slot;
    }
    slot = Slot{id, 1, entry};
    ++m_used;
    return slot;
}

void OrderIdIndex::Erase(Slot& erased)
{
    const size_t mask = m_slots.size() - 1;
    size_t hole = static_cast<size_t>(&erased - m_slots.data());
    m_slots[hole] = Slot{};
    --m_used;
    // Each slot behind the hole, up to the next free one, moves into the hole when its
    // home does not lie between the hole and itself (a look-up from its home would
    // otherwise stop at the hole).
    for (size_t at = (hole + 1) & mask; m_slots[at].count != 0; at = (at + 1) & mask) {
        const size_t home = Home(m_slots[at].id);
        const bool reachable = hole <= at ? (hole < home && home <= at) : (hole < home || home <= at);
        if (reachable)
            continue;
        m_slots[hole] = m_slots[at];
        m_slots[at] = Slot{};
        hole = at;
    }
}

void OrderIdIndex::Clear()
{
    std::fill(m_slots.begin(), m_slots.end(), Slot{});
    m_used = 0;
}

void OrderIdIndex::Grow()
{
    std::vector<Slot> old(std::max(kFirstSize, 2 * m_slots.size()));
    old.swap(m_slots);
    m_used = 0;
    for (const Slot& slot : old) {
        if (slot.count == 0)
            continue;
        Probe(slot.id) = slot;
        ++m_used;
    }
}
