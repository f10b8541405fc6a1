#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

// Where each record's row is in a list whose new rows go on top (or at the bottom): a
// row's number is one more than the entries above it. Finding, adding and removing
// take logarithmic time however many rows there are (a Fenwick tree over the order of
// the rows), so an update of a full grid does not walk its rows.
class OrderRowIndex
{
public:
    // The entry's row (1 = top); -1 when it has none.
    int Row(uint32_t id) const;
    // The id at a row (1 = top); 0 for a row it does not hold.
    uint32_t IdAt(int row) const;
    // Every id from the top row down: one walk over the slots, no search per row.
    std::vector<uint32_t> TopToBottom() const;
    // The ids at `rows` (ascending, 1 = top; rows it does not hold are skipped): one
    // walk down the slots as far as the last of them.
    std::vector<uint32_t> IdsAt(const std::vector<int>& rows) const;
    // A new entry on top (the id must not be listed); returns 1.
    int InsertTop(uint32_t id);
    // A new entry at the bottom (the id must not be listed); returns its row.
    int InsertBottom(uint32_t id);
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
    void Place(uint32_t id, uint32_t slot);
    void Grow();

    std::unordered_map<uint32_t, uint32_t> m_slotOf;
    std::vector<uint32_t> m_idAt{0}; // by slot, from 1
    std::vector<bool> m_live{false}; // by slot: whether it holds an entry (an id may be 0)
    std::vector<int> m_tree{0};      // Fenwick sums, from 1
    uint32_t m_next = 1;             // the next slot on top; slots grow upwards
    uint32_t m_low = 0;              // the next slot at the bottom; 0: none left
    int m_count = 0;
};
