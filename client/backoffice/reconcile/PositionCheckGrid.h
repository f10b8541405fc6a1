#pragma once

#include "client/backoffice/reconcile/PositionCheckColumns.h"
#include "client/managers/grids/TraderManagerView.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// One result list of the position check on the manager grid base: read-only, one
// header row, sorting by a header click, list mode. Each data row carries the index of
// its entry in the dialog's result list as the item data of column 0.
class PositionCheckGrid : public TraderManagerView
{
public:
    PositionCheckGrid(positioncheck::ListKind kind, QWidget* parent);

    positioncheck::ListKind Kind() const { return m_kind; }
    // Replaces the data rows by `count` rows: `write(grid, row, i)` writes the cells of
    // data row `row` (i + 1), which gets the entry index i.
    void SetRows(size_t count, const std::function<void(CGridCtrl& grid, int row, size_t i)>& write);
    // Empties the data rows.
    void Clear() { ClearRows(); }
    // The entry indexes of the selected rows, in row order: the rows from the first to
    // the last of the selected range whose column-1 cell is selected.
    std::vector<int32_t> SelectedEntries() const;
    // Removes the data rows of the entries, all in one pass however many; entries no row
    // holds are left out. Rows are found through an entry -> row index, not by a walk
    // from the top. Returns how many rows went.
    int RemoveEntries(const std::vector<int32_t>& entries);
    // Column widths to their contents.
    void FitColumns();
    // Row heights to their contents.
    void FitRowHeights();
    // Row heights to their contents, the columns fitted once to the first fill and
    // widened to fill the grid.
    void FitRowsAndFill();
    // The data rows' cell texts of `count` columns, in the grid's current order.
    std::vector<QStringList> RowTexts() const;

protected:
    void LoadSettings() override {}
    COLORREF Background() const override;
    const std::string& FontText() const override;
    void SetUpColumns(CGridCtrl& grid) override;
    void Fill() override {}
    void OnConfig() override {}

private:
    // Builds the entry -> row index from the rows as they stand.
    void IndexRows();

    positioncheck::ListKind m_kind;
    // The row of each entry (0: none), valid while the grid's rows stamp is the one
    // it was built or kept at (a header click that sorts changes it).
    std::vector<int> m_rowOfEntry;
    uint64_t m_indexedStamp = 0;
    bool m_indexed = false;
};
