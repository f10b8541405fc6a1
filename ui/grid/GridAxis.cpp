/*
 * Keeps the sizes of a row or column axis with their running sums, so that positions and indices
 * convert quickly. `m_offsets[i]` is where entry i starts, and sizes 20, 30, 10 give 0, 20, 50,
 * 60. Changes only lower `m_validUpTo`; look-ups recompute the sums as far as they need, which is
 * why const methods write to them.
 */
#include "ui/grid/GridAxis.h"

#include <algorithm>

// Call it after `m_sizes` has changed, as the offsets take their length from it. The offset at
// `index` itself stays valid, because it depends only on earlier sizes.
void GridAxis::Touch(int index)
{
    m_validUpTo = std::min(m_validUpTo, index);
    m_offsets.resize(m_sizes.size() + 1);
}

void GridAxis::Update(int upTo) const
{
    for (int i = m_validUpTo; i < upTo; ++i)
        m_offsets[size_t(i) + 1] = m_offsets[size_t(i)] + m_sizes[size_t(i)];
    m_validUpTo = std::max(m_validUpTo, upTo);
}

void GridAxis::SetSize(int index, int size)
{
    if (m_sizes[size_t(index)] == size)
        return;
    m_total += int64_t(size) - m_sizes[size_t(index)];
    m_sizes[size_t(index)] = size;
    Touch(index);
}

void GridAxis::Insert(int index, int size)
{
    m_sizes.insert(m_sizes.begin() + index, size);
    m_total += size;
    Touch(index);
}

void GridAxis::Remove(int index)
{
    m_total -= m_sizes[size_t(index)];
    m_sizes.erase(m_sizes.begin() + index);
    Touch(index);
}

void GridAxis::Resize(int count, int sizeForNew)
{
    const int old = Count();
    for (int i = count; i < old; ++i)
        m_total -= m_sizes[size_t(i)];
    if (count > old)
        m_total += int64_t(count - old) * sizeForNew;
    m_sizes.resize(size_t(count), sizeForNew);
    Touch(std::min(old, count));
}

void GridAxis::Clear()
{
    m_sizes.clear();
    m_total = 0;
    Touch(0);
}

// `order[k]` is the old place, relative to `first`, of the entry that moves to k: {2, 0, 1} turns
// 20, 30, 10 into 10, 20, 30. It must be a permutation, as `m_total` is not recomputed.
void GridAxis::Reorder(int first, const std::vector<int>& order)
{
    std::vector<int> old(m_sizes.begin() + first, m_sizes.begin() + first + int(order.size()));
    for (size_t k = 0; k < order.size(); ++k)
        m_sizes[size_t(first) + k] = old[size_t(order[k])];
    Touch(first);
}

int64_t GridAxis::Offset(int index) const
{
    if (index > m_validUpTo)
        Update(index);
    return m_offsets[size_t(index)];
}

int GridAxis::IndexAt(int64_t pixel) const
{
    if (pixel < 0)
        return -1;
    Update(Count());
    // The first entry whose end lies beyond the pixel.
    const auto end = std::upper_bound(m_offsets.begin() + 1, m_offsets.end(), pixel);
    if (end == m_offsets.end())
        return -1;
    // With offsets 0, 20, 20, 30, pixel 20 gives entry 2: the entry of size 0 is passed over.
    return int(end - m_offsets.begin()) - 1;
}

int GridAxis::FirstReaching(int first, int last, int64_t offset) const
{
    if (first >= last)
        return last;
    if (Offset(first) >= offset)
        return first;
    // Galloping from `first`: the offsets are brought up to date only about as far as
    // the answer, so that a look-up near the top stays cheap after a change near the
    // top of a long axis.
    int below = first; // Offset(below) < offset
    int step = 1;
    int probe = first + 1;
    // The probes lie 1, 3, 7, 15 entries after `first`, until one reaches the offset or passes
    // `last`.
    while (probe < last && Offset(probe) < offset) {
        below = probe;
        step *= 2;
        probe = below + step;
    }
    const int end = std::min(probe, last);
    Offset(end - 1);
    const auto it = std::lower_bound(m_offsets.begin() + below + 1, m_offsets.begin() + end, offset);
    // If the search finds nothing it yields `end`: either the probe that reached the offset, or
    // `last`.
    return int(it - m_offsets.begin());
}

bool GridAxis::CheckInvariants() const
{
    if (m_offsets.size() != m_sizes.size() + 1 || m_offsets[0] != 0)
        return false;
    int64_t total = 0;
    for (int size : m_sizes)
        total += size;
    if (total != m_total)
        return false;
    if (m_validUpTo < 0 || m_validUpTo > Count())
        return false;
    for (int i = 0; i < m_validUpTo; ++i) {
        if (m_offsets[size_t(i) + 1] != m_offsets[size_t(i)] + m_sizes[size_t(i)])
            return false;
    }
    return true;
}
