#include "client/backoffice/reconcile/PositionCheckGrid.h"

#include "ui/grid/CGridCtrl.h"
#include "ui/grid/CGridDefaultCell.h"

#include <algorithm>

namespace {

// The rows a compare's first fill fits the columns to: about the most a list shows.
constexpr int kRowsFittedAtFirstFill = 200;

TraderManagerView::Traits PositionCheckListTraits()
{
    TraderManagerView::Traits traits;
    traits.extendedGrid = true;
    traits.periodMs = 0;
    traits.plainHeader = true;
    traits.fillAtOpening = false;
    return traits;
}

} // namespace

PositionCheckGrid::PositionCheckGrid(positioncheck::ListKind kind, QWidget* parent)
    : TraderManagerView(PositionCheckListTraits(), parent), m_kind(kind)
{
    OnInitialUpdate();
    CGridCtrl* grid = Grid();
    grid->SetListMode(true);
    grid->SetHeaderSort(true);
    grid->AutoSizeColumns();
}

COLORREF PositionCheckGrid::Background() const
{
    return RGB(255, 255, 255);
}

const std::string& PositionCheckGrid::FontText() const
{
    static const std::string none;
    return none;
}

void PositionCheckGrid::SetUpColumns(CGridCtrl& grid)
{
    SetHeaders(grid, positioncheck::ColumnsOf(m_kind));
}

void PositionCheckGrid::SetRows(size_t count, const std::function<void(CGridCtrl& grid, int row, size_t i)>& write)
{
    CGridCtrl* grid = Grid();
    // One repaint for the whole list, not one a cell.
    grid->HoldRepaints(true);
    auto fill = [&](size_t i) {
        const int row = static_cast<int>(i) + 1;
        write(*grid, row, i);
        grid->SetItemData(row, 0, static_cast<int32_t>(i));
    };
    grid->SetRowCount(1);
    if (count > 0) {
        // The first row's fitted height becomes the height the others are made with
        // (every cell holds one line in one font), so fitting them later changes none.
        grid->SetRowCount(2);
        fill(0);
        grid->AutoSizeRow(1, false);
        grid->GetDefaultCell(false, false)->SetHeight(grid->GetRowHeight(1));
        grid->SetRowCount(static_cast<int>(count) + 1);
        for (size_t i = 1; i < count; ++i)
            fill(i);
    }
    grid->HoldRepaints(false);
    grid->Refresh();
}

std::vector<int32_t> PositionCheckGrid::SelectedEntries() const
{
    const CGridCtrl* grid = Grid();
    const CCellRange range = grid->GetSelectedCellRange();
    std::vector<int32_t> entries;
    if (range.GetMinRow() < 1 || range.GetMaxRow() < range.GetMinRow())
        return entries;
    for (int row = range.GetMinRow(); row <= range.GetMaxRow() && row < grid->GetRowCount(); ++row)
        if (grid->IsCellSelected(row, 1))
            entries.push_back(grid->GetItemData(row, 0));
    return entries;
}

void PositionCheckGrid::IndexRows()
{
    const CGridCtrl* grid = Grid();
    m_rowOfEntry.assign(static_cast<size_t>(std::max(grid->GetRowCount() - 1, 0)), 0);
    for (int row = 1; row < grid->GetRowCount(); ++row) {
        const int32_t entry = grid->GetItemData(row, 0);
        if (entry < 0)
            continue;
        if (static_cast<size_t>(entry) >= m_rowOfEntry.size())
            m_rowOfEntry.resize(static_cast<size_t>(entry) + 1, 0);
        m_rowOfEntry[static_cast<size_t>(entry)] = row;
    }
    m_indexedStamp = grid->RowsStamp();
    m_indexed = true;
}

int PositionCheckGrid::RemoveEntries(const std::vector<int32_t>& entries)
{
    CGridCtrl* grid = Grid();
    if (!m_indexed || m_indexedStamp != grid->RowsStamp())
        IndexRows();
    std::vector<int> rows;
    rows.reserve(entries.size());
    for (int32_t entry : entries) {
        if (entry < 0 || static_cast<size_t>(entry) >= m_rowOfEntry.size())
            continue;
        const int row = m_rowOfEntry[static_cast<size_t>(entry)];
        if (row >= 1 && row < grid->GetRowCount() && grid->GetItemData(row, 0) == entry)
            rows.push_back(row);
    }
    // The rows moved: the index is built again at the next removal.
    return grid->DeleteRows(std::move(rows));
}

void PositionCheckGrid::FitColumns()
{
    Grid()->AutoSizeColumns();
    Grid()->Refresh();
}

void PositionCheckGrid::FitRowHeights()
{
    // Every cell holds one line in the list's one font, so the data rows share the
    // height the first one fits: one row is measured instead of every cell.
    CGridCtrl* grid = Grid();
    grid->AutoSizeRow(0, false);
    if (grid->GetRowCount() > 1) {
        grid->AutoSizeRow(1, false);
        const int height = grid->GetRowHeight(1);
        for (int row = 2; row < grid->GetRowCount(); ++row)
            if (grid->GetRowHeight(row) != height)
                grid->SetRowHeight(row, height);
    }
    grid->ResetScrollBars();
}

void PositionCheckGrid::FitRowsAndFill()
{
    FitRowHeights();
    WidenColumnsToFirstFill(kRowsFittedAtFirstFill);
    WidenColumnsToGrid(*Grid());
    Grid()->Refresh();
}

std::vector<QStringList> PositionCheckGrid::RowTexts() const
{
    const CGridCtrl* grid = Grid();
    std::vector<QStringList> rows;
    for (int row = 1; row < grid->GetRowCount(); ++row) {
        QStringList cells;
        for (int col = 0; col < grid->GetColumnCount(); ++col)
            cells << grid->GetItemText(row, col);
        rows.push_back(cells);
    }
    return rows;
}
