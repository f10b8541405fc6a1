#include "client/managers/grids/OrderRowIndex.h"

#include <algorithm>
#include <set>

int OrderRowIndex::Row(uint32_t id) const
{
    const auto it = m_slotOf.find(id);
    if (it == m_slotOf.end())
        return -1;
    return 1 + m_count - Prefix(it->second);
}

uint32_t OrderRowIndex::IdAt(int row) const
{
    if (row < 1 || row > m_count)
        return 0;
    // Rows count from the top, slots from the bottom.
    return m_idAt[FindKth(m_count - row + 1)];
}

std::vector<uint32_t> OrderRowIndex::TopToBottom() const
{
    std::vector<uint32_t> ids;
    ids.reserve(static_cast<size_t>(m_count));
    // The top row has the highest live slot; a removed entry left its slot free.
    for (uint32_t slot = m_next; slot-- > 1;)
        if (m_live[slot])
            ids.push_back(m_idAt[slot]);
    return ids;
}

std::vector<uint32_t> OrderRowIndex::IdsAt(const std::vector<int>& rows) const
{
    std::vector<uint32_t> ids;
    ids.reserve(rows.size());
    auto wanted = std::lower_bound(rows.begin(), rows.end(), 1);
    int row = 0;
    for (uint32_t slot = m_next; slot-- > 1 && wanted != rows.end();) {
        if (!m_live[slot])
            continue;
        if (++row == *wanted) {
            ids.push_back(m_idAt[slot]);
            ++wanted;
        }
    }
    return ids;
}

int OrderRowIndex::InsertTop(uint32_t id)
{
    if (m_next >= m_tree.size())
        Grow();
    Place(id, m_next++);
    return 1;
}

int OrderRowIndex::InsertBottom(uint32_t id)
{
    if (m_low == 0)
        Grow();
    Place(id, m_low--);
    return m_count;
}

void OrderRowIndex::Place(uint32_t id, uint32_t slot)
{
    m_slotOf[id] = slot;
    m_idAt[slot] = id;
    m_live[slot] = true;
    Add(slot, 1);
    ++m_count;
}

void OrderRowIndex::Remove(uint32_t id)
{
    const auto it = m_slotOf.find(id);
    if (it == m_slotOf.end())
        return;
    Add(it->second, -1);
    m_idAt[it->second] = 0;
    m_live[it->second] = false;
    m_slotOf.erase(it);
    --m_count;
}

void OrderRowIndex::KeepTop(int rows)
{
    while (m_count > std::max(rows, 0))
        Remove(m_idAt[FindKth(1)]);
}

void OrderRowIndex::Rebuild(const std::vector<uint32_t>& topToBottom)
{
    // Room for half as many insertions again above and below the entries.
    const size_t room = topToBottom.size() / 2 + 32;
    const size_t capacity = 1 + room + topToBottom.size() + room;
    Clear();
    m_tree.assign(capacity, 0);
    m_idAt.assign(capacity, 0);
    m_live.assign(capacity, false);
    m_next = static_cast<uint32_t>(1 + room);
    m_low = m_next - 1;
    m_slotOf.reserve(topToBottom.size());
    for (auto it = topToBottom.rbegin(); it != topToBottom.rend(); ++it)
        if (!m_slotOf.count(*it))
            Place(*it, m_next++);
}

void OrderRowIndex::Clear()
{
    m_slotOf.clear();
    m_idAt.assign(1, 0);
    m_live.assign(1, false);
    m_tree.assign(1, 0);
    m_next = 1;
    m_low = 0;
    m_count = 0;
}

bool OrderRowIndex::CheckInvariants() const
{
    std::set<int> rows;
    for (const auto& [id, slot] : m_slotOf) {
        if (slot == 0 || slot >= m_next || m_idAt[slot] != id)
            return false;
        const int row = Row(id);
        if (row < 1 || row > m_count || !rows.insert(row).second)
            return false;
    }
    return static_cast<int>(m_slotOf.size()) == m_count && Prefix(m_next - 1) == m_count;
}

void OrderRowIndex::Add(uint32_t slot, int delta)
{
    for (size_t i = slot; i < m_tree.size(); i += i & (~i + 1))
        m_tree[i] += delta;
}

int OrderRowIndex::Prefix(uint32_t slot) const
{
    int sum = 0;
    for (size_t i = std::min<size_t>(slot, m_tree.size() - 1); i > 0; i -= i & (~i + 1))
        sum += m_tree[i];
    return sum;
}

uint32_t OrderRowIndex::FindKth(int k) const
{
    size_t position = 0;
    size_t step = 1;
    while (step * 2 < m_tree.size())
        step *= 2;
    for (; step > 0; step /= 2) {
        const size_t next = position + step;
        if (next < m_tree.size() && m_tree[next] < k) {
            position = next;
            k -= m_tree[next];
        }
    }
    return static_cast<uint32_t>(position + 1);
}

void OrderRowIndex::Grow()
{
    // Slots are used up at one end: the live entries move, in their order, to fresh
    // slots of a larger tree with room for twice as many insertions as there are
    // entries (at least 8192) at both ends, so that a list holding its size while rows
    // come and go grows rarely. The ids keep their map entries; only their slots
    // change, and the sums are built in one pass.
    std::vector<std::pair<const uint32_t, uint32_t>*> live;
    live.reserve(m_slotOf.size());
    for (auto& entry : m_slotOf)
        live.push_back(&entry);
    std::sort(live.begin(), live.end(), [](const auto* a, const auto* b) { return a->second < b->second; });
    const size_t room = std::max<size_t>(2 * live.size(), 8192);
    const size_t capacity = 1 + room + live.size() + room;
    m_tree.assign(capacity, 0);
    m_idAt.assign(capacity, 0);
    m_live.assign(capacity, false);
    m_low = static_cast<uint32_t>(room);
    m_next = m_low + 1;
    for (auto* entry : live) {
        entry->second = m_next;
        m_idAt[m_next] = entry->first;
        m_live[m_next] = true;
        m_tree[m_next++] = 1;
    }
    for (size_t i = 1; i < capacity; ++i) {
        const size_t parent = i + (i & (~i + 1));
        if (parent < capacity)
            m_tree[parent] += m_tree[i];
    }
}
