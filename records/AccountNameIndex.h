#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

// The ids of the stored accounts by name, kept beside the account table as names come
// and change, so that a reader that names an account on every line (a position file)
// finds it without walking the table. Names may repeat (a deleted account and the one
// that took its name); the caller checks each id it is given against the record.
class AccountNameIndex
{
public:
    void Add(std::string_view name, uint32_t id);
    // The account `id` was listed under `before` and is now named `after`.
    void Rename(std::string_view before, std::string_view after, uint32_t id);
    void Clear() { m_ids.clear(); }
    // Calls f(id) for every id listed under the name.
    void ForEachId(std::string_view name, const std::function<void(uint32_t)>& f) const;

private:
    struct Hash
    {
        using is_transparent = void;
        size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>()(text); }
    };
    std::unordered_multimap<std::string, uint32_t, Hash, std::equal_to<>> m_ids;
};
