// Sorting whole rows by the text or the number of one column.

#include "ui/grid/CGridCtrl.h"

#include "ui/grid/CGridCellBase.h"
#include "ui/grid/GridCtrl_p.h"
#include "ui/grid/GridText.h"

#include <algorithm>
#include <numeric>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// Sorts whole rows by one column, comparing either text or numbers. The key structs turn a cell's
// text into a comparable value, and the templates SortRange and ResortRangeBy work on arrays of
// those values plus an order array, so that rows move once, in ReorderRows. SortRange sorts from
// scratch, while ResortRangeBy keeps its sorted keys in d->keptSort and afterwards merges in just
// the rows written since. ReorderRows forgets those kept keys, so they must be stored after it has
// run.
struct TextKey
{
    static QString Of(const QString& text) { return text; }
};

// The return type of Of matters beyond the comparison: double or QString decides which kept array
// KeptKeys hands out.
struct NumericKey
{
    static double Of(const QString& text) { return CellTextDouble(text); }
};

template <class Value>
std::vector<Value>& KeptKeys(GridKeptSort& kept);

template <>
std::vector<double>& KeptKeys(GridKeptSort& kept)
{
    return kept.numbers;
}

template <>
std::vector<QString>& KeptKeys(GridKeptSort& kept)
{
    return kept.texts;
}

} // namespace

// Sorts all scrolling rows; the -1 stands for the last row. The sort mark, selection and focus are
// changed before the range is checked, so they change even when the sort returns false.
bool CGridCtrl::SortTextItems(int col, bool ascending)
{
    SetSortColumn(col);
    SetSortAscending(ascending);
    ResetSelectedRange();
    SetFocusCell(-1, -1);
    return SortTextItemsInRange(col, ascending, d->fixedRows, -1);
}

// Leaves the sort mark alone and does not reset selection or focus; ReorderRows carries those
// along with the rows.
bool CGridCtrl::SortTextItemsInRange(int col, bool ascending, int low, int high)
{
    return SortRange<TextKey>(col, ascending, low, high);
}

bool CGridCtrl::SortNumericItems(int col, bool ascending)
{
    SetSortColumn(col);
    SetSortAscending(ascending);
    ResetSelectedRange();
    SetFocusCell(-1, -1);
    return SortNumericItemsInRange(col, ascending, d->fixedRows, -1);
}

bool CGridCtrl::SortNumericItemsInRange(int col, bool ascending, int low, int high)
{
    return SortRange<NumericKey>(col, ascending, low, high);
}

// Sorts by texts the caller supplies instead of the cells' own. In the result, entry k is the old
// offset, counted from the first scrolling row, of the row now at offset k: keys c, a, b give 1,
// 2, 0. It is empty if there were fewer than two rows to sort or the column is not in the grid.
std::vector<int> CGridCtrl::SortItemsByTexts(int col, bool ascending, bool numeric,
                                             const std::function<QString(int row)>& textOf)
{
    SetSortColumn(col);
    SetSortAscending(ascending);
    ResetSelectedRange();
    SetFocusCell(-1, -1);
    std::vector<int> order;
    if (numeric)
        SortRange<NumericKey>(col, ascending, d->fixedRows, -1, textOf, &order);
    else
        SortRange<TextKey>(col, ascending, d->fixedRows, -1, textOf, &order);
    return order;
}

// Quicksort with the middle row's key as pivot. Rows with equal keys are never
// exchanged with each other, but the sort is not stable. The keys are read once into
// an array that moves with the rows, and the rows themselves are put in their new
// order once at the end; subranges wait on a list rather than the call stack, so no
// order of rows can exhaust the stack.
template <class Key>
bool CGridCtrl::SortRange(int col, bool ascending, int low, int high, const std::function<QString(int row)>& textOf,
                          std::vector<int>* sorted)
{
    if (col < 0 || col >= GetColumnCount())
        return false;
    if (high == -1)
        high = GetRowCount() - 1;
    if (high <= low || low < 0 || high >= GetRowCount())
        return false;

    using Value = decltype(Key::Of(QString()));
    const int count = high - low + 1;
    std::vector<Value> keys;
    keys.reserve(size_t(count));
    std::vector<int> order(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // textOf receives the grid's row number, not the offset, and is called while the rows
        // still stand in their old places.
        keys.push_back(Key::Of(textOf ? textOf(low + i) : GetItemText(low + i, col)));
        order[size_t(i)] = i;
    }

    // Descending order swaps the operands instead of negating the result, so equal keys come
    // before each other in neither direction.
    const auto before = [ascending](const Value& a, const Value& b) { return ascending ? a < b : b < a; };
    std::vector<std::pair<int, int>> pending{{0, count - 1}};
    while (!pending.empty()) {
        const auto [first, last] = pending.back();
        pending.pop_back();
        // A copy, since the exchanges below can move the pivot's own element.
        const Value pivot = keys[size_t((first + last) / 2)];
        int lo = first;
        int hi = last;
        while (lo <= hi) {
            // The checks against first and last keep both scans inside the subrange.
            while (lo < last && before(keys[size_t(lo)], pivot))
                ++lo;
            while (hi > first && before(pivot, keys[size_t(hi)]))
                --hi;
            if (lo <= hi) {
                if (keys[size_t(lo)] != keys[size_t(hi)]) {
                    std::swap(keys[size_t(lo)], keys[size_t(hi)]);
                    std::swap(order[size_t(lo)], order[size_t(hi)]);
                }
                // Both ends step inward even when equal keys were not exchanged; otherwise the
                // loop would stand still on them.
                ++lo;
                --hi;
            }
        }
        // Here hi is below lo, and a key left between them already has its place. Parts of a
        // single row need no more work and are not queued.
        if (first < hi)
            pending.emplace_back(first, hi);
        if (lo < last)
            pending.emplace_back(lo, last);
    }

    ReorderRows(low, order);
    if (sorted)
        *sorted = std::move(order);
    return true;
}

bool CGridCtrl::ResortRange(int col, bool ascending, bool numeric, int low)
{
    return numeric ? ResortRangeBy<NumericKey>(col, ascending, low) : ResortRangeBy<TextKey>(col, ascending, low);
}

// Sorts from low to the last row, with rows of equal keys staying in their present order. With
// fewer than two rows or a column outside the grid it drops the kept keys and returns false.
template <class Key>
bool CGridCtrl::ResortRangeBy(int col, bool ascending, int low)
{
    const int high = GetRowCount() - 1;
    if (col < 0 || col >= GetColumnCount() || high <= low || low < 0) {
        d->keptSort.Forget();
        return false;
    }
    using Value = decltype(Key::Of(QString()));
    const int count = high - low + 1;
    GridKeptSort& kept = d->keptSort;
    // The kept keys are indexed by offset from low, so a different start, row count, column,
    // direction or key type makes them useless and forces a full sort.
    const bool sameSort = kept.valid && kept.col == col && kept.low == low && kept.rowCount == GetRowCount()
        && kept.ascending == ascending && kept.numeric == std::is_same_v<Value, double>;
    // Rows are taken in this order: key first, then present position.
    const auto before = [ascending](const Value& a, const Value& b) { return ascending ? a < b : b < a; };

    std::vector<Value> keys;
    std::vector<int> order(static_cast<size_t>(count));
    if (!sameSort) {
        keys.reserve(size_t(count));
        for (int i = 0; i < count; ++i)
            keys.push_back(Key::Of(GetItemText(low + i, col)));
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return before(keys[size_t(a)], keys[size_t(b)]); });
    } else {
        // The rows left in order keep their place among themselves; the written ones
        // are read again and merged in.
        keys = std::move(KeptKeys<Value>(kept));
        std::vector<int>& written = kept.changed;
        // A row written twice must appear once, or it would be merged twice and overrun order.
        // Ascending rows also let the stable sort below settle equal keys by position.
        std::sort(written.begin(), written.end());
        written.erase(std::unique(written.begin(), written.end()), written.end());
        if (written.empty()) {
            // Nothing was written, so the borrowed keys go back and the rows stay put.
            KeptKeys<Value>(kept) = std::move(keys);
            return true;
        }
        std::vector<char> moving(size_t(count), 0);
        std::vector<int> moved;
        moved.reserve(written.size());
        for (const int row : written) {
            // Each written row must lie between low and the last row, because this offset indexes
            // keys and moving.
            const int i = row - low;
            keys[size_t(i)] = Key::Of(GetItemText(row, col));
            moving[size_t(i)] = 1;
            moved.push_back(i);
        }
        std::stable_sort(moved.begin(), moved.end(), [&](int a, int b) { return before(keys[size_t(a)], keys[size_t(b)]); });
        // Position breaks ties, which gives the merge the same order as the stable sort of the
        // full branch.
        const auto first = [&](int a, int b) {
            return before(keys[size_t(a)], keys[size_t(b)]) || (!before(keys[size_t(b)], keys[size_t(a)]) && a < b);
        };
        size_t next = 0;
        size_t k = 0;
        // Merges the two sorted lists. If keys 1, 3, 5, 7 have their second row rewritten to 6,
        // offsets 0 and 2 pass first, then 1 goes in before 3, and order becomes 0, 2, 1, 3.
        for (int i = 0; i < count; ++i) {
            if (moving[size_t(i)])
                continue;
            while (next < moved.size() && first(moved[next], i))
                order[k++] = moved[next++];
            order[k++] = i;
        }
        while (next < moved.size())
            order[k++] = moved[next++];
    }

    // The keys are laid out in the rows' new order, so that next time offset i again matches row
    // low + i.
    std::vector<Value> sorted;
    sorted.reserve(size_t(count));
    bool same = true;
    for (int i = 0; i < count; ++i) {
        sorted.push_back(std::move(keys[size_t(order[size_t(i)])]));
        same = same && order[size_t(i)] == i;
    }
    // Skipped when each row is already in place, which spares the hover reset and the repaint.
    if (!same)
        ReorderRows(low, order);
    kept.Forget();
    kept.valid = true;
    kept.col = col;
    kept.low = low;
    kept.rowCount = GetRowCount();
    kept.ascending = ascending;
    kept.numeric = std::is_same_v<Value, double>;
    KeptKeys<Value>(kept) = std::move(sorted);
    return true;
}

// Puts the row at offset order[k] from low into row low + k. The order must hold each offset from
// 0 to its size less one exactly once, since every row is moved out and back one time.
void CGridCtrl::ReorderRows(int low, const std::vector<int>& order)
{
    d->keptSort.Forget();
    // The tint and the hovered cell belong to the rows under the mouse, not to the
    // records that move.
    ClearHover();
    // The rows go through a second array, because a target place may still hold a row that has yet
    // to move.
    std::vector<GridRow> moved(order.size());
    for (size_t k = 0; k < order.size(); ++k)
        moved[k] = std::move(d->cells[size_t(low + order[k])]);
    for (size_t k = 0; k < order.size(); ++k)
        d->cells[size_t(low) + k] = std::move(moved[k]);
    d->rows.Reorder(low, order);
    ++m_rowsStamp;

    // Selected and focused cells keep their marks as they move; the selection set and
    // the focus cell follow them.
    std::vector<int> newRowOf(order.size());
    // Turns the order around, from "which row comes here" to "where did this row go": 1, 2, 0
    // becomes 2, 0, 1.
    for (size_t k = 0; k < order.size(); ++k)
        newRowOf[size_t(order[k])] = int(k);
    d->selected.MoveRows(low, newRowOf);
    const int focusRow = d->focusCell.row;
    // The focus is set directly, not through SetFocusCell, so no change messages are sent: the
    // same cell keeps the focus at a new row. A focus row of -1 or outside the range is left as it
    // is.
    if (focusRow >= low && focusRow < low + int(order.size()))
        d->focusCell.row = low + newRowOf[size_t(focusRow - low)];

    ForgetTopLeft();
    Refresh();
}

// Moves the sort mark to a column; a negative column removes it. The header cells that lose and
// gain the mark are both repainted.
void CGridCtrl::SetSortColumn(int col)
{
    if (d->sortColumn != -1)
        InvalidateCellRect(0, d->sortColumn);
    // Must be stored before NeededColumnWidth is asked, which adds room for the mark just for the
    // current sort column.
    d->sortColumn = col;
    if (col < 0)
        return;
    InvalidateCellRect(0, col);
    // The sort mark takes room from the title: the column widens to keep it whole.
    if (col < GetColumnCount() && GetRowCount() > 0 && GetColumnWidth(col) > 0)
        if (const CGridCellBase* cell = GetCell(0, col))
            if (const int needed = NeededColumnWidth(0, col, *cell); needed > GetColumnWidth(col)) {
                // The width can grow here but is not taken back when the mark moves on, and a
                // column hidden at width 0 stays hidden.
                SetColumnWidth(col, needed);
                ResetScrollBars();
            }
}

int CGridCtrl::GetSortColumn() const
{
    return d->sortColumn;
}
