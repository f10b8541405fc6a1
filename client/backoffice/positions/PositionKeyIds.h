#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

// Stable ids for position keys (account id, symbol, type), for the manager grid's
// column-0 cell data: a key gets the next id the first time it is asked for and keeps
// it for the life of the table. Ids start at 1.
//
// The keys are held once, in id order; the look-up is open addressing with linear
// probing over slots of (hash, id), at most half full, so a key costs no heap node and
// a probe compares the kept hash before it reads a key.
class PositionKeyIds
{
public:
    struct Key
    {
        uint32_t account = 0;
        std::string symbol;
        uint8_t type = 0;

        bool operator==(const Key& other) const
        {
            return std::tie(account, symbol, type) == std::tie(other.account, other.symbol, other.type);
        }
    };

    // The key's id, made when the key is new.
    uint32_t IdOf(uint32_t account, std::string_view symbol, uint8_t type);
    // Room for `keys` keys in all, so that giving them their ids moves nothing.
    void Reserve(size_t keys);
    // The key of an id; null for an id never given.
    const Key* KeyOf(uint32_t id) const;
    // The key's hash: every bit depends on the whole key, so that keys of one account or
    // of one symbol spread over a table indexed by the low bits.
    static uint64_t HashOf(uint32_t account, std::string_view symbol, uint8_t type);

private:
    struct Slot
    {
        uint64_t hash = 0;
        uint32_t id = 0; // 0: a free slot
    };
    // Twice the slots, at least `least`.
    void Grow(size_t least = 0);

    std::vector<Key> m_keys; // id - 1 -> key
    std::vector<Slot> m_slots;
};
