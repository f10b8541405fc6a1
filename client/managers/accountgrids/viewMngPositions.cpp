/*
 * Lists the trader's positions, one row per account, symbol and type, and keeps them current
 * without blocking the screen. RefreshAll rewrites the rows that exist and collects positions
 * still lacking one in m_unlisted, sorted; ListUnlistedPart then inserts them in shares, with a
 * zero timer between turns. Both ways, and the periodic tick, end in UpdateRow, which compares new
 * figures with those in m_shown and leaves an unchanged row alone. Trades and tickets rewrite only
 * the day's cells. Whatever drops the grid's rows must also call ForgetRows, or the row index and
 * m_shown describe rows that are gone.
 */
#include "client/managers/accountgrids/viewMngPositions.h"

#include "client/managers/accountgrids/PositionManagerColumns.h"
#include "client/managers/accountgrids/PositionManagerRows.h"
#include "client/managers/accounts/AccountColumns.h"
#include "client/managers/accounts/AccountRowFigures.h"
#include "client/managers/accounts/dlgCfgAcctMng.h"
#include "client/managers/grids/ManagerGridSettings.h"
#include "core/ClientConfig.h"
#include "core/DBHelper.h"
#include "core/text/strfuncs.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "records/itemAcctLink.h"
#include "records/itemPosition.h"
#include "records/itemTicket.h"
#include "records/itemTrade.h"
#include "records/itemTrader.h"
#include "ui/grid/CGridCtrlEx.h"
#include "ui/grid/GridDefs.h"

#include <QTimer>

#include <algorithm>
#include <utility>


namespace acc = accountcolumns;
namespace pos = positioncolumns;

namespace {

// A COLORREF holds red in its lowest byte and blue in its third, so 0x0000FF is red.
constexpr COLORREF kGreen = 0x00FF00, kRed = 0x0000FF;

std::string AccountText(const itemAccount* account, uint32_t id)
{
    return account ? account->GetDisplayName() : accountfigures::Format("%d", static_cast<int>(id));
}

} // namespace

// Multiplying by a large odd number spreads neighbouring account numbers over the whole word. The
// type is added to the product, so the cash, margin and short rows of one symbol in one account
// hash differently.
size_t viewMngPositions::KeyHash::operator()(const Key& key) const noexcept
{
    const auto& [account, symbol, type] = key;
    return std::hash<std::string>()(symbol) ^ (static_cast<size_t>(account) * 0x9E3779B97F4A7C15ull + type);
}

TraderManagerView::Traits viewMngPositions::ScreenTraits()
{
    Traits traits;
    traits.extendedGrid = true;
    traits.periodMs = kPeriodMs;
    traits.fitCommands = true;
    traits.trackFocusOff = true;
    traits.negativeWidth = managergridlayout::NegativeWidth::Zero;
    traits.skipExtraWidths = true;
    traits.linkedAccounts = true;
    return traits;
}

viewMngPositions::viewMngPositions(QWidget* parent)
    : AccountGridView(ScreenTraits(), "POSMGMT", "POSITIONGRID", pos::Definitions(), parent)
{
    setObjectName(QStringLiteral("viewMngPositions"));
    m_tradeListener = {TradeChanged(), [this](const itemTrade& trade, uint32_t) {
                           if (IsReceiving())
                               UpdateTicketAverages(trade);
                       }};
    // Like trades, tickets are passed over while the view is not receiving.
    m_ticketListener = {TicketChanged(), [this](const itemTicket& ticket, uint32_t) {
                            if (IsReceiving())
                                OnTicketChanged(ticket);
                        }};
}

void viewMngPositions::LoadSettings()
{
    m_settings = AcctMngSettings::Load();
    const DBHelper& db = DBHelper::GetInstance();
    m_buyColour = static_cast<COLORREF>(db.GetInt(AcctMngSettings::kSection, "COLBUY"));
    m_sellColour = static_cast<COLORREF>(db.GetInt(AcctMngSettings::kSection, "COLSELL"));
    managergrid::ApplyZeroSumDefaults({{&m_buyColour, kGreen}, {&m_sellColour, kRed}});
}

void viewMngPositions::SetUpColumns(CGridCtrl& grid)
{
    AccountGridView::SetUpColumns(grid);
    // The rows known so far belonged to the grid's former state, so nothing about them may be
    // carried over.
    ForgetRows();
}

void viewMngPositions::ForgetRows()
{
    // The three belong together: a kept entry in m_shown would make UpdateRow take a missing row
    // for an unchanged one, and a kept waiting list would go on from a walk that no longer counts.
    m_rows.Forget();
    m_shown.clear();
    m_unlisted.clear();
    m_unlistedNext = 0;
}

void viewMngPositions::OnPeriodic()
{
    if (!m_grid || !IsReceiving() || IsListing())
        return; // the twin's view lists the rows while it is out; a listing refreshes as it goes
    const FigureMoves::Taken moved = m_moves.Take();
    // More moved positions than one turn's share go through the full walk, which can spread new
    // rows over several turns.
    if (moved.all || moved.positions.size() > kRowsPerTurn) {
        RefreshAll();
        return;
    }
    m_written = false;
    for (const itemPosition* position : moved.positions) {
        const itemAcctLink* link = FindAcctLink(CurrentTrader.id, position->accid);
        // A filter of 0 means every account. Positions of unlinked accounts, of links with flag
        // word 0 and of accounts outside the filter are left out, as in RefreshAll.
        if (!link || link->flags == 0 || (m_accountFilter != 0 && position->accid != m_accountFilter))
            continue;
        const itemAccount* account = FindAccount(position->accid);
        UpdateRow(*position, account, AccountText(account, position->accid), true);
    }
    if (m_written)
        m_grid->Refresh();
    m_written = false;
}

void viewMngPositions::OnReattach()
{
    if (!m_grid)
        return;
    // The header is rebuilt before the rows are forgotten and listed anew, since a cell's place
    // depends on the columns; colouring comes last to reach every row.
    ReloadColumns();
    ForgetRows();
    RefreshAll();
    ApplyColours();
}

viewMngPositions::Key viewMngPositions::KeyAt(const CGridCtrl& grid, int row) const
{
    const int accountCol = Col(acc::kAccount), symbolCol = Col(acc::kSymbol), typeCol = Col(acc::kType);
    // All three columns make up the key; with one of them hidden an empty key comes back, whose
    // account is 0.
    if (accountCol < 0 || symbolCol < 0 || typeCol < 0)
        return {};
    return {static_cast<uint32_t>(grid.GetItemData(row, accountCol)), grid.GetItemText(row, symbolCol).toStdString(),
            grid.GetItemData(row, typeCol)};
}

uint32_t viewMngPositions::AccountOfRow(int row) const
{
    return m_grid ? std::get<0>(KeyAt(*m_grid, row)) : 0;
}

int viewMngPositions::FindRow(const Key& key)
{
    if (Col(acc::kAccount) < 0 || Col(acc::kSymbol) < 0 || Col(acc::kType) < 0)
        return -1;
    return m_rows.Row(*m_grid, key);
}

void viewMngPositions::RefreshAll()
{
    if (!m_grid)
        return;
    m_moves.Take(); // every position is walked now
    m_written = false;
    // A walk starts the waiting list over, so a listing still under way is replaced and not
    // continued.
    m_unlisted.clear();
    m_unlistedNext = 0;
    // The row count includes the header, so two listed rows give a count of 3 and at most two
    // entries in m_shown. Three entries would mean that at least one belongs to a row no longer
    // there.
    if (m_shown.size() >= static_cast<size_t>(m_grid->GetRowCount()))
        m_shown.clear(); // rows went another way than through this screen: every row is written again
    const bool empty = m_grid->GetRowCount() <= m_grid->GetFixedRowCount();
    for (itemAcctLink* link : GetAllAcctLinks()) {
        if (link->traderId != CurrentTrader.id || link->flags == 0)
            continue;
        if (m_accountFilter != 0 && link->accountId != m_accountFilter)
            continue;
        const itemAccount* account = FindAccount(link->accountId);
        const std::string accountText = AccountText(account, link->accountId);
        // Insertion is switched off during the walk: existing rows are rewritten or removed on the
        // spot, and a false result marks a position that should show but has no row yet.
        ForEachPositionOf(link->accountId, [&](itemPosition& position) {
            // An empty screen has no row to write: each position waits for its listing.
            if (empty || !UpdateRow(position, account, accountText, false))
                m_unlisted.push_back({{accountText, std::string(TextOf(position.secsym)), position.type}, position.accid});
        });
    }
    // In the rows' order, so that a screen filled anew appends every row.
    std::sort(m_unlisted.begin(), m_unlisted.end(),
              [](const Unlisted& a, const Unlisted& b) { return a.place.Before(b.place); });
    // A small number of new rows is listed within this turn, without a timer.
    if (m_unlisted.size() <= kRowsPerTurn) {
        ListUnlistedPart();
        return;
    }
    // The walk over many positions was this turn's share.
    if (m_written)
        m_grid->Refresh();
    m_written = false;
    QueueListing();
}

void viewMngPositions::QueueListing()
{
    // Keeps one timer pending at most, even when a new walk begins before the queued turn has run.
    if (m_listingQueued)
        return;
    m_listingQueued = true;
    // A zero timer fires when control is back in the event loop, so input and painting get their
    // chance between turns. With the view as context object the call is dropped if the view is
    // destroyed first.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the listing, which may need to queue the next turn itself.
        m_listingQueued = false;
        if (IsListing() && m_grid)
            ListUnlistedPart();
    });
}

void viewMngPositions::ListUnlistedPart()
{
    // Each turn goes on where the last one stopped; with twice the share plus one position
    // waiting, the third turn lists a single row.
    const size_t to = std::min(m_unlisted.size(), m_unlistedNext + kRowsPerTurn);
    for (; m_unlistedNext < to; ++m_unlistedNext) {
        const Unlisted& unlisted = m_unlisted[m_unlistedNext];
        // Looked up again: a part later, the position or its link may be gone.
        const itemPosition* position =
            FindPosition(unlisted.accid, unlisted.place.symbol, static_cast<uint8_t>(unlisted.place.type));
        // The account text that the list was sorted by is passed on, so the row goes to the place
        // the sorting gave it.
        if (position && FindAcctLink(CurrentTrader.id, unlisted.accid))
            UpdateRow(*position, FindAccount(unlisted.accid), unlisted.place.account, true);
    }
    // The column fit is asked first, because behind a set m_written it would not run.
    if (FitColumnsOnce() || m_written)
        m_grid->Refresh();
    m_written = false;
    if (!IsListing()) {
        m_unlisted.clear();
        m_unlistedNext = 0;
        return;
    }
    QueueListing();
}

void viewMngPositions::UpdatePositionRow(const itemPosition& position)
{
    // A position of an account that the trader has no link to gets no row.
    if (!m_grid || !FindAcctLink(CurrentTrader.id, position.accid))
        return;
    const itemAccount* account = FindAccount(position.accid);
    UpdateRow(position, account, AccountText(account, position.accid), true);
    if (m_written)
        m_grid->Refresh();
    m_written = false;
}

// Returns false in one case only: the position should show, has no row, and `insert` is off.
// Figures equal to the recorded ones end the call early; otherwise the row is deleted, or inserted
// if needed and written in full. Callers redraw the grid themselves, guided by m_written.
bool viewMngPositions::UpdateRow(const itemPosition& received, const itemAccount* account,
                                 const std::string& accountText, bool insert)
{
    const int accountCol = Col(acc::kAccount), symbolCol = Col(acc::kSymbol), typeCol = Col(acc::kType);
    if (accountCol < 0 || symbolCol < 0 || typeCol < 0)
        return true; // rows are keyed by these three columns
    itemPosition position = received;
    const std::string_view symbol = TextOf(position.secsym);
    Key key{position.accid, std::string(symbol), position.type};

    itemPosition::Values values;
    position.GetValues(m_settings.unrealize, values);
    const SideAverages day = positionrows::SumOpenTrades(position.accid, symbol, position.type);
    const bool shown = positionrows::IsRowShown(m_settings.onlyIntra, m_settings.zeroShare, position.shares, day);
    // Without an account record the position is valued with a factor of 1.
    const double factor = account ? account->GetLeverage() : 1.0;
    const double positionValue = position.GetMarketValue(factor, true);
    accountfigures::PositionRowFigures figures = accountfigures::FiguresOf(position, accountText, values, positionValue, day);
    if (shown) {
        // A row written with these figures stands as it is: no look-up of its place.
        const auto written = m_shown.find(key);
        if (written != m_shown.end() && written->second == figures)
            return true;
    }
    int row = FindRow(key);

    if (row >= 1 && !shown) {
        // The row leaves the grid, the index and the record of figures together. An entry left in
        // m_shown would stop the position from being listed when it comes back with the same
        // figures.
        m_grid->DeleteRow(row);
        m_rows.Deleted(*m_grid, row);
        m_shown.erase(key);
        m_written = true;
        return true;
    }
    if (row < 1) {
        if (!shown)
            return true;
        if (!insert)
            return false;
        const positionrows::RowKey place{accountText, std::get<1>(key), position.type};
        // The neighbours' keys are read from the cells as they stand, so the search needs no list
        // of its own; -1 appends.
        const int before = positionrows::InsertionRow(
            m_grid->GetRowCount(),
            [&](int r) {
                return positionrows::RowKey{m_grid->GetItemText(r, accountCol).toStdString(),
                                            m_grid->GetItemText(r, symbolCol).toStdString(),
                                            m_grid->GetItemData(r, typeCol)};
            },
            place);
        row = m_grid->InsertRow(QString(), before);
        if (row < 1)
            return true;
        // Account, symbol and type are written before the index hears of the row, because KeyAt
        // reads the key back from just these places.
        m_grid->SetItemData(row, accountCol, static_cast<int32_t>(position.accid));
        m_grid->SetItemData(row, typeCol, position.type);
        m_grid->SetItemText(row, symbolCol, QString::fromStdString(std::get<1>(key)));
        m_grid->SetItemText(row, typeCol, QString::number(position.type));
        m_rows.Inserted(*m_grid, key, row);
        for (int c = acc::kFirstFigureColumn; c < m_grid->GetColumnCount(); ++c)
            m_grid->SetItemFormat(row, c, kRightCellFormat);
        // Asked for only when a row is made, since a row's symbol does not change afterwards.
        Watch(symbol);
    }
    // Key and figures are moved from here, so neither may be read further down.
    m_shown.insert_or_assign(std::move(key), std::move(figures));
    // Total P/L green or red, then the type's colour again as the row is coloured.
    WriteCells(row, positionrows::RowCells(position, accountText, values, positionValue, day));
    // The sign is kept in the cell's data word for SetRowColours, which can then colour a row
    // without its position: -12.5 stores -1 and turns red, 0 stores 1 and turns green.
    if (const int c = Col(acc::kRealized); c >= 0)
        m_grid->SetItemData(row, c, position.realized >= 0 ? 1 : -1);
    if (const int c = Col(acc::kUnrealized); c >= 0)
        m_grid->SetItemData(row, c, values.unrealized >= 0 ? 1 : -1);
    // Has to follow both the cell texts, which bring colours of their own, and the two signs it
    // reads.
    SetRowColours(row);
    m_rows.Rewritten(*m_grid); // the signs' data words are no keys
    m_written = true;
    return true;
}

void viewMngPositions::WriteDayFigures(int row, uint32_t accid, const std::string& symbol, int type)
{
    m_shown.erase({accid, symbol, type}); // the next refresh writes the trade sums again
    // Here the day's cells take their figures from the tickets, whereas UpdateRow sums the open
    // trades.
    const SideAverages tickets = GetTicketAverages(accid, symbol, type);
    WriteCells(row, positionrows::DayCells(tickets));
    for (const char* name : {pos::kBuyShares, pos::kBuyAverage, pos::kSellShares, pos::kSellAverage}) {
        // Comparing pointers is enough, since the loop's names are the very constants they are
        // compared with.
        const bool buy = name == pos::kBuyShares || name == pos::kBuyAverage;
        if (const int c = Col(name); c >= 0)
            m_grid->SetItemFgColour(row, c, buy ? m_buyColour : m_sellColour);
    }
    m_grid->RedrawRow(row);
}

void viewMngPositions::UpdateTicketAverages(const itemTrade& trade)
{
    if (!m_grid)
        return;
    // The type is part of the row's key, so a cash trade and a short trade in one symbol update
    // different rows.
    const int type = positionrows::PositionTypeOf(trade.IsCash(), trade.IsShort());
    const std::string symbol(TextOf(trade.secsym));
    const int row = FindRow({trade.accid, symbol, type});
    // Only rows already listed are updated; a position without one is left to the next refresh.
    if (row >= 1 && FindAccount(trade.accid))
        WriteDayFigures(row, trade.accid, symbol, type);
}

void viewMngPositions::OnTicketChanged(const itemTicket& ticket)
{
    if (!m_grid)
        return;
    // Masking leaves a nonzero value when the cash bit is set, which converts to true.
    const int type = positionrows::PositionTypeOf(ticket.status & itemTicket::kCash, ticket.IsShort());
    const std::string symbol(TextOf(ticket.secsym));
    const int row = FindRow({ticket.accid, symbol, type});
    if (row >= 1 && FindAccount(ticket.accid))
        WriteDayFigures(row, ticket.accid, symbol, type);
}

void viewMngPositions::SetRowColours(int row)
{
    const int typeCol = Col(acc::kType);
    COLORREF text = 0;
    // For a type without a colour of its own the text colours stay as they were; the background is
    // set in any case.
    const bool typed = typeCol >= 0 && m_settings.PositionText(m_grid->GetItemData(row, typeCol), text);
    for (int c = 0; c < m_grid->GetColumnCount(); ++c) {
        m_grid->SetItemBkColour(row, c, m_settings.positionBack);
        if (typed)
            m_grid->SetItemFgColour(row, c, text);
    }
    // These loops come after the row-wide type colour because they overwrite it in the profit and
    // day columns.
    for (const char* name : {acc::kRealized, acc::kUnrealized}) {
        if (const int c = Col(name); c >= 0)
            m_grid->SetItemFgColour(row, c, m_grid->GetItemData(row, c) < 0 ? kRed : kGreen);
    }
    for (const char* name : {pos::kBuyShares, pos::kBuyAverage}) {
        if (const int c = Col(name); c >= 0)
            m_grid->SetItemFgColour(row, c, m_buyColour);
    }
    for (const char* name : {pos::kSellShares, pos::kSellAverage}) {
        if (const int c = Col(name); c >= 0)
            m_grid->SetItemFgColour(row, c, m_sellColour);
    }
}

void viewMngPositions::ApplyColours()
{
    if (!m_grid)
        return;
    // The grid's background changes only when the font was applied; the cells' backgrounds are set
    // row by row either way.
    if (ApplyFont())
        m_grid->SetGridBkColor(m_settings.positionBack);
    for (int row = 1; row < m_grid->GetRowCount(); ++row)
        SetRowColours(row);
    m_grid->AutoSizeRows();
    m_grid->Refresh();
}

bool viewMngPositions::OnCommand(int id)
{
    if (id != kShowAll)
        return TraderManagerView::OnCommand(id);
    m_accountFilter = 0;
    if (m_grid) {
        // Rows first, then what is remembered about them; the refresh then finds an empty grid and
        // lists every position through the sorted waiting list.
        ClearRows();
        ForgetRows();
        RefreshAll();
        ApplyColours();
    }
    return true;
}

void viewMngPositions::OnConfig()
{
    if (!m_grid)
        return;
    dlgCfgAcctMng dialog(window());
    dialog.SetMode('P');
    dialog.SetFontText(m_settings.font);
    dialog.SetColour(dlgCfgAcctMng::CashPosition, m_settings.cashText);
    dialog.SetColour(dlgCfgAcctMng::MarginPosition, m_settings.marginText);
    dialog.SetColour(dlgCfgAcctMng::ShortPosition, m_settings.shortText);
    dialog.SetColour(dlgCfgAcctMng::PositionBack, m_settings.positionBack);
    dialog.SetColour(dlgCfgAcctMng::BuyShares, m_buyColour);
    dialog.SetColour(dlgCfgAcctMng::SellShares, m_sellColour);
    dialog.SetSwitch(dlgCfgAcctMng::Unrealize, m_settings.unrealize);
    dialog.SetSwitch(dlgCfgAcctMng::OnlyIntra, m_settings.onlyIntra);
    dialog.SetSwitch(dlgCfgAcctMng::ZeroShare, m_settings.zeroShare);
    dialog.SetColumns(&m_columns);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The dialog was given the view's own columns, so they already hold the accepted layout.
    StoreColumnLayout();
    m_settings.font = dialog.GetFontText().substr(0, AcctMngSettings::kFontTextMax);
    m_settings.cashText = dialog.GetColour(dlgCfgAcctMng::CashPosition);
    m_settings.marginText = dialog.GetColour(dlgCfgAcctMng::MarginPosition);
    m_settings.shortText = dialog.GetColour(dlgCfgAcctMng::ShortPosition);
    m_settings.positionBack = dialog.GetColour(dlgCfgAcctMng::PositionBack);
    m_buyColour = dialog.GetColour(dlgCfgAcctMng::BuyShares);
    m_sellColour = dialog.GetColour(dlgCfgAcctMng::SellShares);
    m_settings.unrealize = dialog.GetSwitch(dlgCfgAcctMng::Unrealize);
    m_settings.onlyIntra = dialog.GetSwitch(dlgCfgAcctMng::OnlyIntra);
    m_settings.zeroShare = dialog.GetSwitch(dlgCfgAcctMng::ZeroShare);
    m_grid->SetGridBkColor(m_settings.positionBack);
    // Rebuilding the header drops the data rows, hence ForgetRows right behind it and the full
    // refresh at the end.
    RebuildHeader();
    ForgetRows();

    DBHelper& db = DBHelper::GetInstance();
    const char* section = AcctMngSettings::kSection;
    db.SetValue(section, "FONT", m_settings.font);
    // These keys and the font are written one by one, because the buy and sell colours are members
    // of this view and not part of m_settings.
    const struct
    {
        const char* key;
        uint32_t value;
    } kKeys[] = {{"COLP1", m_settings.cashText},
                 {"COLP2", m_settings.marginText},
                 {"COLP3", m_settings.shortText},
                 {"COLBK", m_settings.positionBack},
                 {"COLBUY", m_buyColour},
                 {"COLSELL", m_sellColour},
                 {"UNREALIZE", static_cast<uint32_t>(m_settings.unrealize)},
                 {"ONLYINTRA", static_cast<uint32_t>(m_settings.onlyIntra)},
                 {"ZEROSHARE", static_cast<uint32_t>(m_settings.zeroShare)}};
    for (const auto& entry : kKeys)
        db.SetInt(section, entry.key, static_cast<int>(entry.value));
    RefreshAll();
    ApplyColours();
}

void viewMngPositions::Link(int row, bool symbol, bool account)
{
    const int accountCol = Col(acc::kAccount), symbolCol = Col(acc::kSymbol), typeCol = Col(acc::kType);
    // The account, symbol and type columns are all needed to find the position behind the row, so
    // nothing is linked while one is hidden.
    if (row < 1 || row >= m_grid->GetRowCount() || accountCol < 0 || symbolCol < 0 || typeCol < 0)
        return;
    const auto accid = static_cast<uint32_t>(m_grid->GetItemData(row, accountCol));
    const QString text = m_grid->GetItemText(row, symbolCol);
    const itemPosition* position =
        FindPosition(accid, text.toStdString(), static_cast<uint8_t>(m_grid->GetItemData(row, typeCol)));
    // A row can outlive its position until the next refresh; such a row links nothing.
    if (!position)
        return;
    if (symbol)
        LinkSymbol(QString::fromStdString(std::string(TextOf(position->secsym))));
    if (account)
        LinkAccount(position->accid);
}

void viewMngPositions::OnGridNotification(int code, int row, int col)
{
    const bool leftMode = GetClientConfig().mouseClickMode == 1;
    const bool dataRow = m_grid && row >= 1 && row < m_grid->GetRowCount() && col >= 0;
    // In left-click mode column 0 links symbol and account together. In the other mode a right
    // click on column 0 links the symbol alone, and on column 1 the account as well.
    if (code == NM_CLICK && leftMode && dataRow && col == 0) {
        Link(row, true, true);
    } else if (code == NM_RCLICK && !leftMode && dataRow && (col == 0 || col == 1)) {
        Link(row, true, col == 1);
    } else if (code == NM_KEYDOWN) {
        const CCellRange range = m_grid->GetSelectedCellRange();
        const CCellID focus = m_grid->GetFocusCell();
        // Keys link only while the selection covers a single row, with the same split between
        // columns 0 and 1 as the right click.
        if (m_grid && range.GetMinRow() == range.GetMaxRow() && (focus.col == 0 || focus.col == 1))
            Link(focus.row, true, focus.col == 1);
    }
}
