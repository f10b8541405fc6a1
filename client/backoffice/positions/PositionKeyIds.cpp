#include "client/backoffice/positions/PositionKeyIds.h"

#include <functional>

size_t PositionKeyIds::KeyHash::operator()(const Key& key) const noexcept
{
    const size_t text = std::hash<std::string>()(key.symbol);
    return text ^ (static_cast<size_t>(key.account) * 31 + key.type) * 0x9E3779B97F4A7C15ull;
}

uint32_t PositionKeyIds::IdOf(uint32_t account, std::string_view symbol, uint8_t type)
{
    Key key{account, std::string(symbol), type};
    const auto found = m_ids.find(key);
    if (found != m_ids.end())
        return found->second;
    m_keys.push_back(key);
    const auto id = static_cast<uint32_t>(m_keys.size());
    m_ids.emplace(std::move(key), id);
    return id;
}

const PositionKeyIds::Key* PositionKeyIds::KeyOf(uint32_t id) const
{
    return id >= 1 && id <= m_keys.size() ? &m_keys[id - 1] : nullptr;
}
