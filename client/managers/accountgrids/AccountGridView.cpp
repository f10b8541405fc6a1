/*
 * Common base of the account grids: it keeps a column set, its stored layout and a quote watcher
 * for the rows. Column settings live in one XML element, named by the key inside the section.
 * Loading runs from that element through m_columns into the grid header, and saving takes the
 * widths back the same way. Shutdown ends the watching and saves the layout once.
 */
#include "client/managers/accountgrids/AccountGridView.h"

#include "client/managers/accounts/AccountColumns.h"
#include "client/managers/accounts/AccountRowFigures.h"
#include "client/managers/grids/ColumnFirstFit.h"
#include "client/managers/grids/TraderManagerFrame.h"
#include "core/DBHelper.h"
#include "core/mem/FreedMemory.h"
#include "net/quote/CQuoteInfoWatcher.h"
#include "ui/grid/CGridCtrlEx.h"
#include "ui/grid/GridColumnAdapter.h"

AccountGridView::AccountGridView(const Traits& traits, const char* section, const char* key,
                                 const std::vector<ColumnDef>& columns, QWidget* parent)
    : TraderManagerView(traits, parent), m_section(section), m_key(key),
      m_watcher(std::make_unique<CQuoteInfoWatcher>())
{
    for (const ColumnDef& def : columns)
        m_columns.AddColumn(def);
}

AccountGridView::~AccountGridView()
{
    Shutdown();
    ReturnFreedMemoryLater(); // the rows of many positions
}

// Returns an empty node when the section is missing, even with `make`. Only a missing key element
// is created, so a plain read leaves the settings unchanged.
pugi::xml_node AccountGridView::LayoutElement(bool make) const
{
    pugi::xml_node section = DBHelper::GetInstance().FindSection(m_section);
    if (!section)
        return {};
    pugi::xml_node element = section.child(m_key);
    if (!element && make)
        element = section.append_child(m_key);
    return element;
}

void AccountGridView::SetUpColumns(CGridCtrl&)
{
    m_grid = GridEx();
    m_columns.LoadLayout(LayoutElement(false));
    // The one-time fit is left pending only when no columns are stored; otherwise it would
    // override the widths just loaded.
    SetAutoSizePending(!columnfirstfit::HasStoredColumns(LayoutElement(false)));
    RebuildHeader();
}

bool AccountGridView::FitColumnsOnce()
{
    bool pending = AutoSizePending();
    const bool fitted = m_grid && columnfirstfit::FitOnce(*m_grid, pending);
    if (fitted)
        accountcolumns::WidenToWidestTexts(*m_grid, m_columns);
    // Stored back whether or not a fit took place, so the flag follows what FitOnce left in the
    // local copy.
    SetAutoSizePending(pending);
    return fitted;
}

// Cuts the grid down to one row and one column before the columns are applied. The data rows go
// with it, so they must be filled in again afterwards.
void AccountGridView::RebuildHeader()
{
    if (!m_grid)
        return;
    m_grid->SetRowCount(1);
    m_grid->SetFixedRowCount(1);
    m_grid->SetColumnCount(1);
    GridColumnAdapter adapter(*m_grid);
    m_columns.ApplyToGrid(adapter);
    m_grid->Refresh();
}

void AccountGridView::SaveColumnLayout()
{
    if (!m_grid)
        return;
    GridColumnAdapter adapter(*m_grid);
    // Widths dragged by the user exist only in the grid until this read; storing without it would
    // save the old ones.
    m_columns.ReadWidths(adapter);
    StoreColumnLayout();
}

void AccountGridView::StoreColumnLayout()
{
    if (pugi::xml_node element = LayoutElement(true))
        m_columns.SaveLayout(element);
}

void AccountGridView::ReloadColumns()
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* frame = dynamic_cast<TraderManagerFrame*>(w)) {
            // Another account view current in the nearest frame saves first, so that the load
            // below picks up its latest widths when both use the same element.
            if (auto* twin = dynamic_cast<AccountGridView*>(frame->CurrentView()); twin && twin != this)
                twin->SaveColumnLayout();
            break;
        }
    }
    m_columns.LoadLayout(LayoutElement(false));
    RebuildHeader();
}

void AccountGridView::Shutdown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    // From here on Watch does nothing, since it tests this pointer.
    m_watcher.reset();
    SaveColumnLayout();
}

void AccountGridView::Watch(std::string_view symbol)
{
    if (m_watcher)
        m_watcher->Watch(symbol, 0);
}

// True only when some text changed; a new colour alone does not count. Columns for which Col gives
// a negative index are skipped.
bool AccountGridView::WriteCells(int row, const std::vector<FigureCell>& cells)
{
    bool written = false;
    for (const FigureCell& cell : cells) {
        const int c = Col(cell.column);
        if (c < 0)
            continue;
        const QString text = QString::fromStdString(cell.text);
        if (m_grid->GetItemText(row, c) != text) {
            m_grid->SetItemText(row, c, text);
            written = true;
        }
        if (cell.coloured)
            m_grid->SetItemFgColour(row, c, cell.colour);
    }
    return written;
}

std::vector<TraderManagerView::MenuItem> AccountGridView::ContextMenu(int row) const
{
    // Only on the header or outside the cells; the menu resource's texts.
    if (row >= 1)
        return {};
    return MenuFrom({{static_cast<int>(Command::Config), "Config", nullptr},
                     {static_cast<int>(Command::Print), "Print", nullptr},
                     {static_cast<int>(Command::ExpandCols), "Expand Cols", nullptr},
                     {static_cast<int>(Command::FitInScreen), "Fit In Screen", nullptr}});
}
