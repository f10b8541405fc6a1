/*
 * Builds the account manager's two grids, switches between them and carries their column layouts
 * and colours between the settings and the screen. A layout goes from its XML element into a
 * ColumnsHelper and through a GridColumnAdapter to the grid; SaveLayout takes the way back. The
 * constructor sets up columns and listeners, OnInitialUpdate makes the grids, and Shutdown stores
 * the layouts while the grids still exist. Rebuilding a grid's columns invalidates the row
 * indexes, the column slots and the record of what the cells show, so these are reset along with
 * it.
 */
#include "client/managers/accounts/ViewAccount.h"

#include "client/managers/accounts/AccountColumns.h"
#include "client/managers/grids/ColumnFirstFit.h"
#include "core/DBHelper.h"
#include "core/IUserNotify.h"
#include "core/mem/FreedMemory.h"
#include "core/text/strfuncs.h"
#include "net/quote/QuoteRequestParts.h"
#include "records/itemAccount.h"
#include "records/itemAcctLink.h"
#include "records/itemPosition.h"
#include "records/itemTrade.h"
#include "records/itemTrader.h"
#include "ui/GdiQt.h"
#include "ui/grid/CGridCtrlEx.h"
#include "ui/grid/GridColumnAdapter.h"
#include "ui/sheet/CFolderTabCtrl.h"
#include "ui/sheet/CSheetFrame.h"

#include <QScrollBar>

namespace {

constexpr const char* kAccountLayout = "ACCOUNTGRID";
constexpr const char* kPositionLayout = "POSITIONGRID";

} // namespace

ViewAccount::ViewAccount(QWidget* parent) : CSheetView(parent)
{
    setObjectName(QStringLiteral("ViewAccount"));
    for (const ColumnDef& def : accountcolumns::AccountGrid())
        m_accountColumns.AddColumn(def);
    for (const ColumnDef& def : accountcolumns::PositionGrid())
        m_positionColumns.AddColumn(def);
    m_timer.setInterval(kTimerPeriodMs);
    connect(&m_timer, &QTimer::timeout, this, &ViewAccount::OnTimerTick);

    // Links of other traders are passed over; only the current trader's accounts get a row here.
    m_linkListener = {AcctLinkChanged(), [this](const itemAcctLink& link, int) {
                          if (link.traderId == CurrentTrader.id)
                              UpdateAccountRow(link);
                      }};
    m_accountListener = {AccountChanged(),
                         [this](const itemAccount& account, uint32_t mask) { UpdateAccountInfo(account, mask, 0); }};
    m_equityListener = {EquityChanged(),
                        [this](const itemAccount& account, uint32_t mask) { UpdateEquityFigures(account.equity, mask, 0); }};
    m_tradeListener = {TradeChanged(), [this](const itemTrade& trade, uint32_t mask) { OnTradeChanged(trade, mask); }};
    m_positionListener = {PositionChanged(),
                          [this](const itemPosition& position, uint32_t) { UpdatePositionRow(position); }};
}

ViewAccount::~ViewAccount()
{
    // The grids are children of this widget and are destroyed after this body, so their widths can
    // still be read. After an earlier Shutdown this call does nothing.
    Shutdown();
    ReturnFreedMemoryLater(); // the rows of many positions
}

void ViewAccount::OnInitialUpdate()
{
    // The settings come first because CreateGrid already paints with them. It gives both grids the
    // position background, which the account grid then replaces with its own.
    m_settings = AcctMngSettings::Load();
    m_accountGrid = CreateGrid(kAccountGridId, m_accountColumns, kAccountLayout);
    m_positionGrid = CreateGrid(kPositionGridId, m_positionColumns, kPositionLayout);
    m_accountGrid->SetGridBkColor(m_settings.accountBack);
    m_positionGrid->SetGridBkColor(m_settings.positionBack);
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
    ApplyFontAndColours();
    SelectPage(kPositionPage);
    m_timer.start();
}

// Makes a hidden grid with just its header row; SelectPage shows it later. The id decides which
// set of flags and slots belongs to the grid.
CGridCtrlEx* ViewAccount::CreateGrid(int id, ColumnsHelper& columns, const char* layoutKey)
{
    auto* grid = new CGridCtrlEx(this);
    grid->Create(rect(), this, id);
    grid->setObjectName(id == kAccountGridId ? QStringLiteral("AccountGrid") : QStringLiteral("PositionGrid"));
    grid->hide();
    grid->SetGridBkColor(m_settings.positionBack);
    grid->SetRowCount(1);
    grid->SetFixedRowCount(1);
    const pugi::xml_node section = DBHelper::GetInstance().FindSection(AcctMngSettings::kSection);
    // A missing section or element is passed on as a null node. When no columns are stored, both
    // the fit and the widen flag are set, so the widths follow the texts; a stored layout clears
    // both and its widths stand.
    columns.LoadLayout(section ? section.child(layoutKey) : pugi::xml_node());
    (id == kAccountGridId ? m_fitAccounts : m_fitPositions) =
        !columnfirstfit::HasStoredColumns(section ? section.child(layoutKey) : pugi::xml_node());
    (id == kAccountGridId ? m_widenToNewAccounts : m_widenToNewPositions) =
        id == kAccountGridId ? m_fitAccounts : m_fitPositions;
    GridColumnAdapter adapter(*grid);
    columns.ApplyToGrid(adapter);
    (id == kAccountGridId ? m_accountSlots : m_positionSlots).Clear();
    grid->EnableTitleTips(false);
    grid->SetFrameFocusCell(false);
    grid->EnableSelection(true);
    grid->SetDoubleBuffering(true);
    grid->SetEditable(false);
    grid->SetFixedBkColor(0x222222);
    grid->SetFixedTextColor(0xC8C8C8);
    grid->SetGridLineColor(0x181818);
    grid->SetTrackFocusCell(false);
    connect(grid, &CGridCtrl::notification, this,
            [this, grid](int code, int row, int col) { OnGridNotification(*grid, code, row, col); });
    return grid;
}

// Rebuilds the columns of a living grid. With `rowsToo` the data rows go as well and are listed
// anew; without it they stay and their cells are refilled. A null `layoutKey` keeps the layout in
// memory.
void ViewAccount::ReapplyLayout(CGridCtrlEx& grid, ColumnsHelper& columns, const char* layoutKey, bool rowsToo)
{
    if (rowsToo) {
        grid.SetRowCount(1);
        grid.SetFixedRowCount(1);
    }
    // The key columns may have moved.
    m_positionRows.Forget();
    m_accountRows.Forget();
    grid.SetColumnCount(1);
    if (!layoutKey) {
        // The layout in memory is the one to show (after Config).
    } else if (pugi::xml_node section = DBHelper::GetInstance().FindSection(AcctMngSettings::kSection)) {
        // Without the section nothing is loaded, and the columns in memory are applied again.
        columns.LoadLayout(section.child(layoutKey));
    }
    GridColumnAdapter adapter(grid);
    columns.ApplyToGrid(adapter);
    (&grid == m_accountGrid ? m_accountSlots : m_positionSlots).Clear();
    ForgetShownRows(); // the cells are new: the next tick writes every row
    m_moves.MarkAll();
    grid.Refresh();
}

void ViewAccount::SaveLayout(CGridCtrlEx& grid, ColumnsHelper& columns, const char* layoutKey)
{
    GridColumnAdapter adapter(grid);
    // The grid holds the current widths, so they are read into the columns before these are
    // stored. Without the section nothing is stored; a missing layout element is added.
    columns.ReadWidths(adapter);
    if (pugi::xml_node section = DBHelper::GetInstance().FindSection(AcctMngSettings::kSection)) {
        pugi::xml_node element = section.child(layoutKey);
        if (!element)
            element = section.append_child(layoutKey);
        columns.SaveLayout(element);
    }
}

CGridCtrlEx* ViewAccount::ShownGrid() const
{
    switch (m_page) {
    case kPositionPage:
        return m_positionGrid;
    case kAccountPage:
        return m_accountGrid;
    default:
        return nullptr;
    }
}

void ViewAccount::SelectPage(int page)
{
    // ShownGrid follows m_page, so the old grid must be fetched before the page changes. It gives
    // up the view's scroll bars before the new grid is handed the same two.
    if (CGridCtrlEx* old = ShownGrid()) {
        old->hide();
        old->HideScrollBars(nullptr, nullptr);
    }
    m_page = page;
    if (CGridCtrlEx* grid = ShownGrid()) {
        grid->setGeometry(rect());
        grid->HideScrollBars(GetScrollBarCtrl(Qt::Horizontal), GetScrollBarCtrl(Qt::Vertical));
        grid->show();
    }
    // The callback also runs when the shown page is selected again.
    if (onPageChanged)
        onPageChanged(page);
}

void ViewAccount::OnChangedTab(int tab)
{
    SelectPage(tab);
}

CGridCtrl* ViewAccount::ScrolledGrid() const
{
    return ShownGrid();
}

void ViewAccount::resizeEvent(QResizeEvent* event)
{
    CSheetView::resizeEvent(event);
    // The hidden grid is sized too. Both pointers are null when a resize comes before
    // OnInitialUpdate.
    for (CGridCtrlEx* grid : {m_accountGrid, m_positionGrid}) {
        if (grid)
            grid->setGeometry(rect());
    }
}

void ViewAccount::ApplyFontAndColours()
{
    if (!m_accountGrid || !m_positionGrid)
        return;
    LogFont logFont;
    if (ParseFontText(logFont, m_settings.font)) {
        const QFont font = ToQFont(logFont);
        m_accountGrid->setFont(font);
        m_positionGrid->setFont(font);
        m_positionGrid->SetGridBkColor(m_settings.positionBack);
        m_accountGrid->SetGridBkColor(m_settings.accountBack);
    }
    ForgetShownRows(); // the colours are rewritten below
    // The Type cell's data picks the text colour. When the layout lacks that column the index is
    // negative, and the rows keep their text colour and get only the background. Row 0 is the
    // header and is skipped.
    const int typeCol = m_positionColumns.GetColumnIndex(accountcolumns::kType);
    for (int row = 1; row < m_positionGrid->GetRowCount(); ++row) {
        COLORREF text = 0;
        const bool typed = typeCol >= 0 && m_settings.PositionText(m_positionGrid->GetItemData(row, typeCol), text);
        for (int col = 0; col < m_positionGrid->GetColumnCount(); ++col) {
            m_positionGrid->SetItemBkColour(row, col, m_settings.positionBack);
            if (typed)
                m_positionGrid->SetItemFgColour(row, col, text);
        }
    }
    for (int row = 1; row < m_accountGrid->GetRowCount(); ++row) {
        for (int col = 0; col < m_accountGrid->GetColumnCount(); ++col) {
            m_accountGrid->SetItemFgColour(row, col, m_settings.accountText);
            m_accountGrid->SetItemBkColour(row, col, m_settings.accountBack);
        }
    }
    // A new font can change the height the rows need, so they are sized again before the repaint.
    for (CGridCtrlEx* grid : {m_accountGrid, m_positionGrid}) {
        grid->AutoSizeRows();
        grid->Refresh();
    }
}

void ViewAccount::ReloadLayouts()
{
    if (!m_accountGrid || !m_positionGrid)
        return;
    m_positionGrid->SetGridBkColor(m_settings.positionBack);
    // The position rows are dropped and listed again, while the account rows stay. Colours come
    // last, since the rebuilt columns have new cells.
    ReapplyLayout(*m_positionGrid, m_positionColumns, kPositionLayout, true);
    ReapplyLayout(*m_accountGrid, m_accountColumns, kAccountLayout, false);
    ApplyFontAndColours();
}

void ViewAccount::Shutdown()
{
    if (m_shutDown)
        return;
    // Set before the work, so a second call returns at once and neither releases the symbols twice
    // nor stores the layouts again.
    m_shutDown = true;
    m_timer.stop();
    // With the list empty and the next index 0, IsListing is false and no rows are left to come.
    m_unlisted.clear();
    m_unlistedNext = 0;
    // The symbols are copied out for the release, so the set can be cleared only after it.
    quoteparts::Release({m_symbols.begin(), m_symbols.end()}, 0);
    m_symbols.clear();
    // A grid is null when the view was never initialised; its stored layout is then left alone.
    if (m_positionGrid)
        SaveLayout(*m_positionGrid, m_positionColumns, kPositionLayout);
    if (m_accountGrid)
        SaveLayout(*m_accountGrid, m_accountColumns, kAccountLayout);
}

bool ViewAccount::IsHebrew()
{
    return DBHelper::GetInstance().GetInt("LANGUAGE", "LANGID") == 1037;
}

bool ViewAccount::IsHebrewNow() const
{
    // Uses the language kept for the running refresh when there is one; otherwise the setting is
    // read at each call.
    return m_hebrew ? *m_hebrew : IsHebrew();
}
