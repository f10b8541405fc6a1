// The tickets, trades, log and symbols tabs of the trade manager, and the commands
// whose dialogs belong to them (Config, Executed Beeper, Show Detail).
#include "client/managers/grids/OwnLinkRemoved.h"
#include "client/managers/trade/DlgOrderConfigure.h"
#include "client/managers/trade/DlgSubtrades.h"
#include "client/managers/trade/DlgTradeAlertEdit.h"
#include "client/managers/trade/OrderLogRows.h"
#include "client/managers/trade/OrderTabColumns.h"
#include "client/managers/trade/SymbolRows.h"
#include "client/managers/trade/TradeTabColumns.h"
#include "client/managers/trade/TradeTabTexts.h"
#include "client/managers/trade/ViewOrders.h"
#include "core/DBLogHelper.h"
#include "core/IUserNotify.h"
#include "core/text/strfuncs.h"
#include "core/time/TimeHelper.h"
#include "platform/ISoundPlayer.h"
#include "records/ISessionScreens.h"
#include "records/IssueLists.h"
#include "records/SecInfo.h"
#include "records/StatusText.h"
#include "records/itemAcctLink.h"
#include "records/itemOrder.h"
#include "records/itemOrderEvent.h"
#include "records/itemTrade.h"
#include "records/itemTrader.h"
#include "ui/grid/CGridCtrlEx.h"
#include "ui/grid/GridDefs.h"
#include "ui/grid/GridLangText.h"

#include <algorithm>
#include <cstddef>
#include <unordered_set>
#include <vector>

namespace {

namespace tk = tradetabs::tickets;
namespace td = tradetabs::trades;
namespace lg = tradetabs::log;
namespace sy = tradetabs::symbols;

// The count N is deduced from the column table, so the grid gets exactly as many columns as the
// table has entries. Titles go into row 0, the header, which is why data rows start at 1
// throughout. A column without a langKey just keeps its fixed title.
template <size_t N>
void SetHeaders(CGridCtrlEx& grid, const std::array<tradetabs::ColumnDef, N>& columns)
{
    grid.SetColumnCount(int(N));
    for (size_t col = 0; col < N; ++col) {
        grid.SetItemText(0, int(col), QString::fromLatin1(columns[col].title));
        if (columns[col].langKey)
            SetGridLangText(&grid, 0, int(col), columns[col].langKey);
    }
}

// The trader's own executions: of an account he is linked to, or entered by him.
bool IsOwnExecution(const itemTrade& trade)
{
    return FindAcctLink(CurrentTrader.id, trade.accid) || trade.entrid == CurrentTrader.id;
}

// A new row on top of the data rows (appended under the header when there are none).
int InsertTopRow(CGridCtrl& grid)
{
    // Position 1 keeps the header at row 0. The data rows already there move down by one, so a row
    // number taken before this call is stale after it; callers must go on with the returned one.
    return grid.GetRowCount() <= 1 ? grid.InsertRow(QString()) : grid.InsertRow(QString(), 1);
}

// Runs up to the grid's column count, so the headers have to be set before a row is coloured.
void ColourRow(CGridCtrl& grid, int row, COLORREF text, COLORREF back, int firstCol = 0)
{
    for (int col = firstCol; col < grid.GetColumnCount(); ++col) {
        grid.SetItemFgColour(row, col, text);
        grid.SetItemBkColour(row, col, back);
    }
}

QString Latin(std::string_view text)
{
    // A string_view need not end in a zero, so the length is passed along with the pointer.
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

QString TimeText(uint32_t time)
{
    return QString::fromStdString(GetMarketTimer().FormatTime(time));
}

// The flag is added to the state each cell already has, so its other state bits survive.
void MakeReadOnly(CGridCtrl& grid, int row, int firstCol)
{
    for (int col = firstCol; col < grid.GetColumnCount(); ++col)
        grid.SetItemState(row, col, grid.GetItemState(row, col) | GVIS_READONLY);
}

} // namespace

// --- set-up and colours ---

void ViewOrders::SetUpOtherGrid(int tab, CGridCtrlEx& grid)
{
    // Headers come first in each case because they set the column count, and the code that colours
    // rows or makes them read-only loops up to that count.
    switch (tab) {
    // No fill here: FillTrades, called for the trades tab, makes the rows of both tabs.
    case kTicketsTab:
        SetHeaders(grid, tradetabs::kTicketColumns);
        break;
    case kTradesTab:
        SetHeaders(grid, tradetabs::kTradeColumns);
        // Does nothing unless the tickets grid exists too, so that grid has to be there before the
        // trades tab is set up.
        FillTrades();
        break;
    case kLogTab:
        SetHeaders(grid, tradetabs::kLogColumns);
        LoadTodayLog();
        break;
    case kSymbolsTab:
        SetHeaders(grid, tradetabs::kSymbolColumns);
        AddSymbolEntryRow();
        break;
    default:
        break;
    }
}

void ViewOrders::ListenOtherTabs()
{
    // The three record listeners drop what arrives while m_receiving is false. The last two
    // listeners act whatever its value, since they take rows away rather than show new data. The 1
    // passed to OnTradeUpdate marks the notification as live, which lets it sound.
    m_tradeListener = {TradeChanged(), [this](const itemTrade& trade, uint32_t mask) {
                           if (m_receiving)
                               OnTradeUpdate(trade, mask, 1);
                       }};
    m_eventListener = {OrderEventReceived(), [this](const itemOrderEvent& event) {
                           if (m_receiving)
                               OnOrderEvent(event);
                       }};
    m_secInfoListener = {SecInfoChanged(), [this](const SecInfo& record, uint32_t) {
                             if (m_receiving)
                                 OnSecInfoUpdate(record);
                         }};
    m_remadeListener = {ConnectionsRemade(), [this] { ClearTickets(); }};
    m_linkListener = OnOwnLinkRemoved([this](uint32_t accountId) { RemoveAccountRows(accountId); });
}

// Drops the rows of one account from the orders, tickets and trades grids. A row stores just a
// record id, so the account is looked up through the record; an id whose record is not found
// yields account 0, and its row stays unless 0 is the account asked for.
void ViewOrders::RemoveAccountRows(uint32_t accountId)
{
    const auto orderAccount = [](uint32_t id) {
        const itemOrder* order = FindOrder(id);
        return order ? order->accid : 0;
    };
    const auto tradeAccount = [](uint32_t id) {
        const itemTrade* trade = FindTrade(id);
        return trade ? trade->accid : 0;
    };
    // The grid, the column whose data word is the record's id, and its account.
    const struct
    {
        CGridCtrlEx* grid;
        int col;
        // A plain function pointer is enough because the two lambdas above capture nothing.
        uint32_t (*accountOf)(uint32_t);
    } lists[] = {{OrdersGrid(), ordertab::kCancel, orderAccount},
                 {TicketsGrid(), 0, orderAccount},
                 {TradesGrid(), 0, tradeAccount}};
    for (const auto& list : lists) {
        if (!list.grid)
            continue;
        // Bottom up, because a deletion shifts the rows below it: with rows 1 to 5, deleting 5 and
        // then 3 leaves 1 and 2 where they were, still to be visited under their own numbers.
        for (int row = list.grid->GetRowCount() - 1; row >= 1; --row) {
            const auto id = static_cast<uint32_t>(list.grid->GetItemData(row, list.col));
            if (list.accountOf(id) != accountId)
                continue;
            // m_shownRows holds what the orders grid last showed for an order, so it is dropped
            // with the row, as OnOrderUpdate does when an order is no longer live.
            if (list.grid == OrdersGrid())
                m_shownRows.Forget(id);
            list.grid->DeleteRow(row);
        }
        list.grid->Refresh();
    }
    // The orders' index follows the grid's rows stamp; the others read the rows again.
    m_ticketRows.Forget();
    m_tradeRows.Forget();
}

// Repaints backgrounds after a change of settings and leaves text colours as they are. All four
// grids must exist, as they are dereferenced without a test.
void ViewOrders::ColourOtherTabs()
{
    const auto colourRows = [](CGridCtrlEx& grid, COLORREF back, int noteCol, int firstCol) {
        grid.SetGridBkColor(back);
        for (int row = 1; row < grid.GetRowCount(); ++row) {
            // The Note text doubles as the row's marker: a row carrying a risk mark keeps the
            // background it was given when written. A noteCol of -1 stands for a tab without such
            // a column.
            if (noteCol >= 0 && TradeTabTexts::IsRiskMark(grid.GetItemText(row, noteCol)))
                continue;
            for (int col = firstCol; col < grid.GetColumnCount(); ++col)
                grid.SetItemBkColour(row, col, back);
        }
    };
    colourRows(*TicketsGrid(), m_settings.tradesBack, tk::Note, 0);
    colourRows(*TradesGrid(), m_settings.tradesBack, td::Note, 0);
    colourRows(*LogGrid(), m_settings.logBack, -1, 0);
    // Starts at column 1, so the cells of the first column keep the background they have.
    colourRows(*SymbolsGrid(), m_settings.symbolsBack, -1, 1);
}

// --- tickets and trades ---

// Both tabs put a new row on top and keep the newest kRowLimit - 1: the rows the older
// executions would make are cut off the bottom before anyone sees them, so a long day
// makes only the rows that stay. Every execution still counts in its ticket's sum.
void ViewOrders::FillTrades()
{
    if (!TicketsGrid() || !TradesGrid())
        return;
    // The sums restart here, but rows already in the grids are not removed; OnConfig cuts the
    // grids to their header before it calls this.
    m_ticketBook.Clear();
    std::vector<const itemTrade*> own;
    ForEachTrade([&own](const itemTrade& trade) {
        if (IsOwnExecution(trade))
            own.push_back(&trade);
    });
    // One of the kRowLimit rows is the header.
    constexpr size_t kShown = kRowLimit - 1;
    // The trades tab: a row for each open execution.
    size_t tradesFrom = own.size();
    // Walks back from the newest execution until kShown open ones are counted. If kShown were 2
    // and the list open, open, cancelled, open, the walk counts index 3, passes 2, counts 1 and
    // stops with tradesFrom at 1. The cancelled one in between is still handed to UpdateTradeRow,
    // which makes no row for it. With fewer open ones than kShown the walk ends at 0.
    for (size_t shown = 0; tradesFrom > 0 && shown < kShown;)
        shown += own[--tradesFrom]->IsOpen() ? 1 : 0;
    // The tickets tab: an order's row comes with its first open execution.
    std::vector<uint32_t> ticketOrders;
    std::unordered_set<uint32_t> ticketed;
    // The test repeats what UpdateTicketRow asks for before it makes a row: an open execution and
    // an order that can be found. The vector keeps the sequence in which the rows would appear,
    // which the set cannot.
    for (const itemTrade* trade : own)
        if (trade->IsOpen() && !ticketed.count(trade->orderid) && FindOrder(trade->orderid)) {
            ticketed.insert(trade->orderid);
            ticketOrders.push_back(trade->orderid);
        }
    // Takes the last kShown orders, whose rows would end up on top. The min keeps the start from
    // falling before the beginning of the vector when there are fewer orders than that.
    const std::unordered_set<uint32_t> ticketsShown(
        ticketOrders.end() - static_cast<std::ptrdiff_t>(std::min(ticketOrders.size(), kShown)), ticketOrders.end());
    for (size_t i = 0; i < own.size(); ++i) {
        const itemTrade& trade = *own[i];
        // An order past the cap gets no row, but its executions still go into the book. If 300
        // shares were summed that way and a live execution of 100 follows, the row made then shows
        // 400 and not 100. Orders without any open execution are in neither set and are passed
        // over.
        if (ticketsShown.count(trade.orderid))
            UpdateTicketRow(trade);
        else if (ticketed.count(trade.orderid))
            m_ticketBook.Apply(trade);
        // Both tabs are filled in the same forward pass, so in each the later executions land
        // above the earlier ones.
        if (i >= tradesFrom)
            UpdateTradeRow(trade);
    }
}

// The sums are cleared together with the rows; otherwise a ticket made afterwards would still
// include executions from before.
void ViewOrders::ClearTickets()
{
    m_ticketBook.Clear();
    if (CGridCtrlEx* grid = TicketsGrid()) {
        grid->SetRowCount(1);
        grid->Refresh();
    }
}

// Keeps one row per order, however many executions it has. Without a row, an open execution of a
// known order makes one; with a row, the sum is worked out again and the cells rewritten. Both the
// fill and live notifications come through here.
void ViewOrders::UpdateTicketRow(const itemTrade& trade)
{
    CGridCtrlEx& grid = *TicketsGrid();
    int row = m_ticketRows.Row(grid, trade.orderid);
    const bool inserted = row < 0;
    if (inserted) {
        if (!trade.IsOpen())
            return;
        const itemOrder* order = FindOrder(trade.orderid);
        if (!order)
            return;
        row = InsertTopRow(grid);
        // Written once, when the row is made; the updates below do not touch this cell.
        grid.SetItemText(row, tk::OrderQty, QString::number(order->qty));
        // The id in column 0's data word is what RemoveAccountRows and OnShowDetail read back. The
        // cast to signed loses nothing, as they cast it back to unsigned.
        grid.SetItemData(row, 0, static_cast<int32_t>(trade.orderid));
        // The index is told once the row carries its id, because rewriting a row's data changes
        // the grid's rows stamp just as inserting does.
        m_ticketRows.Inserted(grid, trade.orderid, row);
        for (int col : {tk::ExeShare, tk::ExePx, tk::OrderQty, tk::OrderId})
            grid.SetItemFormat(row, col, kRightCellFormat);
    } else if (!m_ticketBook.Knows(trade.orderid) && !trade.IsOpen()) {
        // The row stands, but the book holds nothing for its order, so a cancelled execution has
        // nothing to be taken out of and the row is left alone.
        return;
    }
    // The row is the sum of the order's open executions as they stand now: one
    // notified again counts once, a cancelled one leaves the sum.
    const TicketBook::Sum sum = m_ticketBook.Apply(trade);
    // Shares, price and time come from the sum; side, route, broker, type and the risk mark come
    // from the execution just notified, so they follow the last one applied.
    grid.SetItemText(row, tk::Side, TradeTabTexts::TicketSide(trade));
    grid.SetItemText(row, tk::ExeShare, QString::number(sum.shares));
    grid.SetItemText(row, tk::Symbol, Latin(TextOf(trade.secsym)));
    // Without an average the cell is left blank instead of showing a zero price.
    grid.SetItemText(row, tk::ExePx,
                     sum.averagePrice ? QString::fromStdString(FormatNumberG(*sum.averagePrice)) : QString());
    grid.SetItemText(row, tk::Time, TimeText(sum.latestTime));
    grid.SetItemText(row, tk::Route, TradeTabTexts::RouteText(trade, m_settings.displayFlags, false));
    grid.SetItemText(row, tk::Broker, Latin(TextOf(trade.bkrsym)));
    grid.SetItemText(row, tk::Account, TradeTabTexts::AccountText(trade.accid));
    grid.SetItemText(row, tk::Type, TradeTabTexts::TypeText(trade));
    // Shown as a signed number: an id of 4294967295 reads -1.
    grid.SetItemText(row, tk::OrderId, QString::number(static_cast<int32_t>(trade.orderid)));
    grid.SetItemText(row, tk::Note, TradeTabTexts::RiskMark(trade));
    const TradeTabTexts::RowColours colours =
        TradeTabTexts::Colours(trade, m_settings.buyText, m_settings.sellText, m_settings.tradesBack);
    ColourRow(grid, row, colours.text, colours.back);
    ShowRowChange(kTicketsTab, row, inserted);
}

int ViewOrders::OnTradeUpdate(const itemTrade& trade, uint32_t, int sound)
{
    // UpdateTicketRow and UpdateTradeRow dereference their grids without a test, so both are
    // checked here. The change mask goes unused, since a row is rewritten whole.
    if (!TicketsGrid() || !TradesGrid())
        return 1;
    if (!IsOwnExecution(trade))
        return 1;
    UpdateTicketRow(trade);

    // A live notification sounds, a cancellation too; the initial fill never does.
    if (sound && m_settings.beeperSwitch && !m_settings.beeperFile.empty())
        SoundPlayer().PlayFile(QString::fromStdString(m_settings.beeperFile));

    UpdateTradeRow(trade);
    return 1;
}

// Keeps one row per open execution, keyed by trade id: an open one is inserted or rewritten, a
// cancelled one loses its row, and a cancelled one that has no row changes nothing.
void ViewOrders::UpdateTradeRow(const itemTrade& trade)
{
    CGridCtrlEx& grid = *TradesGrid();
    int row = m_tradeRows.Row(grid, trade.tradeid);
    const bool inserted = row < 0;
    if (inserted) {
        if (!trade.IsOpen())
            return;
        row = InsertTopRow(grid);
        // Two ids are stored: the trade id in column 0, for the index and RemoveAccountRows, and
        // the order id in column 1, for OnShowDetail.
        grid.SetItemData(row, 0, static_cast<int32_t>(trade.tradeid));
        grid.SetItemData(row, 1, static_cast<int32_t>(trade.orderid));
        m_tradeRows.Inserted(grid, trade.tradeid, row);
        grid.SetItemFormat(row, td::Price, kRightCellFormat);
        grid.SetItemFormat(row, td::Qty, kRightCellFormat);
    } else if (!trade.IsOpen()) {
        // The rows below move up on screen; the grid paints the strip uncovered.
        grid.DeleteRow(row);
        m_tradeRows.Deleted(grid, row);
        return;
    }
    grid.SetItemText(row, td::Time, TimeText(trade.e_date));
    grid.SetItemText(row, td::Symbol, Latin(TextOf(trade.secsym)));
    grid.SetItemText(row, td::Side, TradeTabTexts::TradeSide(trade));
    grid.SetItemText(row, td::Price, QString::fromStdString(FormatNumber(trade.price)));
    grid.SetItemText(row, td::Qty, QString::number(trade.qty));
    grid.SetItemText(row, td::Route, TradeTabTexts::RouteText(trade, m_settings.displayFlags, true));
    grid.SetItemText(row, td::Broker, Latin(TextOf(trade.bkrsym)));
    grid.SetItemText(row, td::Account, TradeTabTexts::AccountText(trade.accid));
    grid.SetItemText(row, td::Type, TradeTabTexts::TypeText(trade));
    grid.SetItemText(row, td::Token, Latin(TextOf(trade.token)));
    grid.SetItemText(row, td::Note, TradeTabTexts::RiskMark(trade));
    const TradeTabTexts::RowColours colours =
        TradeTabTexts::Colours(trade, m_settings.buyText, m_settings.sellText, m_settings.tradesBack);
    ColourRow(grid, row, colours.text, colours.back);
    ShowRowChange(kTradesTab, row, inserted);
}

// Caps the grid (taking the extra rows off the bottom, where they are usually off
// screen), then fits the columns once, or redraws just the changed row. A new row needs
// nothing more: the grid moved the rows below it on screen and paints its strip.
void ViewOrders::ShowRowChange(int tab, int row, bool inserted)
{
    CGridCtrlEx& grid = *Grid(tab);
    // Anything but the tickets tab picks the trades index, so this may be called for those two
    // tabs alone.
    GridRowIndex<uint32_t>& rows = tab == kTicketsTab ? m_ticketRows : m_tradeRows;
    for (int last = grid.GetRowCount() - 1; last >= kRowLimit; --last) {
        // The key is read before the deletion, as the row it is read from is gone afterwards.
        const uint32_t key = rows.KeyAt(grid, last);
        grid.DeleteRow(last);
        rows.DeletedLast(grid, key);
    }
    if (SizeColumnsPending(tab)) {
        grid.AutoSizeColumns();
        grid.Refresh();
        // With the flag down, later rows leave the column widths as they stand.
        SetSizeColumnsPending(tab, false);
    } else if (!inserted && row < grid.GetRowCount()) {
        // The row count is tested because the cap above may have removed the changed row itself.
        grid.RedrawRow(row);
    }
}

// --- log ---

int ViewOrders::OnOrderEvent(const itemOrderEvent& event)
{
    CGridCtrlEx* grid = LogGrid();
    if (!grid)
        return 0;
    // Narrower than the trades tab: linked accounts do not count, just events under the trader's
    // own id.
    if (event.trid != CurrentTrader.id)
        return 1;
    const int row = InsertTopRow(*grid);
    const OrderLogRows::Texts texts = FillLogRow(*grid, row, event);
    // New rows go on top, so cutting the count takes the oldest off the bottom.
    if (grid->GetRowCount() > kRowLimit)
        grid->SetRowCount(kRowLimit);
    if (SizeColumnsPending(kLogTab)) {
        grid->AutoSizeColumns();
        SetSizeColumnsPending(kLogTab, false);
    } else {
        // Measures the new row's text alone and widens the column but never narrows it: at a width
        // of 120, a text of 150 sets 150, and a text of 90 leaves 120.
        const int needed = grid->GetTextExtent(row, lg::Event, texts[lg::Event]).width();
        if (needed > grid->GetColumnWidth(lg::Event))
            grid->SetColumnWidth(lg::Event, needed);
    }
    grid->Refresh();
    return 0;
}

// Writes one event into an existing row, for live and loaded events alike, and returns the texts
// so that OnOrderEvent can measure one without reading it back from the grid.
OrderLogRows::Texts ViewOrders::FillLogRow(CGridCtrlEx& grid, int row, const itemOrderEvent& event)
{
    ColourRow(grid, row, m_settings.logText, m_settings.logBack);
    grid.SetItemFormat(row, lg::Shares, kRightCellFormat);
    grid.SetItemFormat(row, lg::Price, kRightCellFormat);
    const OrderLogRows::Texts texts = OrderLogRows::RowTexts(event);
    for (int col = 0; col < lg::Count; ++col)
        grid.SetItemText(row, col, texts[size_t(col)]);
    // Has to come after the row's general colouring, which would otherwise overwrite the buy or
    // sell colour.
    if (event.GetCode() == OrderLogRows::kExecuteCode) {
        const COLORREF text = (event.flags & itemOrderEvent::kBuyBit) ? m_settings.buyText : m_settings.sellText;
        for (int col = 0; col < grid.GetColumnCount(); ++col)
            grid.SetItemFgColour(row, col, text);
    }
    return texts;
}

// The day's journal is read on its worker: events that come meanwhile go on top as they
// come, and the day's go below them, newest first, once read.
void ViewOrders::LoadTodayLog()
{
    if (!LogGrid())
        return;
    // Each load takes a number and its callback keeps a copy. If OnConfig starts load 2 while load
    // 1 is still being read, load 1 finds 1 against 2 and is dropped; without this the day's rows
    // would be added twice.
    const uint64_t load = ++m_logLoads;
    OrderLogRows::LoadTodayEvents(DBLogHelper::GetInstance(), GetMarketTimer().GetDayStart(), CurrentTrader.id,
                                  kRowLimit - 1, this, [this, load](std::vector<itemOrderEvent> events) {
                                      if (load == m_logLoads) // a later load replaces this one
                                          ShowLoadedLog(events);
                                  });
}

void ViewOrders::ShowLoadedLog(const std::vector<itemOrderEvent>& events)
{
    CGridCtrlEx* grid = LogGrid();
    if (!grid)
        return;
    // The vector is read from its end and each row appended at the bottom, so the newest loaded
    // event sits highest, right under the live ones. Live rows use up room too: with 3 of them and
    // the header, at most kRowLimit - 4 loaded events fit.
    for (auto event = events.rbegin(); event != events.rend() && grid->GetRowCount() < kRowLimit; ++event)
        FillLogRow(*grid, grid->InsertRow(QString()), *event);
    // Fits the columns even if a live event has done so already, since the loaded texts may be
    // wider. With nothing loaded the flag is left alone, so a first live event can still do the
    // fitting.
    if (!events.empty()) {
        grid->AutoSizeColumns();
        SetSizeColumnsPending(kLogTab, false);
    }
    grid->Refresh();
}

// --- symbols ---

void ViewOrders::AddSymbolEntryRow()
{
    CGridCtrlEx& grid = *SymbolsGrid();
    // Appended at the bottom: OnSymbolEdited takes the last row of the grid to be the entry row,
    // so nothing may be added below it.
    const int row = grid.InsertRow(QString());
    ColourRow(grid, row, m_settings.symbolsText, m_settings.symbolsBack);
    grid.SetItemFormat(row, sy::ShortSize, kRightCellFormat);
    // Leaves the first column as the one the trader can type in; the others are filled from symbol
    // records.
    MakeReadOnly(grid, row, 1);
}

void ViewOrders::OnSymbolEdited(int row, int col)
{
    CGridCtrlEx& grid = *SymbolsGrid();
    if (col != sy::Symbol || row < 1 || row >= grid.GetRowCount())
        return;
    // Settled before the switch, which may delete or add rows and so change which row is last.
    const bool entryRow = row == grid.GetRowCount() - 1;
    const SymbolRows::Entry entry = SymbolRows::Typed(grid.GetItemText(row, col));
    switch (entry.kind) {
    case SymbolRows::Entry::Cleared:
        // The entry row is blanked but kept, so there is still a place to type the next symbol.
        // Any other row is deleted, and the focus goes to the row that moved up into its place;
        // there is one, because the entry row lies below.
        if (entryRow) {
            for (int c = 0; c < grid.GetColumnCount(); ++c)
                grid.SetItemText(row, c, QString());
            grid.SetItemFormat(row, sy::ShortSize, kRightCellFormat);
        } else {
            grid.DeleteRow(row);
            grid.SetFocusCell(row, 0);
        }
        break;
    case SymbolRows::Entry::TooLong:
        ShowMessage("The symbol is over 10 characters!");
        grid.SetItemText(row, col, QString());
        break;
    case SymbolRows::Entry::Symbol:
        // Puts back the symbol as Typed returned it, since OnSecInfoUpdate finds the row by
        // comparing this text exactly.
        grid.SetItemText(row, sy::Symbol, entry.symbol);
        // The attributes of the symbol that stood here before are wiped, so they cannot be read as
        // the new one's until its record arrives.
        for (int c = 1; c < grid.GetColumnCount(); ++c)
            grid.SetItemText(row, c, QString());
        ColourRow(grid, row, m_settings.symbolsText, m_settings.symbolsBack);
        // The row is filled later, by OnSecInfoUpdate, when a record for this symbol is announced.
        GetIssueLists().RequestSecInfo(entry.symbol.toStdString());
        // The entry row has just become an ordinary symbol row, so a fresh one is added below it.
        if (entryRow)
            AddSymbolEntryRow();
        break;
    }
    grid.Refresh();
}

int ViewOrders::OnSecInfoUpdate(const SecInfo& record)
{
    CGridCtrlEx* grid = SymbolsGrid();
    if (!grid)
        return 0;
    const QString symbol = Latin(TextOf(record.symbol));
    const auto texts = SymbolRows::AttributeTexts(record);
    // Does not stop at the first match, because the same symbol may have been typed into several
    // rows.
    for (int row = 1; row < grid->GetRowCount(); ++row) {
        if (grid->GetItemText(row, sy::Symbol) != symbol)
            continue;
        // Column 0 holds the symbol, so texts[0] goes to column 1, texts[1] to column 2 and so on;
        // the texts must come in column order.
        for (size_t i = 0; i < texts.size(); ++i)
            grid->SetItemText(row, int(i) + 1, texts[i]);
        grid->RedrawRow(row);
    }
    return 1;
}

// --- commands ---

void ViewOrders::OnConfig()
{
    // The dialog edits copies of the settings; m_settings changes only once it is accepted, so
    // cancelling leaves everything as it was.
    DlgOrderConfigure dialog(parentWidget());
    dialog.SetFontText(m_settings.font);
    dialog.SetColour(DlgOrderConfigure::BuyText, m_settings.buyText);
    dialog.SetColour(DlgOrderConfigure::SellText, m_settings.sellText);
    dialog.SetColour(DlgOrderConfigure::OrdersBack, m_settings.ordersBack);
    dialog.SetColour(DlgOrderConfigure::TradesBack, m_settings.tradesBack);
    dialog.SetColour(DlgOrderConfigure::LogBack, m_settings.logBack);
    dialog.SetColour(DlgOrderConfigure::SymbolsBack, m_settings.symbolsBack);
    dialog.SetColour(DlgOrderConfigure::LogText, m_settings.logText);
    dialog.SetColour(DlgOrderConfigure::SymbolsText, m_settings.symbolsText);
    dialog.SetDisplayFlags(m_settings.displayFlags);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_settings.font = dialog.GetFontText();
    m_settings.buyText = dialog.GetColour(DlgOrderConfigure::BuyText);
    m_settings.sellText = dialog.GetColour(DlgOrderConfigure::SellText);
    m_settings.ordersBack = dialog.GetColour(DlgOrderConfigure::OrdersBack);
    m_settings.tradesBack = dialog.GetColour(DlgOrderConfigure::TradesBack);
    m_settings.logBack = dialog.GetColour(DlgOrderConfigure::LogBack);
    m_settings.symbolsBack = dialog.GetColour(DlgOrderConfigure::SymbolsBack);
    m_settings.logText = dialog.GetColour(DlgOrderConfigure::LogText);
    m_settings.symbolsText = dialog.GetColour(DlgOrderConfigure::SymbolsText);
    m_settings.displayFlags = dialog.GetDisplayFlags();
    m_settings.Save();
    ApplyFontAndColours();
    // Colours and route texts are written into the cells when a row is made, so these tabs are
    // emptied and filled again under the new settings. The symbols tab is left out: its rows hold
    // what the trader typed, and none of the fills below would bring them back.
    for (int tab : {kTicketsTab, kOrdersTab, kTradesTab, kLogTab})
        Grid(tab)->SetRowCount(1);
    // The fills come after the cut to the header. FillTrades also restarts the ticket sums and
    // FillOrders the remembered order rows, so no cell is skipped as already shown.
    FillTrades();
    FillOrders();
    // Returns before the journal is read, so the log may show just its header for a while.
    LoadTodayLog();
    for (int tab : {kTicketsTab, kOrdersTab, kTradesTab, kLogTab})
        Grid(tab)->Refresh();
}

void ViewOrders::OnExecutedBeeper()
{
    DlgTradeAlertEdit dialog;
    dialog.SetSoundFile(QString::fromStdString(m_settings.beeperFile));
    dialog.SetSwitch(m_settings.beeperSwitch);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // OnTradeUpdate reads both values at each notification, so the change holds from the next
    // execution on.
    m_settings.beeperFile = dialog.GetSoundFile().toStdString();
    m_settings.beeperSwitch = dialog.GetSwitch();
    m_settings.SaveBeeper();
}

void ViewOrders::OnShowDetail()
{
    CGridCtrlEx* grid = CurrentGrid();
    if (!grid)
        return;
    // The column whose data word holds the order id. On the trades tab column 0 has the trade id,
    // so the order id is taken from column 1. The log and symbols rows carry no order id, so the
    // command does nothing there.
    int keyCol = -1;
    switch (m_currentTab) {
    case kOrdersTab:
    case kTicketsTab:
        keyCol = 0;
        break;
    case kTradesTab:
        keyCol = 1;
        break;
    default:
        return;
    }
    const CCellID focus = grid->GetFocusCell();
    // Turns away the header, and a focus that is on no row of the grid.
    if (focus.row < 1 || focus.row >= grid->GetRowCount())
        return;
    const auto orderid = static_cast<uint32_t>(grid->GetItemData(focus.row, keyCol));
    // Zero means the row carries no order id, so there is nothing to show.
    if (orderid == 0)
        return;
    DlgSubtrades dialog(this);
    dialog.SetOrderId(orderid);
    dialog.exec();
}

bool ViewOrders::IsCommandBuilt(Command) const
{
    return true;
}
