/*
 * Gives out ids as places in m_keys, with m_slots as a hash index over them: IdOf finds a key or
 * appends it, KeyOf goes back by plain indexing. Slots hold ids, not pointers, so either vector
 * may reallocate without harming the other, but a pointer from KeyOf lasts only until m_keys next
 * reallocates. No key is removed, so a probe may stop at the first free slot.
 */
#include "client/backoffice/positions/PositionKeyIds.h"

#include <algorithm>
#include <functional>

uint64_t PositionKeyIds::HashOf(uint32_t account, std::string_view symbol, uint8_t type)
{
    uint64_t h = std::hash<std::string_view>()(symbol) ^ (uint64_t{account} << 8 | type) * 0x9E3779B97F4A7C15ull;
    // The finalizer of MurmurHash3: each output bit depends on every input bit.
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return h;
}

uint32_t PositionKeyIds::IdOf(uint32_t account, std::string_view symbol, uint8_t type)
{
    // Growing first keeps a free slot, without which the probe loop might not end, and gives an
    // empty table its first 64 slots before the mask is taken. At 64 slots the 33rd key doubles
    // them: 33 * 2 = 66.
    if ((m_keys.size() + 1) * 2 > m_slots.size())
        Grow();
    const uint64_t hash = HashOf(account, symbol, type);
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot& slot = m_slots[i];
        if (slot.id == 0) {
            m_keys.push_back({account, std::string(symbol), type});
            slot = {hash, static_cast<uint32_t>(m_keys.size())};
            return slot.id;
        }
        if (slot.hash == hash) {
            const Key& key = m_keys[slot.id - 1];
            if (key.account == account && key.type == type && key.symbol == symbol)
                return slot.id;
        }
    }
}

void PositionKeyIds::Reserve(size_t keys)
{
    m_keys.reserve(keys);
    if ((keys + 1) * 2 > m_slots.size())
        Grow((keys + 1) * 2);
}

void PositionKeyIds::Grow(size_t least)
{
    size_t size = std::max<size_t>(m_slots.size() * 2, 64);
    while (size < least)
        size *= 2;
    std::vector<Slot> slots(size);
    const size_t mask = slots.size() - 1;
    for (const Slot& slot : m_slots) {
        if (slot.id == 0)
            continue;
        size_t i = slot.hash & mask;
        // The keys are known to be distinct, so the first free slot will do and no key is read.
        while (slots[i].id != 0)
            i = (i + 1) & mask;
        slots[i] = slot;
    }
    m_slots = std::move(slots);
}

const PositionKeyIds::Key* PositionKeyIds::KeyOf(uint32_t id) const
{
    return id >= 1 && id <= m_keys.size() ? &m_keys[id - 1] : nullptr;
}
