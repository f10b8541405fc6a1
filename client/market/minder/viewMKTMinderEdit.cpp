// The market-watch list's editing: typed symbols, links by click and key, the context

#include "client/shell/FileDialogs.h"
// menu and its commands, the stock-list files, the Config command and the renaming
// of the list.
#include "client/market/minder/viewMKTMinder.h"

#include "client/market/minder/MinderColumns.h"
#include "client/market/minder/StockListFile.h"
#include "client/shell/CClientApp.h"
#include "client/shell/CMainFrame.h"
#include "client/shell/LangUi.h"
#include "client/shell/MainMenuTable.h"
#include "client/shell/frame/FrameMessages.h"
#include "client/shell/frame/FrameWindow.h"
#include "core/ClientConfig.h"
#include "core/ColumnsHelper.h"
#include "core/DBHelper.h"
#include "core/IUserNotify.h"
#include "platform/chart/ChartStandIn.h"
#include "ui/grid/CGridCtrlEx.h"
#include "ui/grid/GridColumnAdapter.h"
#include "ui/grid/GridColumnWidths.h"
#include "ui/grid/GridDefs.h"

#include <QCursor>
#include <QMenu>
#include <QTimer>

namespace {

constexpr const char* kCannotOpen = "The file name cannot be opened. Please try another one!";

// A separator entry repeats the id of the entry above it, but ShowMenu goes on to the next entry
// before reading that id.
struct MenuItem
{
    viewMKTMinder::Command id;
    const char* text;
    const char* langKey;
};

// Pop-up MKTMinder; a null text is a separator.
constexpr MenuItem kMenu[] = {
    {viewMKTMinder::Command::SortAsc, "Sort Asc", "sort_ascent"},
    {viewMKTMinder::Command::SortDec, "Sort Dec", "sort_descent"},
    {viewMKTMinder::Command::SortDec, nullptr, nullptr},
    {viewMKTMinder::Command::InsertRow, "Insert Row", "insert_row"},
    {viewMKTMinder::Command::DeleteRow, "Delete Row", "delete_row"},
    {viewMKTMinder::Command::DeleteRow, nullptr, nullptr},
    {viewMKTMinder::Command::LoadStocks, "Load Stocks", "load_stocks"},
    {viewMKTMinder::Command::SaveStocks, "Save Stocks", "save_stocks"},
    {viewMKTMinder::Command::SaveStocks, nullptr, nullptr},
    {viewMKTMinder::Command::Config, "Config", "config"},
    {viewMKTMinder::Command::Config, nullptr, nullptr},
    {viewMKTMinder::Command::ExpandCols, "Expand Cols", "expand_cols"},
    {viewMKTMinder::Command::FitInScreen, "Fit In Screen", "fit_in_screen"},
};

QString DefaultChooseFile(QWidget* parent, bool save)
{
    return save ? filedialogs::SaveFileName(parent) : filedialogs::OpenFileName(parent);
}

// The number of rows the selection reaches beyond its first: rows 3 to 5 give 2, a single row
// gives 0. Columns do not count, so several cells of one row still give 0.
int Span(const CCellRange& range)
{
    return range.GetMaxRow() - range.GetMinRow();
}

} // namespace

// --- commands ---

void viewMKTMinder::OnCommand(int id)
{
    // The enum's underlying type is int, so the cast is valid for any id; one that matches no case
    // falls through the switch and does nothing.
    switch (static_cast<Command>(id)) {
    case Command::SortAsc:
        return Sort(true);
    case Command::SortDec:
        return Sort(false);
    case Command::DeleteRow:
        return DeleteRows();
    case Command::InsertRow:
        return InsertRow();
    case Command::LoadStocks:
        return LoadStocks();
    case Command::SaveStocks:
        return SaveStocks();
    case Command::Config:
        return OnConfig();
    case Command::ExpandCols:
        FitColumns();
        m_grid->Refresh();
        return;
    case Command::FitInScreen:
        m_grid->ExpandColumnsToFit(false);
        m_grid->Refresh();
        return;
    case Command::ArmMove:
        return ArmMove();
    case Command::ShowHiddenColumns:
        return ShowHiddenColumns();
    }
}

// --- grid notifications ---

void viewMKTMinder::OnNotification(int code, int row, int col)
{
    switch (code) {
    case LVN_BEGINLABELEDIT:
        // Remembers the symbol from before the edit. When the edit ends the cell already holds the
        // typed text, and OnEndEdit needs the old symbol to unsubscribe it or to put it back.
        // Notes need no such step: ListedSymbols reads them from the grid at the next save.
        if (col == SymbolColumn())
            m_oldSymbol = m_grid->GetItemTextSafe(row, col).trimmed();
        return;
    case LVN_ENDLABELEDIT:
        if (col == SymbolColumn())
            OnEndEdit(row, col);
        return;
    case NM_CLICK:
        return OnLeftClick(row, col);
    case NM_RCLICK:
        return OnRightClick(row, col);
    case NM_KEYDOWN:
        LinkSymbolAt(row, col, Span(m_grid->GetSelectedCellRange()), 1);
        return;
    default:
        return;
    }
}

// By now the grid has put the typed text into the cell. A refused entry is undone there without
// touching the subscription; an accepted one goes through SetRowSymbol.
void viewMKTMinder::OnEndEdit(int row, int col)
{
    const QString typed = m_grid->GetItemTextSafe(row, col).trimmed();
    const std::optional<std::string> entry = MinderSymbolEntry(typed.toStdString());
    if (!entry) {
        ShowMessage(IsMinderSymbolText(typed.toStdString())
                        ? "The symbol is over 10 characters! Please reenter it."
                        : "The symbol holds a character a symbol cannot have (a comma or a control character)! "
                          "Please reenter it.");
        // The row keeps its symbol, which stays subscribed.
        m_grid->SetItemTextSafe(row, col, m_oldSymbol);
        m_grid->RedrawCell(row, col);
        return;
    }
    SetRowSymbol(row, m_oldSymbol, QString::fromStdString(*entry));
    m_oldSymbol.clear();
    // Only filling the last row adds a new blank one. The cell is read again because SetRowSymbol
    // may have blanked it on reaching the subscription limit, and then the row is still free.
    if (row == m_grid->GetRowCount() - 1 && m_grid->GetRowCount() < RowLimit() && !SymbolAt(row).isEmpty())
        AppendBlankRow(true);
}

// Returns 1 for a single-row click on a Symbol cell even when the cell is blank and no link is
// sent: the click counts as handled. A selection over several rows, the header row or another
// column gives 0, and the caller goes on with its own action.
int viewMKTMinder::LinkSymbolAt(int row, int col, int span, int param)
{
    if (span >= 1 || row < 1 || col != SymbolColumn())
        return 0;
    const QString symbol = SymbolAt(row);
    if (!symbol.isEmpty())
        SendFrameMessage(this, FrameMessage::LinkSymbol, symbol, param);
    return 1;
}

// An armed move lasts for one click. A click on a Symbol cell links instead of moving, and the
// mode is reset in either case.
void viewMKTMinder::OnLeftClick(int row, int col)
{
    const bool linked = LinkSymbolAt(row, col, Span(m_grid->GetSelectedCellRange()), 1);
    if (!linked && m_moveMode != 0)
        MoveStep(row, col);
    m_moveMode = 0;
}

void viewMKTMinder::OnRightClick(int row, int col)
{
    const int span = Span(m_grid->GetSelectedCellRange());
    // In click mode 0 a right click on a Symbol cell links its symbol, with 0 as parameter where a
    // left click passes 1, and opens neither menu nor dialog.
    if (GetClientConfig().mouseClickMode == 0 && LinkSymbolAt(row, col, span, 0))
        return;
    // The menu belongs to a selection of several rows, the header row and the heading column; a
    // right click on another single cell opens the configuration.
    if (span >= 1 || col <= 0 || row <= 0)
        ShowMenu(col);
    else
        OnConfig();
}

void viewMKTMinder::ShowMenu(int col)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("MKTMinder"));
    for (const MenuItem& item : kMenu) {
        if (!item.text) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(QString::fromLatin1(item.text));
        action->setProperty(kCommandIdProperty, static_cast<int>(item.id));
        SetMenuLangText(&menu, static_cast<int>(item.id), item.langKey);
        // The heading column holds no values to sort by.
        if (col == 0 && (item.id == Command::SortAsc || item.id == Command::SortDec))
            action->setEnabled(false);
    }
    // The choice is only noted while the menu is open and is carried out once it has closed, so a
    // command that opens a dialog or rebuilds the rows does not run inside the menu's event loop.
    // A substitute runMenu reports its choice through the same signal.
    QAction* chosen = nullptr;
    connect(&menu, &QMenu::triggered, this, [&chosen](QAction* action) { chosen = action; });
    if (runMenu)
        runMenu(menu, QCursor::pos());
    else
        menu.exec(QCursor::pos());
    if (chosen)
        OnCommand(chosen->property(kCommandIdProperty).toInt());
}

// --- rows ---

void viewMKTMinder::Sort(bool ascending)
{
    const CCellRange range = m_grid->GetSelectedCellRange();
    const int first = range.GetMinRow();
    int last = range.GetMaxRow();
    const int col = range.GetMinCol();
    // One row alone cannot be sorted, so at least two must be selected.
    if (last - first <= 0) {
        ShowMessage("Please select multiple rows for sorting");
        return;
    }
    // Cells that are empty in the sort column are cut off the end of the range, so they stay below
    // the sorted rows. With rows 2 to 6 selected and 5 and 6 empty, rows 2 to 4 are sorted.
    while (last >= 1 && m_grid->GetItemTextSafe(last, col).isEmpty())
        --last;
    // A range that begins at the header row is left unsorted, as is one in which every cell was
    // empty.
    if (first > 0 && last > 0) {
        const bool byText = col == SymbolColumn() || col == ColumnOf(MinderColumnName(MinderColumn::Volume)) ||
                            col == ColumnOf(MinderColumnName(MinderColumn::Note));
        if (byText)
            m_grid->SortTextItemsInRange(col, ascending, first, last);
        else
            m_grid->SortNumericItemsInRange(col, ascending, first, last);
        m_grid->ResetSelectedRange();
        m_grid->EnableSelection(true);
        m_grid->Refresh();
    }
    // The row number is part of what is stored for a symbol, so a new order has to be saved. The
    // symbols themselves are the same ones, and no subscription changes.
    SaveSymbols();
}

void viewMKTMinder::InsertRow()
{
    const CCellRange range = m_grid->GetSelectedCellRange();
    // The new row goes in at the top row of the selection. Without a selection that starts below
    // the header, -1 is passed as the position.
    const bool selected = range.GetMaxRow() >= range.GetMinRow() && range.GetMinRow() >= 1;
    const int row = m_grid->InsertRow(QString(), selected ? range.GetMinRow() : -1);
    if (row >= 0)
        StyleRow(row);
    m_grid->Refresh();
    // Rows below the inserted one have moved down by one, and their stored places with them.
    SaveSymbols();
}

void viewMKTMinder::DeleteRows()
{
    const CCellRange range = m_grid->GetSelectedCellRange();
    if (range.GetMaxRow() < range.GetMinRow() || range.GetMinRow() < 1) {
        ShowMessage("Please select rows first!");
        return;
    }
    const int first = range.GetMinRow();
    // Deleting a row moves the next one up, so the same index is deleted each time: for rows 3 to
    // 5, row 3 goes three times. The second condition stops the loop should the selection reach
    // beyond the grid.
    for (int count = range.GetMaxRow() - first + 1; count > 0 && first < m_grid->GetRowCount(); --count) {
        const QString symbol = SymbolAt(first);
        if (!symbol.isEmpty())
            SendFrameMessage(this, FrameMessage::Unsubscribe, symbol, 0);
        // Comes after the symbol was read and unsubscribed, since the text is gone with the row.
        m_grid->DeleteRow(first);
    }
    m_grid->ResetSelectedRange();
    m_grid->Refresh();
    SaveSymbols();
}

// --- stock-list files ---

void viewMKTMinder::LoadStocks()
{
    const QString path = chooseFile ? chooseFile(false) : DefaultChooseFile(this, false);
    if (path.isEmpty())
        return;
    // No value means the file could not be read; an empty list is a valid result and leaves the
    // rows unchanged.
    const std::optional<std::vector<std::string>> lines = ReadStockList(path.toStdString());
    if (!lines) {
        ShowMessage(kCannotOpen);
        return;
    }
    int row = 1;
    for (const std::string& line : *lines) {
        if (row >= RowLimit())
            break;
        const std::optional<std::string> entry = MinderSymbolEntry(line);
        if (entry) {
            if (row >= m_grid->GetRowCount()) {
                const int oldCount = m_grid->GetRowCount();
                m_grid->SetRowCount(row + 1);
                for (int added = oldCount; added <= row; ++added) {
                    m_grid->SetItemTextSafe(added, 0, QStringLiteral(" "));
                    StyleRow(added);
                }
            }
            // The symbol now in the row is handed over so that its request is given back before
            // the new one is taken.
            SetRowSymbol(row, m_grid->GetItemTextSafe(row, SymbolColumn()), QString::fromStdString(*entry));
        }
        ++row;
    }
    SaveSymbols();
}

void viewMKTMinder::SaveStocks()
{
    const QString path = chooseFile ? chooseFile(true) : DefaultChooseFile(this, true);
    if (path.isEmpty())
        return;
    // A blank row between symbols goes out as an empty line, which keeps line numbers equal to row
    // numbers, as LoadStocks counts them.
    std::vector<std::string> lines;
    for (int row = 1; row < m_grid->GetRowCount(); ++row)
        lines.push_back(SymbolAt(row).toStdString());
    // The blank rows after the last symbol are only room to type in.
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    if (!WriteStockList(path.toStdString(), lines))
        ShowMessage(kCannotOpen);
}

// --- Config, column widths and the list's name ---

QString viewMKTMinder::FrameText() const
{
    // The nearest enclosing frame window gives the name; a view outside any frame gets an empty
    // text.
    for (QWidget* widget = parentWidget(); widget; widget = widget->parentWidget())
        if (auto* frame = dynamic_cast<FrameWindow*>(widget))
            return frame->WindowText();
    return {};
}

void viewMKTMinder::OnConfig()
{
    // The dialog edits m_columns in place, and a refresh tick finds its columns through the same
    // object, so ticks are held back until the dialog is done.
    m_refreshTimer->stop();
    // Saved before the dialog, because after OK the rows are dropped and read again from the
    // settings.
    SaveSymbols();
    MinderConfigRequest request{m_columns.get(), m_look, FrameText(), m_list, this};
    // The look is a copy in the request and is taken over only on OK. When no dialog is installed
    // this counts as a cancel.
    if (runConfig && runConfig(request)) {
        m_look = request.look;
        m_columns->SaveLayout(SharedMinderElement());
        // The rebuilt columns are a new view, fitted again.
        m_fitPending = true;
        DropRows();
        RebuildRows();
        // The new name goes to the frame first. RenameList, run by the fit timer, reads it back
        // from the frame's window text.
        SendFrameMessage(this, FrameMessage::Caption, request.name);
        if (DBHelper::GetInstance().GetInt("MarketWatchs", "ConfigDif") == 0 && theApp.MainFrame())
            theApp.MainFrame()->OnCommand(33349);
        m_fitTimer->start();
    }
    m_grid->setFocus();
    // Started again after OK and cancel alike.
    m_refreshTimer->start();
}

// Finishes a Config shortly after the rows were rebuilt. The fit comes before SaveColumns, which
// stores the widths it finds in the grid.
void viewMKTMinder::OnFitTimer()
{
    m_fitTimer->stop();
    FitColumns();
    m_grid->Refresh();
    SaveColumns();
    RenameList();
}

// The cells shown now set the first width. The sample text in a column's definition then serves as
// a lower bound, so a column fitted while its cells are blank still has room for its figures.
// Definitions without a sample and hidden columns are passed over.
void viewMKTMinder::FitColumns()
{
    m_grid->AutoSizeAllColumns();
    for (const MinderColumnDef& def : kMinderColumns)
        if (const int col = def.widest ? ColumnOf(def.name) : -1; col > 0)
            WidenColumnToText(*m_grid, col, QString::fromLatin1(def.widest));
}

void viewMKTMinder::RenameList()
{
    pugi::xml_node own = FindMinderElement(m_list);
    // Without an element in the settings there is nowhere to keep the name, and neither the menu
    // nor the chart library is told.
    if (!own)
        return;
    const std::string name = FrameText().toStdString();
    (own.attribute("name") ? own.attribute("name") : own.append_attribute("name")).set_value(name.c_str());
    theApp.RenameMarketWatchItem(m_list);
    // Points into the local name, so the array is good only until this method returns.
    const char* names[] = {name.c_str()};
    ChartStandIn::GetInstance().Chart_LoadWatchList(names, 0, m_list);
}

void viewMKTMinder::ShowHiddenColumns()
{
    for (int col = 0; col < m_grid->GetColumnCount(); ++col) {
        // Only a negative width counts as hidden here. Such a column first gets a positive width
        // and is then sized by its title and cells.
        if (m_grid->GetColumnWidth(col) >= 0)
            continue;
        m_grid->SetColumnWidth(col, 10);
        m_grid->AutoSizeColumn(col, GVS_BOTH);
    }
    m_grid->Refresh();
}
