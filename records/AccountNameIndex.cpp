/*
 * A multimap lists ids by name, so a rename must pick out the one entry whose id matches and leave
 * other accounts of that name alone.
 */
#include "records/AccountNameIndex.h"

void AccountNameIndex::Add(std::string_view name, uint32_t id)
{
    m_ids.emplace(std::string(name), id);
}

void AccountNameIndex::Rename(std::string_view before, std::string_view after, uint32_t id)
{
    if (before == after)
        return;
    auto [first, last] = m_ids.equal_range(before);
    for (; first != last; ++first) {
        if (first->second == id) {
            // The erase invalidates first, so the loop must stop here.
            m_ids.erase(first);
            break;
        }
    }
    Add(after, id);
}

void AccountNameIndex::ForEachId(std::string_view name, const std::function<void(uint32_t)>& f) const
{
    auto [first, last] = m_ids.equal_range(name);
    for (; first != last; ++first)
        f(first->second);
}
