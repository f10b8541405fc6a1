/*
 * Sets up the trade manager's five grids, keeps one of them on show, and turns menu choices,
 * clicks and cell edits into commands. OnInitialUpdate has to run first: it loads the settings,
 * makes the grids and then sets m_setUp, which lets tab changes and restyling through. From then
 * on m_currentTab decides which grid sorting and printing work on. Right clicks arrive at
 * OnGridNotification, which builds the pop-up from ContextMenu and hands the chosen id to
 * OnCommand. Order changes come through the listener made in the constructor and are dropped while
 * m_receiving is off.
 */
#include "client/managers/trade/ViewOrders.h"

#include "client/managers/trade/OrderTabColumns.h"
#include "client/shell/CClientApp.h"
#include "client/shell/CMainFrame.h"
#include "client/shell/HotkeyKeyEvents.h"
#include "client/shell/frame/FrameMessages.h"
#include "core/Globalization.h"
#include "core/IUserNotify.h"
#include "core/text/strfuncs.h"
#include "records/itemOrder.h"
#include "ui/GdiQt.h"
#include "ui/grid/CGridCtrlEx.h"
#include "ui/grid/GridDefs.h"
#include "ui/grid/GridLangText.h"
#include "ui/sheet/CFolderTabCtrl.h"
#include "ui/sheet/CSheetFrame.h"

#include <QCursor>
#include <QMenu>
#include <QScrollBar>

#include <algorithm>

namespace {

// The grids in the order the set-up makes them.
constexpr struct
{
    // Index into m_grids. Each tab has to appear here once, because the set-up later uses all five
    // grids without a null test.
    int tab;
    int id;
    const char* name;
} kGridOrder[] = {
    {ViewOrders::kTicketsTab, ViewOrders::kTicketsGridId, "TicketsGrid"},
    {ViewOrders::kOrdersTab, ViewOrders::kOrdersGridId, "OrdersGrid"},
    {ViewOrders::kTradesTab, ViewOrders::kTradesGridId, "TradesGrid"},
    {ViewOrders::kLogTab, ViewOrders::kLogGridId, "LogGrid"},
    {ViewOrders::kSymbolsTab, ViewOrders::kSymbolsGridId, "SymbolsGrid"},
};

// Pop-up 0 of menu 210, in order (id 0: separator).
constexpr struct
{
    ViewOrders::Command id;
    const char* text;
    // Null keeps the English text.
    const char* langKey;
} kPopup[] = {
    {ViewOrders::Command::Cancel, "Cancel", "cancel"},
    {ViewOrders::Command::CancelAll, "CancelAll", "cancel_all"},
    {ViewOrders::Command::CancelSymbol, "Cancel Secsym", "cancel_symbol"},
    {ViewOrders::Command::CancelReplace, "Cancel/Replace Order", nullptr},
    {ViewOrders::Command::CancelRange, "Cancel Range", nullptr},
    {ViewOrders::Command::ModifyRange, "Modify Range", nullptr},
    {ViewOrders::Command{0}, nullptr, nullptr},
    {ViewOrders::Command::SortAsc, "Sort Asc", "sort_ascent"},
    {ViewOrders::Command::SortDesc, "Sort Dec", "sort_descent"},
    {ViewOrders::Command::Config, "Config", "config"},
    {ViewOrders::Command::Print, "Print", "print"},
    {ViewOrders::Command::ExecutedBeeper, "Executed Beeper", "exe_beeper"},
    {ViewOrders::Command::NewEntryBeeper, "New Entry Beeper", nullptr},
    {ViewOrders::Command{0}, nullptr, nullptr},
    {ViewOrders::Command::ShowDetail, "Show Detail", "show_detail"},
    {ViewOrders::Command::ShowActive, "Show ActiveOrders", "show_active"},
    {ViewOrders::Command::FilterOrders, "Filter Orders", "request_order"},
    {ViewOrders::Command::RequestTrades, "Request Trades", "request_trade"},
    {ViewOrders::Command::RequestTickets, "Request Tickets", "request_ticket"},
    {ViewOrders::Command::RequestLogs, "Request Logs", "request_log"},
};

using C = ViewOrders::Command;

// Removes by id, so the order of the calls does not matter; separators stay, as no list names id
// 0.
void RemoveIds(std::vector<ViewOrders::MenuItem>& items, std::initializer_list<C> ids)
{
    for (C id : ids)
        items.erase(std::remove_if(items.begin(), items.end(),
                                   [id](const ViewOrders::MenuItem& item) { return item.id == static_cast<int>(id); }),
                    items.end());
}

// For separators, which share id 0 and can only be told apart by position. A position past the end
// is ignored.
void RemoveAt(std::vector<ViewOrders::MenuItem>& items, size_t position)
{
    if (position < items.size())
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(position));
}

} // namespace

ViewOrders::ViewOrders(QWidget* parent) : CSheetView(parent)
{
    setObjectName(QStringLiteral("ViewOrders"));
    // The listener stays registered while the view is not receiving and tests the flag at each
    // change, so SetReceiving takes effect at once.
    m_orderListener = {OrderChanged(), [this](const itemOrder& order, uint32_t mask) {
                           if (m_receiving)
                               OnOrderUpdate(order, mask);
                       }};
    ListenOtherTabs();
    // The view filters its own events here; CreateGrid does the same for each grid, so the hot key
    // works whichever of them has the focus.
    installEventFilter(this);
}

bool ViewOrders::eventFilter(QObject* watched, QEvent* event)
{
    if (IsSwitchTradeWindowKey(*event)) {
        CMainFrame* frame = theApp.MainFrame();
        if (frame && frame->activateFirstTradeWindow)
            frame->activateFirstTradeWindow();
        // The key is consumed even when there is no frame or no handler to call.
        return true;
    }
    return CSheetView::eventFilter(watched, event);
}

ViewOrders::~ViewOrders() = default;

CGridCtrlEx* ViewOrders::Grid(int tab) const
{
    // Covers the -1 that m_currentTab holds before the first selection, so CurrentGrid gives null
    // then.
    if (tab < 0 || tab >= kTabCount)
        return nullptr;
    return m_grids[static_cast<size_t>(tab)];
}

bool ViewOrders::SizeColumnsPending(int tab) const
{
    return tab >= 0 && tab < kTabCount && m_sizeColumns[static_cast<size_t>(tab)];
}

void ViewOrders::SetSizeColumnsPending(int tab, bool on)
{
    // The symbols tab is left out: a call for it changes nothing.
    if (tab >= 0 && tab < kSymbolsTab)
        m_sizeColumns[static_cast<size_t>(tab)] = on;
}

void ViewOrders::OnInitialUpdate()
{
    m_settings = OrderMgmtSettings::Load();
    for (const auto& entry : kGridOrder) {
        // A second call stops here at the first entry, before another grid is made, but the
        // settings have been loaded again by then.
        if (Grid(entry.tab)) {
            ShowMessage("Create CGridCtrl is wrong");
            return;
        }
        // Tickets and trades share one background colour.
        const COLORREF background = entry.tab == kOrdersTab                                ? m_settings.ordersBack
                                    : entry.tab == kLogTab                                 ? m_settings.logBack
                                    : entry.tab == kSymbolsTab                             ? m_settings.symbolsBack
                                                                                           : m_settings.tradesBack;
        CGridCtrlEx* grid = CreateGrid(entry.tab, entry.id, background);
        grid->setObjectName(QString::fromLatin1(entry.name));
        if (entry.tab == kOrdersTab) {
            SetUpOrdersGrid(*grid);
            // Needs the columns made just above, and OrdersGrid(), which CreateGrid has already
            // stored.
            FillOrders();
        } else {
            SetUpOtherGrid(entry.tab, *grid);
        }
    }
    if (CSheetFrame* sheet = GetSheetFrame()) {
        CFolderTabCtrl& tabs = sheet->GetTabCtrl();
        tabs.SetTabBkColor(0x474546);
        tabs.SetTabTextColor(0xC0C0C0);
        tabs.SetSelTabBkColor(0x282828);
        tabs.SetSelTabTextColor(0xE8A200);
        tabs.SetHotTabBkColor(0xF0AA2D);
        tabs.SetHotTabTextColor(0xFFFFFF);
        tabs.update();
    }
    for (CGridCtrlEx* grid : m_grids)
        StyleGrid(*grid);
    // Has to follow the styling loop, which turns editing off on every grid. Symbols are typed
    // into this one.
    SymbolsGrid()->SetEditable(true);
    // Set before the last step, since ApplyFontAndColours returns at once without it.
    m_setUp = true;
    OnTabSelected(kOrdersTab);
    ApplyFontAndColours();
}

CGridCtrlEx* ViewOrders::CreateGrid(int tab, int id, COLORREF background)
{
    auto* grid = new CGridCtrlEx(this);
    grid->Create(rect(), this, id);
    grid->hide();
    grid->SetGridBkColor(background);
    // Row 0 is the header, so data rows start at 1 throughout.
    grid->SetRowCount(1);
    grid->SetFixedRowCount(1);
    grid->SetEditable(false);
    m_grids[static_cast<size_t>(tab)] = grid;
    grid->installEventFilter(this);
    // The signal does not say which grid sent it, so the lambda carries the grid along.
    connect(grid, &CGridCtrl::notification, this,
            [this, grid](int code, int row, int col) { OnGridNotification(*grid, code, row, col); });
    return grid;
}

void ViewOrders::StyleGrid(CGridCtrlEx& grid)
{
    grid.EnableTitleTips(false);
    grid.SetFrameFocusCell(false);
    grid.EnableSelection(true);
    grid.SetDoubleBuffering(true);
    grid.SetEditable(false);
    grid.SetFixedBkColor(0x222222);
    grid.SetFixedTextColor(0xC8C8C8);
    grid.SetGridLineColor(0x181818);
    grid.SetTrackFocusCell(false);
}

void ViewOrders::SetUpOrdersGrid(CGridCtrlEx& grid)
{
    grid.SetColumnCount(ordertab::kCount);
    for (int col = 0; col < ordertab::kCount; ++col) {
        const ordertab::ColumnDef& def = ordertab::kColumns[static_cast<size_t>(col)];
        // Written first, so a column without a language key keeps this title.
        grid.SetItemText(0, col, QString::fromLatin1(def.title));
        if (def.langKey)
            SetGridLangText(&grid, 0, col, def.langKey);
    }
}

void ViewOrders::OnTabSelected(int tab)
{
    // m_currentTab still names the old tab here and is changed before the second CurrentGrid call.
    // On the first selection there is no old grid to hide.
    if (CGridCtrlEx* old = CurrentGrid()) {
        old->hide();
        // The old grid gives up the sheet's scroll bars before the new one is handed them.
        old->HideScrollBars(nullptr, nullptr);
    }
    m_currentTab = tab;
    if (CGridCtrlEx* grid = CurrentGrid()) {
        grid->setGeometry(rect());
        grid->HideScrollBars(GetScrollBarCtrl(Qt::Horizontal), GetScrollBarCtrl(Qt::Vertical));
        grid->show();
    }
    const std::string title = GetLangText("trade_manager");
    // Without a language text the caption stays as it is.
    if (!title.empty())
        SendFrameMessage(this, FrameMessage::Caption, QString::fromStdString(title));
    if (onTabChanged)
        onTabChanged(tab);
}

void ViewOrders::OnChangedTab(int tab)
{
    // Tab changes that come before the set-up is done are dropped; OnInitialUpdate selects the
    // orders tab itself.
    if (m_setUp)
        OnTabSelected(tab);
}

CGridCtrl* ViewOrders::ScrolledGrid() const
{
    return CurrentGrid();
}

void ViewOrders::resizeEvent(QResizeEvent* event)
{
    CSheetView::resizeEvent(event);
    // Hidden grids are resized too. The null test is needed because a resize can come before the
    // grids exist.
    for (CGridCtrlEx* grid : m_grids)
        if (grid)
            grid->setGeometry(rect());
}

void ViewOrders::paintEvent(QPaintEvent*)
{
    // The grids cover the view.
}

void ViewOrders::ApplyFontAndColours()
{
    if (!m_setUp)
        return;
    LogFont logFont;
    // With a font text that does not parse, or a user interface that is not English, the grids
    // keep the font they have.
    if (ParseFontText(logFont, m_settings.font) && IsEnglishUI()) {
        const QFont font = ToQFont(logFont);
        for (CGridCtrlEx* grid : m_grids)
            grid->setFont(font);
    }
    CGridCtrlEx& orders = *OrdersGrid();
    orders.SetGridBkColor(m_settings.ordersBack);
    // Starts at 1 so that the header keeps its own colour.
    for (int row = 1; row < orders.GetRowCount(); ++row)
        for (int col = 0; col < orders.GetColumnCount(); ++col)
            orders.SetItemBkColour(row, col, m_settings.ordersBack);
    ColourOtherTabs();
    // Comes after the font is set, because the fitted sizes depend on it.
    for (int tab = 0; tab < kTabCount; ++tab) {
        CGridCtrlEx* grid = m_grids[static_cast<size_t>(tab)];
        if (tab != kSymbolsTab)
            grid->AutoSizeRows();
        if (tab == kOrdersTab)
            FitOrderColumns(*grid);
        else
            grid->AutoSizeColumns();
        grid->Refresh();
    }
}

void ViewOrders::ClearSelection(CGridCtrl& grid)
{
    grid.ResetSelectedRange();
    grid.SetFocusCell(-1, -1);
}

void ViewOrders::Sort(bool ascending)
{
    CGridCtrlEx* grid = CurrentGrid();
    // The log tab is not sorted by these commands.
    if (!grid || m_currentTab == kLogTab)
        return;
    const CCellRange range = grid->GetSelectedCellRange();
    // Nothing selected: nothing to sort by.
    if (range.GetMinRow() < 1 || range.GetMinCol() < 0)
        return;
    // Sorts the selected rows only, by the leftmost selected column: with rows 3 to 8 and columns
    // 2 to 4 selected, rows 3 to 8 are ordered by column 2.
    grid->SortTextItemsInRange(range.GetMinCol(), ascending, range.GetMinRow(), range.GetMaxRow());
    // Only an ascending sort drops the selection; after a descending one it is left in place.
    if (ascending) {
        grid->ResetSelectedRange();
        grid->EnableSelection(true);
    }
    grid->Refresh();
}

// True means the command was taken here, even when it had nothing to act on; false leaves it to
// the caller.
bool ViewOrders::OnCommand(int id)
{
    switch (static_cast<Command>(id)) {
    case Command::Cancel:
        OnCancel();
        return true;
    case Command::CancelAll:
        OnCancelAll();
        return true;
    case Command::CancelSymbol:
        OnCancelSymbol();
        return true;
    case Command::CancelReplace:
        OnCancelReplace();
        return true;
    case Command::CancelRange:
        OnCancelRange();
        return true;
    case Command::ModifyRange:
        OnModifyRange();
        return true;
    case Command::SortAsc:
        Sort(true);
        return true;
    case Command::SortDesc:
        Sort(false);
        return true;
    case Command::Config:
        // Tested again although the menu greys the item, because this method is public and can be
        // called without the menu.
        if (IsCommandBuilt(Command::Config))
            OnConfig();
        return true;
    case Command::Print:
        if (CGridCtrlEx* grid = CurrentGrid())
            grid->Print();
        return true;
    case Command::ExecutedBeeper:
        if (IsCommandBuilt(Command::ExecutedBeeper))
            OnExecutedBeeper();
        return true;
    case Command::ShowDetail:
        if (IsCommandBuilt(Command::ShowDetail))
            OnShowDetail();
        return true;
    case Command::Swallowed:
        return true;
    // ContextMenu removes these six from the menus of all five tabs.
    case Command::NewEntryBeeper:
    case Command::ShowActive:
    case Command::FilterOrders:
    case Command::RequestTrades:
    case Command::RequestTickets:
    case Command::RequestLogs:
        return false;
    }
    return false;
}

// Starts from the full pop-up, greys what does not apply to the row, then removes what does not
// belong to the tab. Greying goes by id and the removals by position come last, so no step upsets
// another.
std::vector<ViewOrders::MenuItem> ViewOrders::ContextMenu(const CGridCtrl& grid, int row) const
{
    std::vector<MenuItem> items;
    for (const auto& entry : kPopup) {
        MenuItem item;
        item.id = static_cast<int>(entry.id);
        if (entry.text) {
            std::string text = entry.text;
            if (entry.langKey)
                CopyLangText(text, entry.langKey);
            item.text = QString::fromStdString(text);
            // The later rules only switch items off, so a command that is not built stays grey
            // whatever the row holds.
            item.enabled = IsCommandBuilt(entry.id);
        }
        items.push_back(std::move(item));
    }
    const auto grey = [&items](std::initializer_list<C> ids) {
        for (MenuItem& item : items)
            for (C id : ids)
                if (item.id == static_cast<int>(id))
                    item.enabled = false;
    };
    if (&grid == OrdersGrid()) {
        // Row 0 is the header and -1 lies below the rows; both count as no order.
        const itemOrder* order = row >= 1 ? OrderOfRow(row) : nullptr;
        // An order that is no longer active still offers Cancel All and Cancel Secsym, which reach
        // beyond that one order.
        if (!order)
            grey({C::Cancel, C::CancelAll, C::CancelSymbol, C::CancelReplace});
        else if (!order->IsActive())
            grey({C::Cancel, C::CancelReplace});
        if (order && (order->status & itemOrder::kFlatOut))
            grey({C::CancelReplace});
        if (order && order->IsStop())
            grey({C::CancelReplace});
        // The range commands are tested on their own, as an inactive order does not grey them by
        // itself.
        if (!order || !order->IsImplementRange())
            grey({C::CancelRange, C::ModifyRange});
        RemoveIds(items, {C::ShowActive, C::FilterOrders, C::RequestTrades, C::RequestTickets, C::RequestLogs,
                          C::ExecutedBeeper, C::NewEntryBeeper});
        return items;
    }
    // What is left starts with the separator that stood below the cancel commands.
    RemoveIds(items, {C::Cancel, C::CancelAll, C::CancelSymbol, C::CancelReplace, C::ShowActive, C::NewEntryBeeper,
                      C::CancelRange, C::ModifyRange});
    switch (m_currentTab) {
    case kTicketsTab:
    case kTradesTab:
        RemoveIds(items, {C::FilterOrders, C::RequestTickets, C::RequestTrades, C::RequestLogs});
        break;
    case kLogTab:
        RemoveIds(items, {C::ShowDetail, C::FilterOrders, C::RequestTrades, C::RequestTickets, C::RequestLogs,
                          C::ExecutedBeeper});
        break;
    case kSymbolsTab:
        RemoveIds(items, {C::ShowDetail, C::FilterOrders, C::RequestTrades, C::RequestTickets, C::RequestLogs,
                          C::ExecutedBeeper});
        // Position 5 is the trailing separator: the items are now separator, Sort Asc, Sort Dec,
        // Config, Print, separator. This has to run before the removal at 0, which would shift it
        // to 4.
        RemoveAt(items, 5);
        break;
    default:
        break;
    }
    // Takes off the leading separator, so the menu opens with Sort Asc.
    RemoveAt(items, 0);
    return items;
}

void ViewOrders::OnGridNotification(CGridCtrlEx& grid, int code, int row, int col)
{
    if (code == NM_RCLICK) {
        QMenu menu(this);
        menu.setObjectName(QStringLiteral("OrderPopup"));
        for (const MenuItem& item : ContextMenu(grid, row)) {
            if (item.id == 0) {
                menu.addSeparator();
                continue;
            }
            QAction* action = menu.addAction(item.text);
            // The id travels with the action, so the text can be in any language.
            action->setData(item.id);
            action->setEnabled(item.enabled);
        }
        // exec waits until the menu closes and gives null when nothing was chosen.
        if (QAction* chosen = menu.exec(QCursor::pos()))
            OnCommand(chosen->data().toInt());
        return;
    }
    // Left clicks matter only on the orders grid and finished edits only on the symbols grid;
    // those of other grids are ignored.
    if (code == NM_CLICK && &grid == OrdersGrid())
        OnOrdersClick(row, col);
    if (code == LVN_ENDLABELEDIT && &grid == SymbolsGrid())
        OnSymbolEdited(row, col);
}
