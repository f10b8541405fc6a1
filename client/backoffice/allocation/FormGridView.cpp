/*
 * Sets up a manager grid for use inside a form and adds helpers for colouring, locking, selecting
 * and fitting its rows. The constructor builds the grid from the options; the owning form then
 * adds the rows, since Fill does nothing here. Row 0 holds the titles, so the helpers that lock
 * cells or collect the selection start at row 1. Grid events go to the owner's callback.
 */
#include "client/backoffice/allocation/FormGridView.h"

#include "ui/grid/CGridCtrl.h"
#include "ui/grid/GridDefs.h"
#include "ui/grid/GridColumnWidths.h"

#include <algorithm>

namespace {

TraderManagerView::Traits FormGridTraits()
{
    TraderManagerView::Traits traits;
    traits.periodMs = 0;
    traits.plainHeader = true;
    traits.fillAtOpening = false;
    return traits;
}

} // namespace

FormGridView::FormGridView(int id, Options options, QWidget* parent)
    : TraderManagerView(FormGridTraits(), parent), m_options(std::move(options))
{
    setObjectName(QString::number(id));
    // The grid takes the room the form leaves.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Grid() is first used after this call, and SetUpColumns reads the titles from m_options,
    // which the initialiser list has already filled.
    OnInitialUpdate();
    CGridCtrl& grid = *Grid();
    grid.SetFixedColumnCount(1);
    grid.SetListMode(m_options.listMode);
    grid.SetSingleRowSelection(m_options.singleRow);
    grid.SetHeaderSort(m_options.headerSort);
    grid.SetEditable(m_options.editable);
    grid.AutoSizeColumns();
}

COLORREF FormGridView::Background() const
{
    return RGB(255, 255, 255);
}

// The caller receives a reference, so the empty text must be static to outlive the call.
const std::string& FormGridView::FontText() const
{
    static const std::string none;
    return none;
}

// The titles are stored as bare pointers, so their strings must still exist when this runs; string
// literals do.
void FormGridView::SetUpColumns(CGridCtrl& grid)
{
    const int count = static_cast<int>(m_options.titles.size());
    grid.SetColumnCount(count);
    for (int col = 0; col < count; ++col)
        grid.SetItemText(0, col, QLatin1String(m_options.titles[static_cast<size_t>(col)]));
}

void FormGridView::SetRowTextColour(int row, COLORREF colour)
{
    for (int col = 0; col < Grid()->GetColumnCount(); ++col)
        Grid()->SetItemFgColour(row, col, colour);
}

// Works on the rows present at the time, so a form calls it after adding rows. The title row is
// left alone.
void FormGridView::ReadOnlyExcept(std::initializer_list<int> editable)
{
    CGridCtrl& grid = *Grid();
    for (int row = 1; row < grid.GetRowCount(); ++row)
        for (int col = 0; col < grid.GetColumnCount(); ++col) {
            const uint32_t state = grid.GetItemState(row, col);
            const bool open = std::find(editable.begin(), editable.end(), col) != editable.end();
            // Only the read-only bit changes; the cell's other state bits are carried over.
            grid.SetItemState(row, col, open ? state & ~GVIS_READONLY : state | GVIS_READONLY);
        }
}

std::vector<int> FormGridView::SelectedRows() const
{
    const CGridCtrl& grid = *Grid();
    const CCellRange range = grid.GetSelectedCellRange();
    std::vector<int> rows;
    if (!grid.IsValid(range))
        return rows;
    // The range may begin at the title row, hence the 1. It may also span rows between separate
    // selections, so each row is tested by its own cell in column 1.
    for (int row = std::max(range.GetMinRow(), 1); row <= range.GetMaxRow(); ++row)
        if (grid.IsCellSelected(row, 1))
            rows.push_back(row);
    return rows;
}

// Fitting comes first, because widening starts from the fitted widths to fill the grid.
void FormGridView::Fit()
{
    Grid()->AutoSizeColumns();
    WidenColumnsToFill(*Grid());
    Grid()->Refresh();
}

void FormGridView::OnGridNotification(int code, int row, int col)
{
    // A form that sets no callback simply gets no notifications; calling an empty std::function
    // would throw.
    if (onNotification)
        onNotification(code, row, col);
}
