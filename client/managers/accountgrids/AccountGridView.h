#pragma once

#include "client/managers/grids/TraderManagerView.h"
#include "core/ColumnsHelper.h"

#include <pugixml.hpp>

#include <memory>
#include <string_view>
#include <vector>

class CGridCtrlEx;
class CQuoteInfoWatcher;
struct FigureCell;

// What the account list and the position manager share over the manager grid base:
// the columns of a ColumnsHelper with their layout in the settings (stored when the
// view goes, taken again when the twin comes back), the level-1 quotes the rows watch
// (given back when the view goes) and the "AccTab" pop-up without Show All.
class AccountGridView : public TraderManagerView
{
public:
    ColumnsHelper& Columns() { return m_columns; }
    // Config, Print, Expand Cols, Fit In Screen on the header or outside the cells.
    std::vector<MenuItem> ContextMenu(int row) const override;
    // Writes the grid's widths into the column layout and the layout into the settings.
    void SaveColumnLayout();
    // The column layout as it stands (a Config changed it) into the settings.
    void StoreColumnLayout();
    // Gives back the quotes and stores the column layout; once (also when the view goes).
    void Shutdown();

protected:
    // `section` / `key`: where the settings keep the column layout.
    AccountGridView(const Traits& traits, const char* section, const char* key, const std::vector<ColumnDef>& columns,
                    QWidget* parent);
    ~AccountGridView() override;

    // The stored layout on the grid's header.
    void SetUpColumns(CGridCtrl& grid) override;
    // One row (the header), the shown columns' headers and widths.
    void RebuildHeader();
    // The stored layout again (the twin's, when it is still out, stored first) and a
    // new header.
    void ReloadColumns();
    // Grid column of a named column; -1 when hidden.
    int Col(const char* name) const { return m_columns.GetColumnIndex(name); }
    // The cells' texts where they changed and the colours of the coloured ones; true
    // when a text was written.
    bool WriteCells(int row, const std::vector<FigureCell>& cells);
    // Without a stored layout (or widths from a screen layout), fits the columns to the
    // first data rows; true when it fitted them now.
    bool FitColumnsOnce();
    // Level-1 quotes of the symbol, once per view.
    void Watch(std::string_view symbol);

    CGridCtrlEx* m_grid = nullptr; // the base's grid, once made
    ColumnsHelper m_columns;

private:
    pugi::xml_node LayoutElement(bool make) const;

    const char* m_section;
    const char* m_key;
    std::unique_ptr<CQuoteInfoWatcher> m_watcher;
    bool m_shutDown = false;
};
