#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

// Stable ids for position keys (account id, symbol, type), for the manager grid's
// column-0 cell data: a key gets the next id the first time it is asked for and keeps
// it for the life of the table. Ids start at 1.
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
    // The key of an id; null for an id never given.
    const Key* KeyOf(uint32_t id) const;

private:
    struct KeyHash
    {
        size_t operator()(const Key& key) const noexcept;
    };

    std::vector<Key> m_keys; // id - 1 -> key
    std::unordered_map<Key, uint32_t, KeyHash> m_ids;
};
