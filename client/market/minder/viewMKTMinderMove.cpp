// Moving a block of columns or rows of a market-watch list: armed by its command, done
// by the next left click before a column header or a row heading.
#include "client/market/minder/viewMKTMinder.h"

#include "core/IUserNotify.h"
#include "ui/grid/CGridCtrlEx.h"
#include "ui/grid/GV_ITEM.h"

#include <vector>

namespace {

// MoveLines reads and writes with this same mask, so whatever is listed here travels with the
// cell; an attribute left out would stay at its old position.
constexpr uint32_t kWholeCell = GVIF_TEXT | GVIF_IMAGE | GVIF_PARAM | GVIF_STATE | GVIF_BKCLR | GVIF_FGCLR |
                                GVIF_FORMAT | GVIF_MARGIN;

// The old positions that fill positions lo..hi once the block first..last stands
// right before `target` (outside the block).
std::vector<int> BlockBefore(int first, int last, int target, int& lo)
{
    std::vector<int> order;
    if (target > last) {
        lo = first;
        for (int i = last + 1; i < target; ++i)
            order.push_back(i);
        for (int i = first; i <= last; ++i)
            order.push_back(i);
    } else {
        // Moving towards the start: with block 5..6 and target 3, lo is 3 and the order again 5,
        // 6, 3, 4.
        lo = target;
        for (int i = first; i <= last; ++i)
            order.push_back(i);
        for (int i = target; i < first; ++i)
            order.push_back(i);
    }
    return order;
}

// Rewrites the cells of lines lo.. in the new order; `rows`: the lines are rows.
void MoveLines(CGridCtrl& grid, const std::vector<int>& order, int lo, bool rows)
{
    const int across = rows ? grid.GetColumnCount() : grid.GetRowCount();
    std::vector<GV_ITEM> cells;
    std::vector<int> widths;
    // All source lines are copied before one is written, because sources and targets are the same
    // positions and writing at once would overwrite cells still to be read.
    for (int source : order) {
        if (!rows)
            widths.push_back(grid.GetColumnWidth(source));
        // Counting from 0 takes the column header or row heading along with its line.
        for (int k = 0; k < across; ++k) {
            GV_ITEM item;
            item.row = rows ? source : k;
            item.col = rows ? k : source;
            item.mask = kWholeCell;
            grid.GetItem(&item);
            cells.push_back(item);
        }
    }
    size_t next = 0;
    for (size_t line = 0; line < order.size(); ++line) {
        const int target = lo + static_cast<int>(line);
        if (!rows)
            grid.SetColumnWidth(target, widths[line]);
        for (int k = 0; k < across; ++k) {
            GV_ITEM item = cells[next++];
            item.row = rows ? target : k;
            item.col = rows ? k : target;
            grid.SetItem(&item);
        }
    }
}

} // namespace

void viewMKTMinder::ArmMove()
{
    const CCellRange range = m_grid->GetSelectedCellRange();
    const int lastRow = m_grid->GetRowCount() - 1;
    const int lastCol = m_grid->GetColumnCount() - 1;
    // A column block must cover all rows below the header and start at column 3 or later, so
    // columns 0 to 2 are not moved.
    if (range.GetMinRow() == 1 && range.GetMaxRow() == lastRow && range.GetMinCol() >= 3) {
        m_moveMode = 1;
        m_moveFirst = range.GetMinCol();
        m_moveLast = range.GetMaxCol();
    } else if (range.GetMinCol() == SymbolColumn() && range.GetMaxCol() == lastCol && range.GetMinRow() >= 1) {
        m_moveMode = 2;
        m_moveFirst = range.GetMinRow();
        m_moveLast = range.GetMaxRow();
    } else {
        ShowMessage("Please select whole column or row first!");
    }
}

void viewMKTMinder::MoveStep(int row, int col)
{
    // The target has the same lower bounds as the block in ArmMove; a lower one would push a fixed
    // column or the header row out of place.
    const bool columns = m_moveMode == 1 && row == 0 && col > 2;
    const bool rows = m_moveMode == 2 && col == 0 && row >= 1;
    if (!columns && !rows)
        return;
    const int target = columns ? col : row;
    const QString question = columns ? QStringLiteral("Move Colume %1 to %2 before %3").arg(m_moveFirst).arg(m_moveLast).arg(col)
                                     : QStringLiteral("Move Row from %1 to %2 before %3?").arg(m_moveFirst).arg(m_moveLast).arg(row);
    if (ShowMessage(question.toStdString(), PromptButtons::YesNo) != PromptAnswer::Yes)
        return;
    // BlockBefore needs a target outside the block, so a click within it changes nothing, even
    // after Yes.
    if (target >= m_moveFirst && target <= m_moveLast)
        return;
    int lo = 0;
    const std::vector<int> order = BlockBefore(m_moveFirst, m_moveLast, target, lo);
    MoveLines(*m_grid, order, lo, rows);
    m_grid->Refresh();
    // Moving rows changes the order of the symbols, so the list is stored again.
    if (rows)
        SaveSymbols();
}
