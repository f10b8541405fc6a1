#pragma once

#include "client/managers/grids/TraderManagerView.h"

#include <functional>
#include <initializer_list>
#include <vector>

// One grid of the allocation and combination forms on the manager-grid base: the grid
// covers the view while the form's own controls sit around it; one header row titled
// from a list, one fixed column, no title tips. The view is named by its control id.
// The form that owns it handles the grid's notifications.
class FormGridView : public TraderManagerView
{
public:
    struct Options
    {
        std::vector<const char*> titles;
        bool editable = false;
        // Whole rows are selected; `singleRow` allows one at a time.
        bool listMode = false;
        bool singleRow = false;
        // A click on a title sorts by its column.
        bool headerSort = false;
    };

    FormGridView(int id, Options options, QWidget* parent);

    // Empties the data rows.
    void Clear() { ClearRows(); }
    // A new row at the top (row 1), or appended when only the title row is there.
    int AddTopRow(const QString& heading) { return InsertTopRow(heading); }
    // The same, or a new last row, for data that RowOfData found no row for: the row's
    // column-0 item data is `data`.
    int AddTopRowOfData(const QString& heading, int32_t data) { return InsertTopRow(heading, 0, static_cast<uint32_t>(data)); }
    int AppendRowOfData(int32_t data) { return AppendRow(QString(), 0, static_cast<uint32_t>(data)); }
    // The data row whose column-0 item data is `data`; -1 when none.
    int RowOfData(int32_t data) const { return FindRow(0, static_cast<uint32_t>(data)); }
    // The text colour of every cell of a row.
    void SetRowTextColour(int row, COLORREF colour);
    // Every data cell read-only but those of `editable` columns.
    void ReadOnlyExcept(std::initializer_list<int> editable);
    // The data rows of the selection, top down: from the first to the last row of the
    // smallest range holding the selected cells, those whose column-1 cell is selected.
    std::vector<int> SelectedRows() const;
    // Columns fitted to their texts, then widened to the grid.
    void Fit();

    std::function<void(int code, int row, int col)> onNotification;

protected:
    void LoadSettings() override {}
    COLORREF Background() const override;
    const std::string& FontText() const override;
    void SetUpColumns(CGridCtrl& grid) override;
    void Fill() override {}
    void OnConfig() override {}
    void OnGridNotification(int code, int row, int col) override;

private:
    Options m_options;
};
