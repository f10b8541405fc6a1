#pragma once

#include "ui/grid/CCellID.h"
#include "ui/grid/CCellRange.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A set of cells, as the grid keeps its selected cells: kept as ranges, so that
// selecting a whole grid of millions of cells costs one entry, not one per cell.
//
// The rows are cut into runs of consecutive rows that select the same columns; each
// run holds those columns as sorted, disjoint spans. Runs are sorted, never overlap,
// never hold an empty set of columns, and two neighbouring runs with the same columns
// are one run. Finding a cell is a binary search over the runs. No widget code.
class GridSelection
{
public:
    bool Contains(CCellID cell) const;
    void Add(CCellID cell) { AddRange(CCellRange(cell.row, cell.col, cell.row, cell.col)); }
    void Remove(CCellID cell) { RemoveRange(CCellRange(cell.row, cell.col, cell.row, cell.col)); }
    // Every cell of the range joins (leaves) the set; a range with a negative
    // coordinate or its minimum above its maximum changes nothing.
    void AddRange(const CCellRange& range) { Change(range, true); }
    void RemoveRange(const CCellRange& range) { Change(range, false); }
    // Gives back the room of a large set too.
    void Clear();
    bool Empty() const { return m_runs.empty(); }
    // Nothing to make room for: ranges take no room per cell.
    void Reserve(size_t) {}
    // Calls visit(cell) for every cell, row by row; the set must not change meanwhile.
    template <class Visit>
    void ForEach(Visit&& visit) const
    {
        for (const Run& run : m_runs) {
            for (int row = run.firstRow; row <= run.lastRow; ++row) {
                for (const Span& span : run.cols) {
                    for (int col = span.first; col <= span.last; ++col)
                        visit(CCellID(row, col));
                }
            }
        }
    }
    // Calls visit(range) for disjoint ranges that together hold every cell.
    template <class Visit>
    void ForEachRange(Visit&& visit) const
    {
        for (const Run& run : m_runs) {
            for (const Span& span : run.cols)
                visit(CCellRange(run.firstRow, span.first, run.lastRow, span.last));
        }
    }
    // Calls visit(first, last) for each band of consecutive rows that hold a selected
    // cell, top to bottom; bands are disjoint and never touch. Costs the runs, not the
    // cells.
    template <class Visit>
    void ForEachRowBand(Visit&& visit) const
    {
        for (size_t i = 0; i < m_runs.size();) {
            const int first = m_runs[i].firstRow;
            int last = m_runs[i].lastRow;
            while (++i < m_runs.size() && m_runs[i].firstRow == last + 1)
                last = m_runs[i].lastRow;
            visit(first, last);
        }
    }
    size_t Count() const { return m_count; }

    // A copy of the cells, row by row, safe to walk while the set changes.
    std::vector<CCellID> Cells() const;
    // The smallest range holding every cell; (rowCount, colCount, -1, -1) when empty.
    CCellRange Bounds(int rowCount, int colCount) const;
    // Moves the cells of rows first .. first + newRowOf.size() - 1: a cell of row
    // first + k goes to row first + newRowOf[k]. Cells of other rows stay.
    void MoveRows(int first, const std::vector<int>& newRowOf);

    // Every cell has non-negative coordinates, the runs and spans keep their order and
    // shape, and the count is their sum.
    bool CheckInvariants() const;

private:
    // Columns first .. last.
    struct Span
    {
        int first;
        int last;
        bool operator==(const Span&) const = default;
    };
    using Spans = std::vector<Span>;
    // Rows firstRow .. lastRow, each selecting the columns of `cols`.
    struct Run
    {
        int firstRow;
        int lastRow;
        Spans cols;
    };

    void Change(const CCellRange& range, bool add);
    static size_t CellsOf(const Run& run);
    // Appends a run, joining it to the last one when they touch and select the same
    // columns; a run without columns is dropped.
    static void Append(std::vector<Run>& runs, Run run);
    static Spans Joined(const Spans& spans, Span span);
    static Spans Without(const Spans& spans, Span span);

    std::vector<Run> m_runs;
    size_t m_count = 0;
};
