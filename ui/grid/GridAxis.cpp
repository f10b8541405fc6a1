#include "ui/grid/GridAxis.h"

#include <algorithm>

void GridAxis::Touch(int index)
{
    m_validUpTo = std::min(m_validUpTo, index);
    m_offsets.resize(m_sizes.size() + 1);
}

void GridAxis::Update() const
{
    const int count = Count();
    for (int i = m_validUpTo; i < count; ++i)
        m_offsets[size_t(i) + 1] = m_offsets[size_t(i)] + m_sizes[size_t(i)];
    m_validUpTo = count;
}

void GridAxis::SetSize(int index, int size)
{
    if (m_sizes[size_t(index)] == size)
        return;
    m_sizes[size_t(index)] = size;
    Touch(index);
}

void GridAxis::Insert(int index, int size)
{
    m_sizes.insert(m_sizes.begin() + index, size);
    Touch(index);
}

void GridAxis::Remove(int index)
{
    m_sizes.erase(m_sizes.begin() + index);
    Touch(index);
}

void GridAxis::Resize(int count, int sizeForNew)
{
    const int old = Count();
    m_sizes.resize(size_t(count), sizeForNew);
    Touch(std::min(old, count));
}

void GridAxis::Clear()
{
    m_sizes.clear();
    Touch(0);
}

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
        Update();
    return m_offsets[size_t(index)];
}

int GridAxis::IndexAt(int64_t pixel) const
{
    if (pixel < 0)
        return -1;
    Update();
    // The first entry whose end lies beyond the pixel.
    const auto end = std::upper_bound(m_offsets.begin() + 1, m_offsets.end(), pixel);
    if (end == m_offsets.end())
        return -1;
    return int(end - m_offsets.begin()) - 1;
}

int GridAxis::FirstReaching(int first, int last, int64_t offset) const
{
    if (first >= last)
        return last;
    if (last > m_validUpTo)
        Update();
    const auto it = std::lower_bound(m_offsets.begin() + first, m_offsets.begin() + last, offset);
    return int(it - m_offsets.begin());
}

bool GridAxis::CheckInvariants() const
{
    if (m_offsets.size() != m_sizes.size() + 1 || m_offsets[0] != 0)
        return false;
    if (m_validUpTo < 0 || m_validUpTo > Count())
        return false;
    for (int i = 0; i < m_validUpTo; ++i) {
        if (m_offsets[size_t(i) + 1] != m_offsets[size_t(i)] + m_sizes[size_t(i)])
            return false;
    }
    return true;
}
