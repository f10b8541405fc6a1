/*
 * Holds a set of cells as sorted runs of rows with sorted column spans, plus a running cell count.
 * Adding and removing both go through Change, which cuts the touched runs at the range's edges,
 * rebuilds that stretch with Joined or Without, and splices it back. Change and MoveRows write
 * their runs through Append, where empty runs vanish and equal neighbours fuse. The binary
 * searches depend on the order that CheckInvariants tests.
 */
#include "ui/grid/GridSelection.h"

#include <algorithm>
#include <utility>

bool GridSelection::Contains(CCellID cell) const
{
    // The last run starting at or above the row.
    const auto after = std::upper_bound(m_runs.begin(), m_runs.end(), cell.row,
                                        [](int row, const Run& run) { return row < run.firstRow; });
    // Either the set is empty or its first run starts below the row.
    if (after == m_runs.begin())
        return false;
    const Run& run = *(after - 1);
    // The row lies in the gap after that run.
    if (cell.row > run.lastRow)
        return false;
    return std::any_of(run.cols.begin(), run.cols.end(),
                       [&](const Span& span) { return cell.col >= span.first && cell.col <= span.last; });
}

void GridSelection::Clear()
{
    // Swapping with an empty vector frees the storage; clear() would keep the capacity.
    std::vector<Run>().swap(m_runs);
    m_count = 0;
}

size_t GridSelection::CellsOf(const Run& run)
{
    size_t cols = 0;
    // Both ends are inclusive and spans are disjoint, so widths just add: rows 2..4 with columns
    // 1..3 and 7..7 give 3 * 4 = 12 cells.
    for (const Span& span : run.cols)
        cols += size_t(span.last - span.first + 1);
    return size_t(run.lastRow - run.firstRow + 1) * cols;
}

void GridSelection::Append(std::vector<Run>& runs, Run run)
{
    // Change counts on this when Without takes a run's last column.
    if (run.cols.empty() || run.firstRow > run.lastRow)
        return;
    // Only the last run is compared, so callers must append from top to bottom.
    if (!runs.empty() && runs.back().lastRow + 1 == run.firstRow && runs.back().cols == run.cols) {
        runs.back().lastRow = run.lastRow;
        return;
    }
    runs.push_back(std::move(run));
}

GridSelection::Spans GridSelection::Joined(const Spans& spans, Span span)
{
    Spans joined;
    joined.reserve(spans.size() + 1);
    bool placed = false;
    // Needs sorted spans. Joining 4..6 to 1..3 and 8..9 first grows the new span to 1..6, then
    // writes it before 8..9, which it does not touch.
    for (const Span& s : spans) {
        if (s.last + 1 < span.first) {
            joined.push_back(s);
        } else if (span.last + 1 < s.first) {
            if (!placed) {
                joined.push_back(span);
                placed = true;
            }
            joined.push_back(s);
        } else {
            // Touching or overlapping: the new span swallows it.
            span.first = std::min(span.first, s.first);
            span.last = std::max(span.last, s.last);
        }
    }
    // No old span lies wholly beyond the new one, so it comes last.
    if (!placed)
        joined.push_back(span);
    return joined;
}

GridSelection::Spans GridSelection::Without(const Spans& spans, Span span)
{
    Spans left;
    // Only a span reaching past both ends is split in two, and at most one can: 1..9 without 4..6
    // leaves 1..3 and 7..9.
    left.reserve(spans.size() + 1);
    for (const Span& s : spans) {
        if (s.last < span.first || s.first > span.last) {
            left.push_back(s);
            continue;
        }
        if (s.first < span.first)
            left.push_back({s.first, span.first - 1});
        if (s.last > span.last)
            left.push_back({span.last + 1, s.last});
    }
    return left;
}

void GridSelection::Change(const CCellRange& range, bool add)
{
    const int top = range.GetMinRow();
    const int bottom = range.GetMaxRow();
    const Span span{range.GetMinCol(), range.GetMaxCol()};
    if (top < 0 || span.first < 0 || top > bottom || span.first > span.last)
        return;

    // The runs the change touches, with a neighbour either side that may join them.
    const auto first = std::lower_bound(m_runs.begin(), m_runs.end(), top,
                                        [](const Run& run, int row) { return run.lastRow + 1 < row; });
    const auto last = std::upper_bound(first, m_runs.end(), bottom,
                                       [](int row, const Run& run) { return row + 1 < run.firstRow; });

    // The replacement for first .. last. Adding rows 3..6 of column 5 to a run of rows 1..4 with
    // column 2 gives rows 1..2 with column 2, rows 3..4 with both, and, after the loop, rows 5..6
    // with column 5.
    std::vector<Run> middle;
    middle.reserve(size_t(last - first) + 3);
    int next = top; // the first row of the range not written yet
    for (auto it = first; it != last; ++it) {
        Run& run = *it;
        // Must come before the run's columns are moved away below; the rebuilt runs are counted
        // again after the loop.
        m_count -= CellsOf(run);
        if (run.lastRow < top || run.firstRow > bottom) {
            // A neighbour, kept as it is after any gap before it is filled.
            if (run.firstRow > bottom && add && next <= bottom)
                Append(middle, {next, bottom, {span}});
            // The range is finished, so the fill after the loop must not write it a second time.
            if (run.firstRow > bottom)
                next = bottom + 1;
            Append(middle, std::move(run));
            continue;
        }
        // The columns are copied here because the parts below still need them; only the last part
        // may move them.
        if (run.firstRow < top)
            Append(middle, {run.firstRow, top - 1, run.cols});
        const int from = std::max(run.firstRow, top);
        const int to = std::min(run.lastRow, bottom);
        if (add && next < from)
            Append(middle, {next, from - 1, {span}});
        Append(middle, {from, to, add ? Joined(run.cols, span) : Without(run.cols, span)});
        next = to + 1;
        if (run.lastRow > bottom)
            Append(middle, {bottom + 1, run.lastRow, std::move(run.cols)});
    }
    if (add && next <= bottom)
        Append(middle, {next, bottom, {span}});

    for (const Run& run : middle)
        m_count += CellsOf(run);
    // Erasing invalidates first and last, so the insertion uses the position erase returns.
    const auto at = m_runs.erase(first, last);
    m_runs.insert(at, std::make_move_iterator(middle.begin()), std::make_move_iterator(middle.end()));
}

std::vector<CCellID> GridSelection::Cells() const
{
    std::vector<CCellID> cells;
    cells.reserve(m_count);
    ForEach([&cells](CCellID cell) { cells.push_back(cell); });
    return cells;
}

CCellRange GridSelection::Bounds(int rowCount, int colCount) const
{
    if (m_runs.empty())
        return CCellRange(rowCount, colCount, -1, -1);
    // Sorted runs give the rows at once. The columns start inside out, so the first span replaces
    // both limits; each run then needs only its outermost spans.
    CCellRange range(m_runs.front().firstRow, colCount, m_runs.back().lastRow, -1);
    for (const Run& run : m_runs) {
        range.SetMinCol(std::min(range.GetMinCol(), run.cols.front().first));
        range.SetMaxCol(std::max(range.GetMaxCol(), run.cols.back().last));
    }
    return range;
}

void GridSelection::MoveRows(int first, const std::vector<int>& newRowOf)
{
    if (newRowOf.empty())
        return;
    // newRowOf must be a permutation of 0 .. size - 1: m_count is left as it is, and two rows sent
    // to one place would make overlapping runs. With first = 1 and {2, 0, 1}, row 1 goes to 3, row
    // 2 to 1 and row 3 to 2.
    const int last = first + int(newRowOf.size()) - 1;
    const auto from = std::lower_bound(m_runs.begin(), m_runs.end(), first,
                                       [](const Run& run, int row) { return run.lastRow < row; });
    const auto to = std::upper_bound(from, m_runs.end(), last, [](int row, const Run& run) { return row < run.firstRow; });
    if (from == to)
        return;
    // One run over every moved row: the rows trade places inside it.
    if (to - from == 1 && from->firstRow <= first && from->lastRow >= last)
        return;

    // Each moved row's new place and the columns it selects, put in the new order.
    struct Moved
    {
        int row;
        // Points into m_runs, which must stay unchanged until `runs` is built.
        const Spans* cols;
    };
    std::vector<Moved> moved;
    for (auto it = from; it != to; ++it) {
        for (int row = std::max(it->firstRow, first); row <= std::min(it->lastRow, last); ++row)
            moved.push_back({first + newRowOf[size_t(row - first)], &it->cols});
    }
    std::sort(moved.begin(), moved.end(), [](const Moved& a, const Moved& b) { return a.row < b.row; });

    std::vector<Run> runs;
    runs.reserve(size_t(to - from) + moved.size());
    if (from->firstRow < first)
        Append(runs, {from->firstRow, first - 1, from->cols});
    for (const Moved& m : moved) {
        // The same test as in Append, made here first to lengthen a run without copying its
        // columns.
        if (!runs.empty() && runs.back().lastRow + 1 == m.row && runs.back().cols == *m.cols)
            runs.back().lastRow = m.row;
        else
            Append(runs, {m.row, m.row, *m.cols});
    }
    const Run& tail = *(to - 1);
    if (tail.lastRow > last)
        Append(runs, {last + 1, tail.lastRow, tail.cols});

    // The runs either side may now touch runs with the same columns.
    std::vector<Run> result;
    result.reserve(m_runs.size() + runs.size());
    // Moving the runs out leaves m_runs its size, so from and to stay valid until the assignment
    // at the end.
    for (auto it = m_runs.begin(); it != from; ++it)
        Append(result, std::move(*it));
    for (Run& run : runs)
        Append(result, std::move(run));
    for (auto it = to; it != m_runs.end(); ++it)
        Append(result, std::move(*it));
    m_runs = std::move(result);
}

bool GridSelection::CheckInvariants() const
{
    size_t count = 0;
    for (size_t i = 0; i < m_runs.size(); ++i) {
        const Run& run = m_runs[i];
        if (run.firstRow < 0 || run.firstRow > run.lastRow || run.cols.empty())
            return false;
        if (i > 0) {
            const Run& before = m_runs[i - 1];
            if (before.lastRow >= run.firstRow || (before.lastRow + 1 == run.firstRow && before.cols == run.cols))
                return false;
        }
        for (size_t k = 0; k < run.cols.size(); ++k) {
            const Span& span = run.cols[k];
            // Touching spans fail too: 1..3 and 4..6 must be 1..6, or equal column sets could
            // compare unequal and their runs would not join.
            if (span.first < 0 || span.first > span.last || (k > 0 && run.cols[k - 1].last + 1 >= span.first))
                return false;
        }
        count += CellsOf(run);
    }
    return count == m_count;
}
