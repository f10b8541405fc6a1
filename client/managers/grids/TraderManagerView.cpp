/*
 * Runs the grid behind the manager screens: derived classes supply settings, columns and rows, and
 * Traits switches the shared behaviour. OnInitialUpdate creates m_grid and has to come first;
 * without a grid many methods just return. Fill may hand its ids to StartBatchedFill, which runs
 * one batch at once and the others on a timer. m_rows finds a row by the id kept in one column's
 * item data, so the keyed insert and delete helpers tell it of each change. m_autoSizePending lets
 * the columns be fitted once, and loaded widths cancel that.
 */
#include "client/managers/grids/TraderManagerView.h"

#include "client/shell/frame/FrameMessages.h"
#include "core/ClientConfig.h"
#include "core/Globalization.h"
#include "core/text/strfuncs.h"
#include "records/itemAcctLink.h"
#include "records/itemTrader.h"
#include "ui/GdiQt.h"
#include "ui/UIResources.h"
#include "ui/grid/CGridCtrlEx.h"
#include "ui/grid/GridColumnWidths.h"
#include "ui/grid/GridDefs.h"
#include "ui/grid/GridHeaderFont.h"
#include "ui/grid/GridLangText.h"
#include "ui/grid/UsefulListSize.h"

#include <QCursor>
#include <QMenu>

#include <algorithm>

namespace {

constexpr const char* kCapMarker = "  (>= %d)";

} // namespace

TraderManagerView::TraderManagerView(const Traits& traits, QWidget* parent) : QWidget(parent), m_traits(traits)
{
    // Only the grid is seen: no edges of the view's own.
    setContentsMargins(0, 0, 0, 0);
}

TraderManagerView::~TraderManagerView()
{
    // The timers are set for this object, so they have to end before it is gone or a tick could
    // reach a destroyed view.
    ControlTimers().KillTimer(*this, kFillTimer);
    ControlTimers().KillTimer(*this, kPeriodicTimer);
}

CGridCtrlEx* TraderManagerView::GridEx() const
{
    return m_traits.extendedGrid ? static_cast<CGridCtrlEx*>(m_grid) : nullptr;
}

void TraderManagerView::OnInitialUpdate()
{
    if (m_grid)
        return;
    // Settings come first because Background() and FontText() below may answer from them.
    LoadSettings();
    CGridCtrl* grid = m_traits.extendedGrid ? new CGridCtrlEx(this) : new CGridCtrl(0, 0, 0, 0, this);
    grid->setObjectName(QStringLiteral("ManagerGrid"));
    grid->SetCustomScrollBars(true, GetScrollBarSkin());
    grid->Create(rect(), this, kGridId);
    m_grid = grid;
    grid->SetGridBkColor(Background());
    grid->SetRowCount(1);
    grid->SetFixedRowCount(1);
    m_panel = CreatePanel();
    SetUpColumns(*grid);
    grid->SetEditable(false);
    grid->EnableTitleTips(false);
    grid->SetFrameFocusCell(false);
    grid->EnableSelection(true);
    if (m_traits.trackFocusOff) {
        grid->SetDoubleBuffering(true);
        grid->SetTrackFocusCell(false);
    }
    if (!m_traits.plainHeader)
        SetGridDarkColors(grid);
    connect(grid, &CGridCtrl::notification, this, [this](int code, int row, int col) {
        // The menu is modal, so for a right click the chosen command has already run when the
        // screen's own hook gets the notification.
        if (code == NM_RCLICK)
            ShowContextMenu(row);
        OnGridNotification(code, row, col);
    });
    // The font first: the fill fits the columns to texts in it.
    ApplyFont();
    if (m_traits.fillAtOpening)
        Fill();
    ApplyColours();
    LayOut();
    grid->Refresh();
    if (m_traits.periodMs > 0)
        ControlTimers().SetTimer(*this, kPeriodicTimer, m_traits.periodMs);
    OnSetUp();
}

bool TraderManagerView::ApplyFont()
{
    // False means the grid keeps the font it has: there is no grid yet, the screen takes its font
    // in English only, or the text does not parse.
    if (!m_grid)
        return false;
    if (m_traits.fontOnlyInEnglish && !IsEnglishUI())
        return false;
    LogFont logFont;
    if (!ParseFontText(logFont, FontText()))
        return false;
    m_grid->setFont(ToQFont(logFont));
    return true;
}

void TraderManagerView::EmphasiseHeaders(int first, int last)
{
    if (m_grid)
        SetGridHeaderFont(*m_grid, first, last, true);
}

int TraderManagerView::SaveLayoutPart(uint8_t* at, int capacity) const
{
    std::vector<int32_t> widths;
    if (m_grid)
        for (int col = 0; col < m_grid->GetColumnCount(); ++col)
            widths.push_back(m_grid->GetColumnWidth(col));
    return managergridlayout::Write(widths, at, capacity);
}

int TraderManagerView::LoadLayoutPart(const uint8_t* at, int length)
{
    std::vector<int32_t> widths;
    const int used = managergridlayout::Read(at, length, m_traits.negativeWidth, widths, m_traits.partialWidths);
    // The bytes read are returned even without a grid, so the caller can go on to the parts behind
    // the widths; on 0 the frame's LoadLayout stops after the rectangle.
    if (used == 0 || !m_grid)
        return used;
    for (size_t col = 0; col < widths.size(); ++col) {
        // With this trait, 12 stored widths for a grid of 10 columns apply the first 10.
        if (m_traits.skipExtraWidths && static_cast<int>(col) >= m_grid->GetColumnCount())
            break;
        m_grid->SetColumnWidth(static_cast<int>(col), widths[col]);
    }
    // Loaded widths win: a fit still pending would overwrite them when the first row arrives.
    m_autoSizePending = false;
    m_grid->Refresh();
    return used;
}

bool TraderManagerView::OnCommand(int id)
{
    switch (static_cast<Command>(id)) {
    case Command::Config:
        OnConfig();
        return true;
    case Command::Print:
        if (m_grid) {
            // Rows still waiting in a batched fill have to be in the grid before it prints.
            CompleteRows();
            m_grid->Print();
        }
        return true;
    case Command::SortAsc:
    case Command::SortDesc:
        if (!m_traits.sortCommands)
            return false;
        Sort(static_cast<Command>(id) == Command::SortAsc);
        return true;
    case Command::ExpandCols:
    case Command::FitInScreen:
        if (!m_traits.fitCommands || !m_grid)
            return false;
        m_grid->SizeColumns(static_cast<Command>(id) == Command::ExpandCols ? CGridCtrl::ColumnSizing::Expand
                                                                            : CGridCtrl::ColumnSizing::Fit);
        return true;
    }
    return false;
}

void TraderManagerView::OnReattach()
{
    Refill();
}

void TraderManagerView::Refill()
{
    // The old fill ends first, since a later tick of it would add rows to the emptied grid.
    StopFill();
    ClearRows();
    Fill();
}

std::vector<TraderManagerView::MenuItem> TraderManagerView::ContextMenu(int) const
{
    return {};
}

void TraderManagerView::OnGridNotification(int, int, int) {}

void TraderManagerView::ShowContextMenu(int row)
{
    const std::vector<MenuItem> items = ContextMenu(row);
    if (items.empty())
        return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("ManagerPopup"));
    for (const MenuItem& item : items) {
        if (item.id == 0) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(item.text);
        action->setData(item.id);
        action->setEnabled(item.enabled);
        if (item.checked) {
            action->setCheckable(true);
            action->setChecked(true);
        }
    }
    // A dismissed menu gives null and runs no command; otherwise the id stored with setData goes
    // to OnCommand.
    if (QAction* chosen = menu.exec(QCursor::pos()))
        OnCommand(chosen->data().toInt());
}

std::vector<TraderManagerView::MenuItem> TraderManagerView::MenuFrom(const std::vector<MenuEntry>& entries)
{
    std::vector<MenuItem> items;
    items.reserve(entries.size());
    for (const MenuEntry& entry : entries) {
        MenuItem item;
        // An entry without text becomes a separator whatever its id, because ShowContextMenu takes
        // id 0 for one.
        item.id = entry.text ? entry.id : 0;
        if (entry.text) {
            std::string text = entry.text;
            if (entry.langKey)
                CopyLangText(text, entry.langKey);
            item.text = QString::fromStdString(text);
        }
        items.push_back(std::move(item));
    }
    return items;
}

void TraderManagerView::RemoveItems(std::vector<MenuItem>& items, std::initializer_list<int> ids)
{
    std::erase_if(items, [ids](const MenuItem& item) {
        return item.id != 0 && std::find(ids.begin(), ids.end(), item.id) != ids.end();
    });
}

void TraderManagerView::GreyItems(std::vector<MenuItem>& items, std::initializer_list<int> ids)
{
    for (MenuItem& item : items)
        if (std::find(ids.begin(), ids.end(), item.id) != ids.end())
            item.enabled = false;
}

// Works through a sorted snapshot of the ids, so records added later are not part of this fill. A
// fill under way is dropped, and the first batch runs before this returns.
void TraderManagerView::StartBatchedFill(std::vector<uint32_t> ids, std::function<void(uint32_t)> pass)
{
    StopFill();
    std::sort(ids.begin(), ids.end());
    // The header counts towards kRowLimit, so kRowLimit - 1 ids fit. With a limit of 100 and 250
    // ids, the lowest 151 go and the highest 99 stay.
    if (m_traits.rowCap && ids.size() >= static_cast<size_t>(kRowLimit))
        ids.erase(ids.begin(), ids.end() - (kRowLimit - 1)); // the rows the cap keeps
    m_fillIds = std::move(ids);
    m_fillPass = std::move(pass);
    RunFillBatch();
    // The columns fit once, to the first batch the screen shows.
    FitColumnsIfPending();
    if (IsFilling())
        ControlTimers().SetTimer(*this, kFillTimer, kFillPeriodMs);
}

void TraderManagerView::StopFill()
{
    ControlTimers().KillTimer(*this, kFillTimer);
    m_fillIds.clear();
    m_fillNext = 0;
    m_fillPass = nullptr;
}

void TraderManagerView::RunFillBatch()
{
    // The last batch may be short: 250 ids in batches of 100 end at 100, 200 and 250.
    const size_t end = std::min(m_fillIds.size(), m_fillNext + kFillBatch);
    // The pass may restart or stop the fill (a Config from inside a row update): the
    // batch ends as soon as the snapshot is not this one any more.
    const std::vector<uint32_t>* running = &m_fillIds;
    while (m_fillNext < end && running == &m_fillIds && m_fillPass) {
        const uint32_t id = m_fillIds[m_fillNext++];
        m_fillPass(id);
    }
    if (m_fillNext >= m_fillIds.size()) {
        m_fillIds.clear();
        m_fillNext = 0;
        m_fillPass = nullptr;
    }
}

void TraderManagerView::OnTimer(int id)
{
    if (id == kFillTimer) {
        if (IsFilling())
            RunFillBatch();
        if (!IsFilling())
            ControlTimers().KillTimer(*this, kFillTimer);
        return;
    }
    if (id == kPeriodicTimer)
        OnPeriodic();
}

void TraderManagerView::OnPeriodic()
{
    if (m_traits.rowCap)
        UpdateCaptionMarker();
}

int TraderManagerView::FindRow(int col, uint32_t key) const
{
    if (!m_grid)
        return -1;
    // The index covers one column at a time. A lookup in another column replaces it with a new
    // one, so alternating between two columns starts over each time.
    if (col != m_keyColumn) {
        m_rows = RowsByData(col);
        m_keyColumn = col;
    }
    return m_rows.Row(*m_grid, key);
}

int TraderManagerView::InsertTopRow(const QString& heading)
{
    if (!m_grid)
        return -1;
    // With the header alone, appending already puts the row at 1; otherwise position 1 pushes the
    // other rows down.
    return m_grid->GetRowCount() <= 1 ? m_grid->InsertRow(heading) : m_grid->InsertRow(heading, 1);
}

int TraderManagerView::InsertTopRow(const QString& heading, int col, uint32_t key)
{
    return KeyNewRow(InsertTopRow(heading), col, key);
}

int TraderManagerView::AppendRow(const QString& heading, int col, uint32_t key)
{
    return KeyNewRow(m_grid ? m_grid->InsertRow(heading) : -1, col, key);
}

int TraderManagerView::KeyNewRow(int row, int col, uint32_t key)
{
    // A failed insert (-1) is handed back as it is, before anything is written to the grid or the
    // index.
    if (row < 0)
        return row;
    // The key is cast to signed, so id 4294967295 goes in as -1; code that reads it has to cast
    // back to uint32_t.
    m_grid->SetItemData(row, col, static_cast<int32_t>(key));
    if (col == m_keyColumn)
        m_rows.Inserted(*m_grid, key, row);
    return row;
}

void TraderManagerView::DeleteFoundRow(int row)
{
    if (!m_grid)
        return;
    // The key is read before the delete, as afterwards this number belongs to the row that was
    // below.
    const uint32_t key = m_rows.KeyAt(*m_grid, row);
    m_grid->DeleteRow(row);
    m_rows.Deleted(*m_grid, row, key);
}

void TraderManagerView::FoundRowDataWritten()
{
    if (m_grid)
        m_rows.Rewritten(*m_grid);
}

void TraderManagerView::CapRows()
{
    if (!m_grid)
        return;
    // Working from the bottom, each deletion takes the last row and no other row moves. With a
    // limit of 100 and 102 rows, rows 101 and 100 go, and 0 to 99 stay.
    for (int row = m_grid->GetRowCount() - 1; row >= kRowLimit; --row) {
        const uint32_t key = m_rows.KeyAt(*m_grid, row);
        m_grid->DeleteRow(row);
        m_rows.DeletedLast(*m_grid, key);
    }
    UpdateCaptionMarker();
}

void TraderManagerView::UpdateCaptionMarker()
{
    if (!m_grid || m_grid->GetRowCount() < kRowLimit)
        return;
    const QString marker = QString::asprintf(kCapMarker, kRowLimit);
    const QString text = windowTitle();
    // CapRows and the periodic timer both come here again and again, so a title that has the
    // marker must not get a second one.
    if (!text.contains(marker))
        setWindowTitle(text + marker);
}

void TraderManagerView::ShowRowChange(int row, bool inserted)
{
    if (!m_grid)
        return;
    // A batched fill fits after its first batch, not at its first row.
    if (!IsFilling() && FitColumnsIfPending())
        return;
    if (!inserted)
        m_grid->RedrawRow(row);
}

bool TraderManagerView::FitColumnsIfPending()
{
    // Without a row below the fixed ones the fit stays pending, so it is not spent on an empty
    // grid.
    if (!m_autoSizePending || !m_grid || m_grid->GetRowCount() <= m_grid->GetFixedRowCount())
        return false;
    m_grid->AutoSizeColumns();
    WidenToWidestTexts();
    m_grid->Refresh();
    m_autoSizePending = false;
    return true;
}

void TraderManagerView::WidenToWidestTexts()
{
    for (int col = 0; col < m_grid->GetColumnCount(); ++col)
        if (const char* widest = WidestText(col))
            WidenColumnToText(*m_grid, col, QString::fromLatin1(widest));
}

void TraderManagerView::WidenColumnsToFirstFill(int rows)
{
    if (!m_autoSizePending || !m_grid || m_grid->GetRowCount() <= m_grid->GetFixedRowCount())
        return;
    // Row numbers include the header. With one fixed row and `rows` 20, a grid of 100 rows is
    // measured from 0 to 20, and a grid of 8 rows from 0 to 7.
    m_grid->WidenColumnsToRows(0, std::min(m_grid->GetRowCount() - 1, m_grid->GetFixedRowCount() - 1 + rows));
    WidenToWidestTexts();
    m_autoSizePending = false;
}

void TraderManagerView::WidenColumnsToGrid(CGridCtrl& grid)
{
    int total = 0;
    for (int col = 0; col < grid.GetColumnCount(); ++col)
        total += grid.GetColumnWidth(col);
    if (total < grid.viewport()->width())
        grid.ExpandColumnsToFit();
}

void TraderManagerView::ClearRows()
{
    if (m_grid) {
        m_grid->SetRowCount(1);
        m_grid->Refresh();
    }
}

void TraderManagerView::ColourRow(int row, COLORREF text, COLORREF back)
{
    if (!m_grid)
        return;
    for (int col = 0; col < m_grid->GetColumnCount(); ++col) {
        m_grid->SetItemFgColour(row, col, text);
        m_grid->SetItemBkColour(row, col, back);
    }
}

void TraderManagerView::SetColumns(CGridCtrl& grid, int count)
{
    grid.SetColumnCount(count);
}

void TraderManagerView::SetHeader(CGridCtrl& grid, int col, const char* title, const char* langKey)
{
    grid.SetItemText(0, col, QString::fromLatin1(title));
    if (langKey)
        SetGridLangText(&grid, 0, col, langKey);
}

void TraderManagerView::Sort(bool ascending)
{
    if (!m_grid)
        return;
    // Just the selected rows are sorted, by the leftmost selected column. A selection that reaches
    // the header, row 0, sorts nothing, so the header stays on top.
    const CCellRange range = m_grid->GetSelectedCellRange();
    // Nothing selected: nothing to sort by.
    if (range.GetMinRow() < 1 || range.GetMinCol() < 0)
        return;
    m_grid->SortTextItemsInRange(range.GetMinCol(), ascending, range.GetMinRow(), range.GetMaxRow());
    // Descending keeps the selection, so the same rows can be sorted again; after ascending a new
    // selection is needed.
    if (ascending)
        m_grid->ResetSelectedRange();
    m_grid->Refresh();
}

void TraderManagerView::ClearSelection()
{
    if (!m_grid)
        return;
    m_grid->ResetSelectedRange();
    m_grid->SetFocusCell(-1, -1);
}

void TraderManagerView::LinkSymbol(const QString& symbol)
{
    SendFrameMessage(this, FrameMessage::LinkSymbol, symbol);
}

void TraderManagerView::LinkAccount(uint32_t accountId)
{
    SendFrameMessage(this, FrameMessage::LinkAccount, {}, accountId);
}

bool TraderManagerView::IsVisibleRecord(uint32_t accid, uint32_t entrid)
{
    // Either test is enough: a link between the current trader and the account, or entrid equal to
    // the trader's own id, which needs no link.
    return FindAcctLink(CurrentTrader.id, accid) != nullptr || entrid == CurrentTrader.id;
}

std::vector<uint32_t> TraderManagerView::LinkedAccounts()
{
    std::vector<uint32_t> accounts;
    // Links with flags 0 are left out. Links of this trader to accounts 9, 4 and 7, with flags 0
    // on 7, give {4, 9}.
    for (const itemAcctLink* link : GetAllAcctLinks())
        if (link->traderId == CurrentTrader.id && link->flags != 0)
            accounts.push_back(link->accountId);
    std::sort(accounts.begin(), accounts.end());
    return accounts;
}

bool TraderManagerView::IsLinkClick(int code)
{
    // Mode 1 links on the left click; every other value links on the right click, which also opens
    // the context menu where the screen has one.
    return GetClientConfig().mouseClickMode == 1 ? code == NM_CLICK : code == NM_RCLICK;
}

void TraderManagerView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayOut();
}

void TraderManagerView::LayOut()
{
    if (!m_grid)
        return;
    if (!m_panel) {
        m_grid->setGeometry(rect());
        return;
    }
    // The grid grows with the view; the panel keeps its width at the right edge.
    const int panelWidth = std::min(m_panel->sizeHint().width(), width());
    // In a view 800 wide, a panel asking for 200 starts at 600 and the grid gets the 600 before
    // it. In a view 150 wide the panel takes all of it and the grid gets width 0.
    m_panel->setGeometry(width() - panelWidth, 0, panelWidth, height());
    m_grid->setGeometry(0, 0, width() - panelWidth, height());
}

QSize TraderManagerView::minimumSizeHint() const
{
    // The panel at the width it keeps, and a useful list beside it.
    const QSize list = m_grid ? UsefulListSize(m_grid->fontMetrics()) : QSize(0, 0);
    if (!m_panel)
        return list;
    // Panel and list stand side by side, so their widths add up while the taller one sets the
    // height.
    return {m_panel->sizeHint().width() + list.width(), std::max(m_panel->minimumSizeHint().height(), list.height())};
}

void TraderManagerView::paintEvent(QPaintEvent*)
{
    // The grid covers the view.
}
