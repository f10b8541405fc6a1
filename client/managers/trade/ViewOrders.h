#pragma once

#include "client/managers/trade/OrderLogRows.h"
#include "client/managers/trade/OrderMgmtSettings.h"
#include "client/managers/grids/GridRowIndex.h"
#include "client/managers/grids/OrderRowIndex.h"
#include "client/managers/trade/OrderRowsShown.h"
#include "client/managers/trade/TicketBook.h"
#include "records/Notifier.h"
#include "ui/sheet/CSheetView.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class CGridCtrl;
class CGridCtrlEx;
class QPoint;
struct itemOrder;
struct itemAcctLink;
struct itemOrderEvent;
struct itemTrade;
struct SecInfo;

// The trade manager's sheet: one grid per tab (orders, tickets, trades, log, symbols),
// the ORDERMGMT colours and font, the commands of the "Order" pop-up and the record
// changes that reach it.
//
// The record notifiers reach a view only while it is receiving: the frame's view while
// attached, the detached twin's view while detached (frmOrders switches them).
//
// The orders tab is built in ViewOrdersOrderTab.cpp. The tickets, trades, log and
// symbols tabs, the Config, Executed Beeper and Show Detail commands live in
// ViewOrdersTabs.cpp: the functions marked "other tabs" below.
class ViewOrders : public CSheetView
{
public:
    // The tabs, in the tab control's order.
    enum Tab : int
    {
        kOrdersTab = 0,
        kTicketsTab = 1,
        kTradesTab = 2,
        kLogTab = 3,
        kSymbolsTab = 4,
        kTabCount = 5
    };
    // Grid control ids.
    static constexpr int kOrdersGridId = 1000, kTradesGridId = 1001, kLogGridId = 1002, kSymbolsGridId = 1003,
                         kTicketsGridId = 1004;
    // Rows of a grid, header included.
    static constexpr int kRowLimit = 2500;

    // The commands of menu 210, pop-up 0 ("Order").
    enum class Command : int
    {
        Cancel = 32808,
        CancelAll = 32810,
        CancelSymbol = 32811,
        CancelReplace = 33291,
        CancelRange = 33335,
        ModifyRange = 33336,
        SortAsc = 32861,
        SortDesc = 32862,
        Config = 32853,
        Print = 32852,
        ExecutedBeeper = 32983,
        NewEntryBeeper = 33218,
        ShowDetail = 33202,
        ShowActive = 33199,
        FilterOrders = 33201,
        RequestTrades = 33207,
        RequestTickets = 33208,
        RequestLogs = 33209,
        Swallowed = 33216, // reaches the view and is taken without action
    };

    // One item of a context menu; id 0 is a separator.
    struct MenuItem
    {
        int id = 0;
        QString text;
        bool enabled = true;
    };

    explicit ViewOrders(QWidget* parent = nullptr);
    ~ViewOrders() override;

    // Reads the settings, makes the five grids and fills them, colours the tabs,
    // selects the orders tab and applies font and colours.
    void OnInitialUpdate();

    // --- grids and state ---
    CGridCtrlEx* OrdersGrid() const { return m_grids[kOrdersTab]; }
    CGridCtrlEx* TicketsGrid() const { return m_grids[kTicketsTab]; }
    CGridCtrlEx* TradesGrid() const { return m_grids[kTradesTab]; }
    CGridCtrlEx* LogGrid() const { return m_grids[kLogTab]; }
    CGridCtrlEx* SymbolsGrid() const { return m_grids[kSymbolsTab]; }
    // The grid of a tab; null for another index or before set-up.
    CGridCtrlEx* Grid(int tab) const;
    // The current tab's grid; null before the first tab is selected.
    CGridCtrlEx* CurrentGrid() const { return Grid(m_currentTab); }
    // -1 until the first tab is selected, then 0..4.
    int CurrentTab() const { return m_currentTab; }
    const OrderMgmtSettings& Settings() const { return m_settings; }
    OrderMgmtSettings& Settings() { return m_settings; }
    // The size-columns-on-next-update flag of the orders, tickets, trades and log tabs.
    bool SizeColumnsPending(int tab) const;
    void SetSizeColumnsPending(int tab, bool on);

    // Whether the record notifiers reach this view (see the class comment).
    void SetReceiving(bool on) { m_receiving = on; }
    bool IsReceiving() const { return m_receiving; }
    // Told of every tab change (the frame keeps the tab for its layout).
    std::function<void(int)> onTabChanged;

    // --- orders tab ---
    // An order changed (mask of changed fields; -1 writes every column). Returns 1.
    int OnOrderUpdate(const itemOrder& order, uint32_t mask);
    // Every stored order as OnOrderUpdate with mask -1 would list it, one by one, into an
    // empty tab (only the rows that stay are made).
    void FillOrders();
    // The order of a data row (its id is the column-0 data); null when none.
    itemOrder* OrderOfRow(int row) const;
    // The data row of the order; -1 when it has none.
    int FindOrderRow(uint32_t orderid);

    // --- other tabs (ViewOrdersTabs.cpp) ---
    int OnTradeUpdate(const itemTrade& trade, uint32_t mask, int sound);
    int OnOrderEvent(const itemOrderEvent& event);
    int OnSecInfoUpdate(const SecInfo& info);
    void ClearTickets();
    // Every stored execution as OnTradeUpdate would list it, one by one, into the empty
    // tickets and trades tabs (only the rows that stay are made).
    void FillTrades();
    // Reads the day's journal into the log tab (on the journal's worker).
    void LoadTodayLog();

    // --- tabs, commands, menus ---
    // Hides the current grid, shows the tab's grid with the sheet's scroll bars and
    // takes the language title.
    void OnTabSelected(int tab);
    void OnChangedTab(int tab) override;
    bool OnCommand(int id) override;
    // Font and backgrounds on every grid, rows and columns fitted, all redrawn.
    void ApplyFontAndColours();
    // The context menu of a grid for a right click on `row` (-1: below the rows), as
    // it is shown: trimmed, with the greyed items.
    std::vector<MenuItem> ContextMenu(const CGridCtrl& grid, int row) const;
    // A grid's notification (NM_CLICK, NM_RCLICK, label edits).
    void OnGridNotification(CGridCtrlEx& grid, int code, int row, int col);

protected:
    CGridCtrl* ScrolledGrid() const override;
    void resizeEvent(QResizeEvent* event) override;
    // A key whose hot-key line is "SwitchTWnd" brings the first trading window forward.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    CGridCtrlEx* CreateGrid(int tab, int id, COLORREF background);
    void StyleGrid(CGridCtrlEx& grid);
    void SetUpOrdersGrid(CGridCtrlEx& grid);
    void WriteOrderRow(int row, const itemOrder& order, uint32_t mask);
    // The order rows' index again from the grid (after a sort or a refill).
    void ReindexOrderRows();
    // Whether the index holds every row of the grid as the grid's rows stamp last left them.
    bool IndexMatchesRows(const CGridCtrlEx& grid) const;
    void ClearSelection(CGridCtrl& grid);
    void Sort(bool ascending);

    // Orders-tab commands.
    void OnOrdersClick(int row, int col);
    void OnCancel();
    void OnCancelAll();
    void OnCancelSymbol();
    void OnCancelReplace();
    void OnCancelRange();
    void OnModifyRange();
    itemOrder* FocusOrder() const;
    // False, with "Order Server Disconnect!", while the order link is down.
    bool OrderLinkUp() const;

    // --- other tabs (ViewOrdersTabs.cpp) ---
    // Columns and first rows of the tickets, trades, log and symbols grids.
    void SetUpOtherGrid(int tab, CGridCtrlEx& grid);
    // Registers the trade, order-event and security notifiers.
    void ListenOtherTabs();
    // The ApplyFontAndColours step of the tickets, trades, log and symbols grids.
    void ColourOtherTabs();
    void OnConfig();
    void OnExecutedBeeper();
    void OnShowDetail();
    // Whether the command's dialog is built; the menu greys the others.
    bool IsCommandBuilt(Command id) const;
    void UpdateTicketRow(const itemTrade& trade);
    void UpdateTradeRow(const itemTrade& trade);
    // Caps a tickets or trades grid and redraws what a row change needs.
    void ShowRowChange(int tab, int row, bool inserted);
    // The orders tab's columns fitted to their titles and rows, then as wide as the
    // widest texts a day brings them.
    static void FitOrderColumns(CGridCtrl& grid);
    // A log row's colours, formats and texts.
    OrderLogRows::Texts FillLogRow(CGridCtrlEx& grid, int row, const itemOrderEvent& event);
    // The events LoadTodayLog read, below the rows there, newest first.
    void ShowLoadedLog(const std::vector<itemOrderEvent>& events);
    void AddSymbolEntryRow();
    // A link of the current trader removed: its account's orders, tickets and trades go.
    void RemoveAccountRows(uint32_t accountId);
    // The end of an edit of a symbols-grid cell.
    void OnSymbolEdited(int row, int col);

    std::array<CGridCtrlEx*, kTabCount> m_grids{};
    OrderRowIndex m_orderRows;
    uint64_t m_indexedStamp = 0; // the orders grid's rows stamp m_orderRows matches
    // The rows of the tickets (by order id) and the trades (by trade id), column 0's data.
    GridRowIndex<uint32_t> m_ticketRows = RowsByData(0);
    GridRowIndex<uint32_t> m_tradeRows = RowsByData(0);
    OrderRowsShown m_shownRows;
    std::array<bool, kTabCount> m_sizeColumns{true, true, true, true, false};
    int m_currentTab = -1;
    OrderMgmtSettings m_settings;
    bool m_receiving = true;
    bool m_setUp = false;
    uint64_t m_logLoads = 0; // the last load of the log tab asked for

    ListenerScope<const itemOrder&, uint32_t> m_orderListener;
    // The other tabs' listeners.
    ListenerScope<const itemTrade&, uint32_t> m_tradeListener;
    ListenerScope<const itemOrderEvent&> m_eventListener;
    ListenerScope<const SecInfo&, uint32_t> m_secInfoListener;
    ListenerScope<> m_remadeListener;
    ListenerScope<const itemAcctLink&, int> m_linkListener;
    // The executions the tickets rows sum.
    TicketBook m_ticketBook;
};
