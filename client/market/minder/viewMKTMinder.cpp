/*
 * Builds the market-watch grid and keeps three things in step: the rows on screen, the list's
 * Symbols element in the settings, and the frame's quote subscriptions. Init sets up columns and
 * rows and starts the refresh timer; Reload, ReloadColumns and ReloadRows save, drop the rows and
 * rebuild them. Rows from the file, the chart or typing pass through SetRowSymbol, which swaps the
 * subscription and looks up the market record. SaveSymbols writes the difference between the grid
 * and m_savedSymbols, the list as last read or written. m_bound tells whether the grid holds the
 * list's rows, and saving is refused while it is false.
 */
#include "client/market/minder/viewMKTMinder.h"

#include "client/managers/grids/ColumnFirstFit.h"
#include "client/market/minder/MinderColumns.h"
#include "client/shell/ScreenLimits.h"
#include "client/shell/frame/CDetachFrame.h"
#include "client/shell/frame/FrameMessages.h"
#include "client/shell/frame/frmTemplet.h"
#include "core/ActionLog.h"
#include "core/ColumnsHelper.h"
#include "core/DBHelper.h"
#include "core/SettingNumber.h"
#include "core/IUserNotify.h"
#include "records/IssueInfo.h"
#include "records/OptInfo.h"
#include "ui/UIResources.h"
#include "ui/grid/CGridCtrlEx.h"
#include "ui/grid/GridColumnAdapter.h"
#include "ui/grid/GridDefs.h"

#include <QTimer>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <tuple>
#include <utility>

namespace {

constexpr int kRefreshMs = 500;
constexpr int kFitMs = 100;

} // namespace

// The grid starts with two rows and two columns, one of each fixed, and is no list yet: m_bound is
// false until Init, so a save before that does nothing. The refresh timer is only prepared here;
// Init starts it.
viewMKTMinder::viewMKTMinder(QWidget* parent)
    : QWidget(parent), m_grid(new CGridCtrlEx(this)), m_columns(std::make_unique<ColumnsHelper>()),
      m_refreshTimer(new QTimer(this)), m_fitTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("viewMKTMinder"));
    m_look = MKTMinderSettings::Read();
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->SetCustomScrollBars(true, GetScrollBarSkin());
    m_grid->Create(rect(), this, kGridId);
    m_grid->SetGridBkColor(m_look.background);
    m_grid->SetColumnCount(2);
    m_grid->SetRowCount(2);
    m_grid->SetFixedColumnCount(1);
    m_grid->SetFixedRowCount(1);
    m_grid->EnableSelection(true);
    m_grid->setFocusPolicy(Qt::StrongFocus);
    connect(m_grid, &CGridCtrl::notification, this, &viewMKTMinder::OnNotification);

    m_refreshTimer->setInterval(kRefreshMs);
    connect(m_refreshTimer, &QTimer::timeout, this, &viewMKTMinder::RefreshAll);
    m_fitTimer->setInterval(kFitMs);
    m_fitTimer->setSingleShot(true);
    connect(m_fitTimer, &QTimer::timeout, this, &viewMKTMinder::OnFitTimer);
    // A save that gives a row this list added another place (another program saved a
    // row at its place first) may come later than this list's own save.
    m_recordMoved = DBHelper::GetInstance().AddRecordMoved([this](const pugi::xml_node& record, const std::string&) {
        // A record is a Symbol element, its parent the Symbols element and the one above that the
        // list. A list without a windowid reads as -1.
        const pugi::xml_node list = record.parent().parent();
        if (std::strcmp(record.parent().name(), "Symbols") == 0 && std::strcmp(list.name(), "MarketWatch") == 0
            && list.attribute("windowid").as_int(-1) == m_list)
            ReloadRowsLater();
    });
}

viewMKTMinder::~viewMKTMinder()
{
    // The listener captures this view, so it goes first: the saves below may themselves report a
    // moved record.
    DBHelper::GetInstance().RemoveRecordMoved(m_recordMoved);
    if (!m_bound)
        return;
    // Both saves read the grid, which still exists here because Qt deletes child widgets only in
    // the base class destructor, after this body.
    SaveColumns();
    SaveSymbols();
    // The frame is going too; whatever it still holds it gives back itself.
    SendFrameMessage(this, FrameMessage::UnsubscribeAll);
}

void viewMKTMinder::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_grid->setGeometry(rect());
}

// --- binding ---

void viewMKTMinder::Init(int list)
{
    // DropRows has to come before DefineColumns: it finds the symbols to unsubscribe through the
    // column layout the rows were made with.
    m_list = list;
    DropRows();
    DefineColumns();
    m_grid->SetImageList(GetUIImageList());
    m_grid->EnableTitleTips(false);
    m_grid->SetFrameFocusCell(false);
    m_grid->SetDoubleBuffering(true);
    SetGridDarkColors(m_grid);
    m_grid->SetEditable(true);
    // DropRows cleared the flag; from here on the grid stands for the list again and may be saved.
    m_bound = true;
    LoadSymbols();
    InsertRowIfEmpty();
    GetActionLog().Write(0, "Market minder has %d rows..", m_grid->GetRowCount());
    ApplyStyle();
    // In the font the style gave the grid.
    if (std::exchange(m_fitPending, false))
        FitColumns();
    m_refreshTimer->start();
    m_grid->Refresh();
}

// The definitions come first and the stored layout is laid over them, so a column the layout does
// not mention still has a definition. The grid is cut to its heading column before the result is
// applied.
void viewMKTMinder::DefineColumns()
{
    m_columns = std::make_unique<ColumnsHelper>();
    DefineMinderColumns(*m_columns);
    const pugi::xml_node element = MinderColumnsElement(m_list);
    m_columns->LoadLayout(element);
    m_grid->SetColumnCount(1);
    GridColumnAdapter adapter(*m_grid);
    m_columns->ApplyToGrid(adapter);
    // Without a stored layout the definitions' widths are only a start: the columns
    // are fitted once the rows are made.
    m_fitPending = !columnfirstfit::HasStoredColumns(element);
}

// Cuts the grid without giving back any subscription, so the rows must have gone through
// ReleaseRows before.
void viewMKTMinder::CutGrid()
{
    m_grid->SetRowCount(1);
    m_grid->SetFixedRowCount(1);
    m_grid->SetColumnCount(1);
}

// The rows go before m_records, because their column-0 cells hold slot numbers into it.
void viewMKTMinder::DropRows()
{
    ReleaseRows();
    m_records.clear();
}

// The symbols are read from the cells, so the requests are given back before the rows are cut.
// Clearing m_bound then keeps a later SaveSymbols from taking the empty grid for a list whose
// symbols were all deleted.
void viewMKTMinder::ReleaseRows()
{
    const int symbolColumn = SymbolColumn();
    for (int row = 1; symbolColumn > 0 && row < m_grid->GetRowCount(); ++row) {
        const QString symbol = SymbolAt(row);
        if (!symbol.isEmpty())
            SendFrameMessage(this, FrameMessage::Unsubscribe, symbol, 0);
    }
    m_grid->SetRowCount(1);
    m_bound = false;
}

void viewMKTMinder::InsertRowIfEmpty()
{
    if (m_grid->GetRowCount() <= 1)
        AppendBlankRow(false);
}

// The limit is on the grid's row count, header included, so the last row a symbol can have is
// RowLimit() - 1.
int viewMKTMinder::RowLimit() const
{
    return MarketWatchRowLimit;
}

int viewMKTMinder::ColumnOf(const char* name) const
{
    return m_columns->GetColumnIndex(name);
}

int viewMKTMinder::SymbolColumn() const
{
    return ColumnOf(MinderColumnName(MinderColumn::Symbol));
}

// Trimmed, so a cell that holds only spaces counts as blank.
QString viewMKTMinder::SymbolAt(int row) const
{
    return m_grid->GetItemTextSafe(row, SymbolColumn()).trimmed();
}

bool viewMKTMinder::IsRefreshing() const
{
    return m_refreshTimer->isActive();
}

// --- symbols in the settings ---

void viewMKTMinder::LoadSymbols()
{
    // Without an element for the list the node is null and has no children: nothing is loaded and
    // the list starts empty.
    const pugi::xml_node symbols = FindMinderElement(m_list).child("Symbols");
    const int symbolColumn = SymbolColumn();
    const int noteColumn = ColumnOf(MinderColumnName(MinderColumn::Note));
    const std::vector<MinderSymbol> stored = StoredSymbols(symbols);
    // Filled with every stored place before any row is shown, so a row that has to move cannot
    // settle on a place that an item further down the file owns.
    std::set<int> taken;
    for (const MinderSymbol& item : stored)
        taken.insert(item.row);
    // Two rows of the file at one place (saved so by an earlier version while another
    // program saved the same list): the later one shows at the next free row.
    std::set<int> shown;
    std::map<int, int> movedFrom; // shown row -> its place in the file
    for (pugi::xml_node item : symbols.children("Symbol")) {
        // A missing or unreadable index becomes -1, which fails the range checks below, so the
        // item is passed over together with its note.
        const int place = StoredWhole(item.attribute("rowindex").value()).value_or(-1);
        const QString symbol = QString::fromUtf8(item.attribute("secsym").as_string());
        int row = place;
        if (row > 0 && row < RowLimit() && !symbol.isEmpty()) {
            if (!shown.insert(row).second) {
                // With items stored at rows 2, 2 and 3, the first shows at 2. The second finds 2
                // shown and 3 taken, so it goes to 4 and movedFrom[4] is 2. The third then shows
                // at 3 as stored.
                do
                    ++row;
                while (row < RowLimit() && taken.count(row) != 0);
                if (row >= RowLimit()) {
                    GetActionLog().Write(1, "Market minder %d: no free row for %s, stored at row %d as another", m_list,
                                         symbol.toUtf8().constData(), place);
                    continue;
                }
                taken.insert(row);
                shown.insert(row);
                movedFrom[row] = place;
            }
            if (m_grid->GetRowCount() <= row + 1) {
                const int oldCount = m_grid->GetRowCount();
                // Leaves one blank row after the symbol to type in: a symbol at row 5 makes 7
                // rows, 0 to 6. At the last permitted row there is no space for it, and the count
                // stops at row + 1, which is the limit.
                m_grid->SetRowCount(row + 2 > RowLimit() ? row + 1 : row + 2);
                for (int added = oldCount; added < m_grid->GetRowCount(); ++added)
                    StyleRow(added);
            }
            SetRowSymbol(row, m_grid->GetItemTextSafe(row, symbolColumn), symbol);
        }
        // Written after SetRowSymbol, which can blank the whole row, note included. An item with a
        // place but no symbol still shows its note if the grid already reaches that row.
        if (row > 0 && row < m_grid->GetRowCount())
            m_grid->SetItemTextSafe(row, noteColumn, QString::fromUtf8(item.attribute("note").as_string()));
    }
    // What the file holds: a row shown away from its place is written at the new one by
    // the next save.
    m_savedSymbols = ListedSymbols();
    for (MinderSymbol& item : m_savedSymbols)
        if (const auto moved = movedFrom.find(item.row); moved != movedFrom.end())
            item.row = moved->second;
}

// Applies the same conditions as LoadSymbols, so SaveSymbols compares the grid only with rows that
// the grid could show.
std::vector<MinderSymbol> viewMKTMinder::StoredSymbols(const pugi::xml_node& symbols) const
{
    std::vector<MinderSymbol> stored;
    for (pugi::xml_node item : symbols.children("Symbol")) {
        const int row = StoredWhole(item.attribute("rowindex").value()).value_or(-1);
        const std::string symbol = item.attribute("secsym").as_string();
        if (row > 0 && row < RowLimit() && !symbol.empty())
            stored.push_back({symbol, row, item.attribute("note").as_string()});
    }
    return stored;
}

// An unbound grid has nothing to reload. DropRows clears m_bound and RebuildRows sets it again, so
// the save has to come before both.
void viewMKTMinder::ReloadRows()
{
    if (!m_bound)
        return;
    // What was typed since the last save goes to the file first.
    SaveSymbols();
    DropRows();
    RebuildRows();
}

// Reads the grid, not the settings, from the top row down. Blank rows are left out, and a note on
// a row without a symbol goes with them.
std::vector<MinderSymbol> viewMKTMinder::ListedSymbols() const
{
    std::vector<MinderSymbol> listed;
    const int noteColumn = ColumnOf(MinderColumnName(MinderColumn::Note));
    for (int row = 1; row < m_grid->GetRowCount(); ++row) {
        const QString symbol = SymbolAt(row);
        if (!symbol.isEmpty())
            listed.push_back({symbol.toStdString(), row, m_grid->GetItemTextSafe(row, noteColumn).toStdString()});
    }
    return listed;
}

// Only this screen's changes are written: the file may hold rows another program of the
// folder saved since this one read it, which the save took in and which stay.
void viewMKTMinder::SaveSymbols()
{
    pugi::xml_node own = FindMinderElement(m_list);
    // An unbound grid is cut to its header and would look like a list with every symbol deleted.
    if (!own || !m_bound)
        return;
    pugi::xml_node symbols = own.child("Symbols");
    if (!symbols)
        symbols = own.append_child("Symbols");
    std::vector<MinderSymbol> listed = ListedSymbols();
    // Three states meet here: the file's element, what this view last knew of it, and what the
    // grid shows now. On false the snapshot stays as it was and nothing is saved.
    if (!WriteMinderSymbolChanges(symbols, m_savedSymbols, listed))
        return;
    m_savedSymbols = std::move(listed);
    DBHelper::GetInstance().Save();
    // The save took in rows another program saved to this list, or gave a row this
    // program added the next free place: the list shows what the file holds.
    std::vector<MinderSymbol> stored = StoredSymbols(symbols);
    std::vector<MinderSymbol> saved = m_savedSymbols;
    // The file's order need not be the grid's, so copies of both lists are put into one order
    // before they are compared.
    const auto byRow = [](const MinderSymbol& a, const MinderSymbol& b) {
        return std::tie(a.row, a.symbol, a.note) < std::tie(b.row, b.symbol, b.note);
    };
    std::sort(stored.begin(), stored.end(), byRow);
    std::sort(saved.begin(), saved.end(), byRow);
    if (stored != saved)
        ReloadRowsLater();
}

// Several requests made before the event loop runs end in one reload.
void viewMKTMinder::ReloadRowsLater()
{
    if (std::exchange(m_reloadPending, true))
        return;
    // With this view as context object, Qt drops the call if the view is destroyed first, as can
    // happen after the save in the destructor.
    QTimer::singleShot(0, this, [this] {
        // The flag is cleared only after the reload. ReloadRows saves first, and a mismatch found
        // by that save would otherwise queue a further reload although this one already rebuilds
        // the rows from the file.
        ReloadRows();
        m_reloadPending = false;
    });
}

void viewMKTMinder::SaveColumns()
{
    if (!m_bound)
        return;
    // A width dragged by the user is known to the grid alone, so the widths are read back into
    // m_columns before the layout is stored.
    GridColumnAdapter adapter(*m_grid);
    m_columns->ReadWidths(adapter);
    if (pugi::xml_node element = MinderColumnsElement(m_list))
        m_columns->SaveLayout(element);
}

// --- the one road of a row's symbol ---

int viewMKTMinder::SubscriptionCount() const
{
    // Climbs the parents to the nearest frame that keeps the count. In a detached window that is
    // the MDI frame behind the twin. A view outside any frame gets 0, so the limit in SetRowSymbol
    // does not apply to it.
    for (QWidget* widget = parentWidget(); widget; widget = widget->parentWidget()) {
        if (auto* frame = dynamic_cast<frmTemplet*>(widget))
            return frame->GetSubscriptionCount();
        if (auto* twin = dynamic_cast<CDetachFrame*>(widget))
            return twin->GetMDIFrame() ? twin->GetMDIFrame()->GetSubscriptionCount() : 0;
    }
    return 0;
}

int viewMKTMinder::SetRowSymbol(int row, const QString& oldSymbol, QString symbol)
{
    if (row < 1 || row >= m_grid->GetRowCount())
        return 0;
    // The caller passes the old text because the cell may already hold the new one, as after an
    // edit.
    const QString old = oldSymbol.trimmed();
    // Given back before the count is read below, so that replacing a symbol does not count the one
    // that leaves.
    if (!old.isEmpty())
        SendFrameMessage(this, FrameMessage::Unsubscribe, old, 0);
    const int limit = MarketWatchSectionCount * RowLimit();
    // A count equal to the limit still lets the symbol in. Past it the symbol is emptied, and the
    // row goes through the clearing branch below.
    if (SubscriptionCount() > limit) {
        ShowMessage(QStringLiteral("You can't watch more than %1 items!").arg(limit).toStdString());
        symbol.clear();
    }
    symbol = symbol.trimmed();
    const int symbolColumn = SymbolColumn();
    if (symbol.isEmpty()) {
        // Starts at 1 to spare the row heading; the note is cleared with the figures.
        for (int col = 1; col < m_grid->GetColumnCount(); ++col)
            m_grid->SetItemTextSafe(row, col, QString());
        if (const int flag = ColumnOf(MinderColumnName(MinderColumn::Flag)); flag > 0)
            m_grid->SetItemImage(row, flag, -1);
        for (MinderColumn changeColumn : {MinderColumn::OpenChangePercent, MinderColumn::OpenChange,
                                          MinderColumn::ChangePercent, MinderColumn::Change}) {
            const int col = ColumnOf(MinderColumnName(changeColumn));
            // The item data of a change cell is the direction StyleRow colours by, so it is reset
            // along with the colour. Otherwise the next restyling would paint the blank cell as up
            // or down again.
            if (col > 0) {
                m_grid->SetItemBkColourSafe(row, col, m_look.background);
                m_grid->SetItemData(row, col, 0);
            }
        }
        CacheRecord(row, {});
    } else {
        symbol = symbol.toUpper();
        // The text must be in the cell before UpdateOption or UpdateStock runs, since they find
        // their rows by comparing it.
        m_grid->SetItemTextSafe(row, symbolColumn, symbol);
        SendFrameMessage(this, FrameMessage::Subscribe, symbol, 0);
        SendFrameMessage(this, FrameMessage::LinkSymbol, symbol, 1);
        RowRecord record;
        // A leading plus marks an option and is cut off for the lookup: +ABC asks for ABC.
        if (symbol.startsWith('+')) {
            record.option = GetOptInfo(symbol.mid(1).toStdString(), 0);
            if (record.option)
                UpdateOption(*record.option);
        } else {
            record.stock = GetIssueInfo(symbol.toStdString(), 1);
            if (record.stock)
                UpdateStock(*record.stock);
        }
        // When no record was found this stores 0 in the row, and RefreshAll looks the symbol up
        // again at each tick.
        CacheRecord(row, record);
    }
    // The symbol and note cells are the ones a user may type in, and the flag is set for the whole
    // row each time. Column 0 stays read-only even if one of the two lookups gave 0.
    for (int col = 0; col < m_grid->GetColumnCount(); ++col) {
        const uint32_t state = m_grid->GetItemState(row, col);
        const bool editable = col > 0 && (col == symbolColumn || col == ColumnOf(MinderColumnName(MinderColumn::Note)));
        m_grid->SetItemState(row, col, editable ? state & ~GVIS_READONLY : state | GVIS_READONLY);
    }
    m_grid->RedrawRow(row);
    return 0;
}

// With focus, the new Symbol cell is scrolled into view and selected, ready for the next entry.
// Loading passes false so that it does not move the user's focus.
void viewMKTMinder::AppendBlankRow(bool focus)
{
    const int row = m_grid->InsertRow(QStringLiteral(" "));
    if (row < 0)
        return;
    StyleRow(row);
    for (int col = 0; col < m_grid->GetColumnCount(); ++col) {
        const bool editable = col > 0 && (col == SymbolColumn() || col == ColumnOf(MinderColumnName(MinderColumn::Note)));
        if (!editable)
            m_grid->SetItemState(row, col, m_grid->GetItemState(row, col) | GVIS_READONLY);
    }
    if (!focus)
        return;
    m_grid->EnsureVisible(row, SymbolColumn());
    m_grid->SetFocusCell(row, SymbolColumn());
    m_grid->SetSelectedRange(row, SymbolColumn(), row, SymbolColumn());
    m_grid->RedrawRow(row);
}

void viewMKTMinder::AddSymbol(const QString& symbol)
{
    const int row = m_grid->GetRowCount() - 1;
    if (row < 1)
        return;
    // Read before the cell is overwritten: SetRowSymbol needs it to give back the request of the
    // symbol being replaced.
    const QString previous = m_grid->GetItemTextSafe(row, SymbolColumn());
    m_grid->SetItemTextSafe(row, SymbolColumn(), symbol);
    SetRowSymbol(row, previous, symbol);
    if (m_grid->GetRowCount() < RowLimit())
        AppendBlankRow(true);
}

// Once the grid has reached RowLimit() no blank row follows, so each further symbol replaces the
// one before it in the last row.
void viewMKTMinder::AddChartSymbols(const std::vector<std::string>& symbols)
{
    for (const std::string& symbol : symbols)
        AddSymbol(QString::fromStdString(symbol));
}

// --- reloads ---

void viewMKTMinder::Reload()
{
    // The save must come before DropRows, which clears m_bound and takes away the rows to be
    // saved.
    SaveSymbols();
    DropRows();
    // The shared look may have changed with another list's Config.
    m_look = MKTMinderSettings::Read();
    DefineColumns();
    // Rebuilt after a Config: a new view, whose columns are fitted again.
    m_fitPending = true;
    RebuildRows();
}

// Keeps the existing definitions and look and takes over only the shared layout. Unlike Reload, it
// fits the columns only when that layout has none stored.
void viewMKTMinder::ReloadColumns()
{
    SaveSymbols();
    DropRows();
    m_columns->LoadLayout(SharedMinderElement());
    m_fitPending = !columnfirstfit::HasStoredColumns(SharedMinderElement());
    RebuildRows();
}

// Expects DropRows to have run, because cutting rows that still hold symbols would leave their
// requests open. The layout is applied before LoadSymbols, which needs the Symbol and Note columns
// in place.
void viewMKTMinder::RebuildRows()
{
    CutGrid();
    GridColumnAdapter adapter(*m_grid);
    m_columns->ApplyToGrid(adapter);
    m_bound = true;
    LoadSymbols();
    InsertRowIfEmpty();
    ApplyStyle();
    if (std::exchange(m_fitPending, false))
        FitColumns();
    m_grid->Refresh();
}
