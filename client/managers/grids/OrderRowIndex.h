#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

// Where each order's row is in a list whose new rows go on top: row 1 is the newest
// entry, and a row's number is one more than the entries above it. Finding, adding and
// removing take logarithmic time however many rows there are (a Fenwick tree over the
// order of insertion), so an update of a full orders tab does not walk its rows.
class OrderRowIndex
{
public:
    // The entry's row (1 = top); -1 when it has none.
    int Row(uint32_t id) const;
    // A new entry on top (the id must not be listed); returns 1.
    int InsertTop(uint32_t id);
    void Remove(uint32_t id);
    // Drops bottom entries until at most `rows` remain.
    void KeepTop(int rows);
    // The entries as they now stand, from the top down.
    void Rebuild(const std::vector<uint32_t>& topToBottom);
    void Clear();
    int Size() const { return m_count; }

    // Walks the structure: every listed id's row is unique and within 1..Size().
    bool CheckInvariants() const;

private:
    void Add(uint32_t slot, int delta);
    int Prefix(uint32_t slot) const;
    // The slot of the k-th live entry from the bottom (k from 1).
    uint32_t FindKth(int k) const;
    void Grow();

    std::unordered_map<uint32_t, uint32_t> m_slotOf;
    std::vector<uint32_t> m_idAt{0}; // by slot, from 1
    std::vector<int> m_tree{0};      // Fenwick sums, from 1
    uint32_t m_next = 1;             // the next slot; slots grow with insertion
    int m_count = 0;
};
