// Sorting whole rows by the text or the number of one column.

#include "ui/grid/CGridCtrl.h"

#include "ui/grid/GridCtrl_p.h"
#include "ui/grid/GridText.h"

#include <utility>
#include <vector>

namespace {

struct TextKey
{
    static QString Of(const QString& text) { return text; }
};

struct NumericKey
{
    static double Of(const QString& text) { return LeadingDouble(text); }
};

} // namespace

bool CGridCtrl::SortTextItems(int col, bool ascending)
{
    SetSortColumn(col);
    SetSortAscending(ascending);
    ResetSelectedRange();
    SetFocusCell(-1, -1);
    return SortTextItemsInRange(col, ascending, d->fixedRows, -1);
}

bool CGridCtrl::SortTextItemsInRange(int col, bool ascending, int low, int high)
{
    return SortRange<TextKey>(col, ascending, low, high);
}

bool CGridCtrl::SortNumericItems(int col, bool ascending)
{
    // The header shows the new sort column at the next repaint.
    d->sortColumn = col;
    SetSortAscending(ascending);
    ResetSelectedRange();
    SetFocusCell(-1, -1);
    return SortNumericItemsInRange(col, ascending, d->fixedRows, -1);
}

bool CGridCtrl::SortNumericItemsInRange(int col, bool ascending, int low, int high)
{
    return SortRange<NumericKey>(col, ascending, low, high);
}

// Quicksort with the middle row's key as pivot. Rows with equal keys are never
// exchanged with each other, but the sort is not stable. The keys are read once into
// an array that moves with the rows, and the rows themselves are put in their new
// order once at the end; subranges wait on a list rather than the call stack, so no
// order of rows can exhaust the stack.
template <class Key>
bool CGridCtrl::SortRange(int col, bool ascending, int low, int high)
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
        keys.push_back(Key::Of(GetItemText(low + i, col)));
        order[size_t(i)] = i;
    }

    const auto before = [ascending](const Value& a, const Value& b) { return ascending ? a < b : b < a; };
    std::vector<std::pair<int, int>> pending{{0, count - 1}};
    while (!pending.empty()) {
        const auto [first, last] = pending.back();
        pending.pop_back();
        const Value pivot = keys[size_t((first + last) / 2)];
        int lo = first;
        int hi = last;
        while (lo <= hi) {
            while (lo < last && before(keys[size_t(lo)], pivot))
                ++lo;
            while (hi > first && before(pivot, keys[size_t(hi)]))
                --hi;
            if (lo <= hi) {
                if (keys[size_t(lo)] != keys[size_t(hi)]) {
                    std::swap(keys[size_t(lo)], keys[size_t(hi)]);
                    std::swap(order[size_t(lo)], order[size_t(hi)]);
                }
                ++lo;
                --hi;
            }
        }
        if (first < hi)
            pending.emplace_back(first, hi);
        if (lo < last)
            pending.emplace_back(lo, last);
    }

    ReorderRows(low, order);
    return true;
}

void CGridCtrl::ReorderRows(int low, const std::vector<int>& order)
{
    // The tint and the hovered cell belong to the rows under the mouse, not to the
    // records that move.
    ClearHover();
    std::vector<GridRow> moved(order.size());
    for (size_t k = 0; k < order.size(); ++k)
        moved[k] = std::move(d->cells[size_t(low + order[k])]);
    for (size_t k = 0; k < order.size(); ++k)
        d->cells[size_t(low) + k] = std::move(moved[k]);
    d->rows.Reorder(low, order);

    // Selected and focused cells keep their marks as they move; the selection set and
    // the focus cell follow them.
    std::vector<int> newRowOf(order.size());
    for (size_t k = 0; k < order.size(); ++k)
        newRowOf[size_t(order[k])] = int(k);
    d->selected.MoveRows(low, newRowOf);
    const int focusRow = d->focusCell.row;
    if (focusRow >= low && focusRow < low + int(order.size()))
        d->focusCell.row = low + newRowOf[size_t(focusRow - low)];

    ForgetTopLeft();
    Refresh();
}

void CGridCtrl::SetSortColumn(int col)
{
    if (d->sortColumn != -1)
        InvalidateCellRect(0, d->sortColumn);
    d->sortColumn = col;
    if (col >= 0)
        InvalidateCellRect(0, col);
}

int CGridCtrl::GetSortColumn() const
{
    return d->sortColumn;
}
