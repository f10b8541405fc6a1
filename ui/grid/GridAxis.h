#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

// The sizes of one axis of the grid (row heights or column widths, in pixels) with
// their running offsets. The offsets are computed lazily from the first changed entry
// on, so appending rows or changing one size costs nothing until a position is asked
// for; pixel look-ups are binary searches over them. A size of 0 hides its entry.
class GridAxis
{
public:
    int Count() const { return int(m_sizes.size()); }
    int Size(int index) const { return m_sizes[size_t(index)]; }
    void SetSize(int index, int size);

    // Inserts an entry before `index` (Count() appends).
    void Insert(int index, int size);
    void Remove(int index);
    // Cuts the axis to `count` entries or grows it with entries of `sizeForNew`.
    void Resize(int count, int sizeForNew);
    void Clear();
    // Puts the entries first .. first + order.size() - 1 in a new order: the entry at
    // first + k becomes the one that was at first + order[k].
    void Reorder(int first, const std::vector<int>& order);

    // Sum of the sizes before `index` (0 .. Count()).
    int64_t Offset(int index) const;
    // Kept as sizes change, so asking for it computes no offsets.
    int64_t Total() const { return m_total; }
    // Sum of the sizes of first .. last - 1.
    int64_t Span(int first, int last) const { return Offset(last) - Offset(first); }

    // The entry whose pixels hold `pixel` (hidden entries hold none); -1 outside the axis.
    int IndexAt(int64_t pixel) const;
    // The first entry from `first` on whose offset reaches `offset`; `last` when none
    // before it does.
    int FirstReaching(int first, int last, int64_t offset) const;

    // Every cached offset agrees with the sizes.
    bool CheckInvariants() const;

private:
    void Touch(int index);
    // Brings the offsets up to date as far as entry `upTo`.
    void Update(int upTo) const;

    // A deque: the lists that take their new rows on top insert near its front.
    std::deque<int> m_sizes;
    int64_t m_total = 0;
    mutable std::vector<int64_t> m_offsets{0}; // m_offsets[i]: sum of the sizes before i
    mutable int m_validUpTo = 0;               // m_offsets[0 .. m_validUpTo] are right
};
