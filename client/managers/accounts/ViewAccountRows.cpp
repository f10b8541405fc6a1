/*
 * Keeps the rows of an account grid and a position grid in step with the trader's account links,
 * accounts and positions. Figures come as lists of cells, and a ShownRow per row remembers the
 * texts and colours already in the grid, so that only differences are written; that record has to
 * be erased whenever a row is made or deleted. A timer tick rewrites either the rows whose figures
 * moved or all of them. New positions found by a full pass wait in m_unlisted and get their rows
 * in parts over several turns of the event loop. m_written gathers whether a pass changed a cell
 * and so needs a repaint.
 */
#include "client/managers/accounts/AccountColumns.h"
#include "client/managers/accounts/AccountRowFigures.h"
#include "client/managers/accounts/ViewAccount.h"
#include "client/managers/grids/ColumnFirstFit.h"
#include "core/ClientConfig.h"
#include "core/Globalization.h"
#include "net/quote/CSocketQuoteServer.h"
#include "net/quote/QuoteRequestParts.h"
#include "records/AccountFigures.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "records/itemAcctLink.h"
#include "records/itemPosition.h"
#include "records/itemTrade.h"
#include "records/itemTrader.h"
#include "ui/grid/CGridCtrlEx.h"
#include "ui/grid/GridColumnWidths.h"

#include <QFont>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <tuple>
#include <utility>

namespace col = accountcolumns;

namespace {

std::string AccountText(const itemAccount* account, uint32_t id)
{
    // Without an account record the number stands in as the text. Rows are ordered by this text,
    // so "10" goes before "9".
    return account ? account->GetDisplayName() : accountfigures::Format("%d", static_cast<int>(id));
}

std::string CellText(const CGridCtrl& grid, int row, int col)
{
    return grid.GetItemText(row, col).toStdString();
}

// The colour a cell of `shown` was last given; false when it must be written.
bool HoldsColour(std::vector<std::optional<COLORREF>>& shown, int col, COLORREF colour)
{
    // New entries are empty optionals, which equal no colour, so the first colour given to a cell
    // is reported as not held.
    if (static_cast<size_t>(col) >= shown.size())
        shown.resize(static_cast<size_t>(col) + 1);
    std::optional<COLORREF>& was = shown[static_cast<size_t>(col)];
    if (was == colour)
        return true;
    // The colour is remembered before the grid has it: a caller that gets false must write it, or
    // the cell stays wrong until its colour changes again.
    was = colour;
    return false;
}

} // namespace

// Remembers the index of each column name asked for, a negative one for a column not in use
// included. A later change of the column's index is therefore not seen while the entry stays in
// m_found. The name is kept as a pointer, so it must outlive the slots, as a string constant does.
int ViewAccount::ColumnSlots::Of(const ColumnsHelper& columns, const char* name)
{
    // Comparing pointers settles the usual case, a caller passing the same constant again, without
    // reading the characters.
    for (const auto& [known, index] : m_found) {
        if (known == name)
            return index;
    }
    // The same name may also come from another address; comparing the characters keeps it from
    // getting a second entry.
    for (const auto& [known, index] : m_found) {
        if (std::strcmp(known, name) == 0)
            return index;
    }
    const int index = columns.GetColumnIndex(name);
    m_found.emplace_back(name, index);
    return index;
}

// Mixes all three parts of the key. Multiplying the account by a large odd number spreads
// neighbouring ids over the word, so that one symbol held in accounts 1 and 2 gives hashes far
// apart.
size_t ViewAccount::PositionKeyHash::operator()(const PositionKey& key) const noexcept
{
    const auto& [account, symbol, type] = key;
    return std::hash<std::string>()(symbol) ^ (static_cast<size_t>(account) * 0x9E3779B97F4A7C15ull + type);
}

// Raises m_written only when the grid is really touched, so a pass that finds every colour in
// place causes no repaint.
void ViewAccount::SetTextColour(CGridCtrlEx& grid, int row, int col, COLORREF colour, ShownRow& shown)
{
    if (!HoldsColour(shown.textColours, col, colour)) {
        grid.SetItemFgColour(row, col, colour);
        m_written = true;
    }
}

void ViewAccount::SetBackColour(CGridCtrlEx& grid, int row, int col, COLORREF colour, ShownRow& shown)
{
    if (!HoldsColour(shown.backColours, col, colour)) {
        grid.SetItemBkColour(row, col, colour);
        m_written = true;
    }
}

// Writes the cells that differ from what the row is remembered to show. Needs shown to describe
// this very row: a record left from a deleted row would make cells look written that are still
// blank.
void ViewAccount::WriteCells(CGridCtrlEx& grid, ColumnSlots& slots, const ColumnsHelper& columns, int row,
                             const std::vector<FigureCell>& cells, ShownRow& shown, bool widen)
{
    for (const FigureCell& cell : cells) {
        const int c = slots.Of(columns, cell.column);
        // A figure whose column is not in use has no place in the grid.
        if (c < 0)
            continue;
        if (static_cast<size_t>(c) >= shown.texts.size())
            shown.texts.resize(static_cast<size_t>(c) + 1);
        std::optional<std::string>& text = shown.texts[static_cast<size_t>(c)];
        // An empty optional differs from every string, even an empty one, so a new row gets all
        // its texts. Widening needs an earlier text that was shorter: "9.50" becoming "10.25" goes
        // from 4 to 5 characters and widens, while the first text of a cell does not.
        if (text != cell.text) {
            const QString shownText = QString::fromStdString(cell.text);
            grid.SetItemTextSafe(row, c, shownText);
            // A figure that grows (its first quote, a larger result) keeps showing whole.
            if (widen && text && cell.text.size() > text->size())
                WidenColumnToText(grid, c, shownText);
            text = cell.text;
            m_written = true;
        }
        // Checked apart from the text, since a figure can change colour while its text stays the
        // same.
        if (cell.coloured)
            SetTextColour(grid, row, c, cell.colour, shown);
    }
}

// After this every cell counts as unwritten, so the next update of a row writes all its texts and
// colours again, whatever the grid holds.
void ViewAccount::ForgetShownRows()
{
    m_positionShown.clear();
    m_accountShown.clear();
}

// Goes by column position, not by name: everything from kFirstFigureColumn to the last column gets
// the figure format.
void ViewAccount::FormatFigureColumns(CGridCtrlEx& grid, int row)
{
    for (int c = col::kFirstFigureColumn; c < grid.GetColumnCount(); ++c)
        grid.SetItemFormat(row, c, kFigureFormat);
}

// Gives a row below 1 when there is none; callers test for that, as data rows start at 1. The
// Account column must be in use because the ids are kept as its item data.
int ViewAccount::FindAccountRow(uint32_t accountId)
{
    if (!m_accountGrid || m_accountSlots.Of(m_accountColumns, col::kAccount) < 0)
        return -1;
    return m_accountRows.Row(*m_accountGrid, accountId);
}

// Undoes the cast to int32_t made when the row was inserted: id 3000000000 is stored as
// -1294967296 and comes back as 3000000000.
uint32_t ViewAccount::AccountIdAt(const CGridCtrl& grid, int row)
{
    return static_cast<uint32_t>(grid.GetItemData(row, m_accountSlots.Of(m_accountColumns, col::kAccount)));
}

// Rebuilds a row's key from the grid: account and type from item data, the symbol from the cell's
// text. All three columns must be in use, which WritePositionRow checks before it makes a row.
ViewAccount::PositionKey ViewAccount::PositionKeyAt(const CGridCtrl& grid, int row)
{
    const int accountCol = m_positionSlots.Of(m_positionColumns, col::kAccount);
    const int symbolCol = m_positionSlots.Of(m_positionColumns, col::kSymbol);
    const int typeCol = m_positionSlots.Of(m_positionColumns, col::kType);
    return {static_cast<uint32_t>(grid.GetItemData(row, accountCol)), CellText(grid, row, symbolCol),
            static_cast<uint8_t>(grid.GetItemData(row, typeCol))};
}

// Relies on the rows being in this order already. With A/AAPL, A/MSFT and B/IBM in rows 1 to 3,
// A/GOOG starts with low 1 and high 4; row 2 is not before it, so high becomes 2; row 1 is, so low
// becomes 2, the answer. A key after all rows gives the row count, which the caller turns into an
// append.
int ViewAccount::PositionInsertRow(const std::string& accountText, const std::string& symbol)
{
    const int accountCol = m_positionSlots.Of(m_positionColumns, col::kAccount);
    const int symbolCol = m_positionSlots.Of(m_positionColumns, col::kSymbol);
    // The first row not before (account text, symbol), by binary search.
    int low = 1, high = m_positionGrid->GetRowCount();
    while (low < high) {
        const int mid = low + (high - low) / 2;
        const std::string rowAccount = CellText(*m_positionGrid, mid, accountCol);
        const bool before = rowAccount < accountText ||
                            (rowAccount == accountText && CellText(*m_positionGrid, mid, symbolCol) < symbol);
        if (before)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

int ViewAccount::FindPositionRow(const PositionKey& key)
{
    return m_positionRows.Row(*m_positionGrid, key);
}

// Brings one account's row in line with its link: removes it when the link's flags are 0, makes it
// when missing, and otherwise writes what changed. Returns 0 only when there is no account grid.
int ViewAccount::UpdateAccountRow(const itemAcctLink& link)
{
    if (!m_accountGrid)
        return 0;
    // Looked up for the current trader, so a link to an account this trader does not have leaves
    // the grid alone.
    if (!FindAcctLink(CurrentTrader.id, link.accountId))
        return 1;
    const int accountCol = m_accountSlots.Of(m_accountColumns, col::kAccount);
    if (accountCol < 0)
        return 1; // rows are keyed by the Account column
    int row = FindAccountRow(link.accountId);
    // The font belongs to the whole grid; testing the family first avoids setting it again for
    // every row of every pass.
    if (row > 0 && IsHebrewNow()) {
        QFont font = m_accountGrid->font();
        if (font.family() != QLatin1String("David")) {
            font.setFamily(QStringLiteral("David"));
            m_accountGrid->setFont(font);
        }
    }
    itemAccount* account = FindAccount(link.accountId);
    // The remembered cells go with the row. If they stayed, a row made later for the same account
    // would be compared with them and left partly blank.
    if (link.flags == 0) {
        if (row > 0) {
            m_accountGrid->DeleteRow(row);
            m_accountRows.Deleted(*m_accountGrid, row, link.accountId);
            m_accountShown.erase(link.accountId);
            m_accountGrid->Refresh();
        }
        return 1;
    }
    bool inserted = false;
    if (row <= 0) {
        const std::string text = AccountText(account, link.accountId);
        // Walks to the first row whose text is not smaller; running off the end passes -1, which
        // appends.
        int before = 1;
        while (before < m_accountGrid->GetRowCount() && CellText(*m_accountGrid, before, accountCol) < text)
            ++before;
        row = m_accountGrid->InsertRow(QString(), before < m_accountGrid->GetRowCount() ? before : -1);
        if (row < 1)
            return 1;
        // Written straight to the grid, not through the remembered colours; figures with a colour
        // of their own get it afterwards from WriteCells.
        for (int c = 0; c < m_accountGrid->GetColumnCount(); ++c) {
            m_accountGrid->SetItemBkColour(row, c, m_settings.accountBack);
            m_accountGrid->SetItemFgColour(row, c, m_settings.accountText);
        }
        // The id in the item data is what identifies the row, so it is stored before m_accountRows
        // is told of the row.
        m_accountGrid->SetItemData(row, accountCol, static_cast<int32_t>(link.accountId));
        m_accountRows.Inserted(*m_accountGrid, link.accountId, row);
        m_accountGrid->SetItemTextFmtSafe(row, accountCol, "%s", text.c_str());
        m_accountShown.erase(link.accountId);
        inserted = true;
    }
    if (!account) {
        m_accountGrid->SetItemTextFmtSafe(row, accountCol, "%d", static_cast<int>(link.accountId));
        const int typeCol = m_accountSlots.Of(m_accountColumns, col::kType);
        if (typeCol >= 0)
            m_accountGrid->SetItemTextFmtSafe(row, typeCol, "0");
        m_accountShown.erase(link.accountId); // written here, not through the figures
        FormatFigureColumns(*m_accountGrid, row);
    } else {
        // The row is handed on so that neither call has to search for it again.
        UpdateAccountInfo(*account, 0xFFFF, row);
        UpdateEquityFigures(account->equity, 0xFFFF, row);
    }
    // Widening waits until the texts are in, as it measures them. Changes to an existing row are
    // only noted in m_written, and the calling pass repaints once for all rows.
    if (inserted) {
        WidenToNewRow(*m_accountGrid, row, m_fitAccounts, m_widenToNewAccounts);
        m_accountGrid->Refresh();
    }
    return 1;
}

void ViewAccount::UpdateAccountInfo(const itemAccount& account, uint32_t mask, int row)
{
    if (!m_accountGrid)
        return;
    // A caller that knows the row passes it; anything below 1 means it is looked up by account id.
    if (row < 1)
        row = FindAccountRow(account.Id());
    if (row < 1)
        return;
    // A status without a translation comes back empty and is then shown as the account gives it.
    std::string status = TranslateStatusText(account.GetStatusText());
    if (status.empty())
        status = account.GetStatusText();
    const int accountCol = m_accountSlots.Of(m_accountColumns, col::kAccount);
    const auto id = static_cast<uint32_t>(m_accountGrid->GetItemData(row, accountCol));
    WriteCells(*m_accountGrid, m_accountSlots, m_accountColumns, row,
               accountfigures::AccountInfo(account, mask, status, GetClientConfig().cfdLabel), m_accountShown[id],
               WidensAccounts());
}

void ViewAccount::UpdateEquityFigures(const itemEquity& equity, uint32_t mask, int row)
{
    if (!m_accountGrid)
        return;
    if (row < 1)
        row = FindAccountRow(equity.accountId);
    if (row < 1)
        return;
    // The remembered cells are keyed by the id stored in the row itself, so they belong to the row
    // being written even when the caller chose it.
    const int accountCol = m_accountSlots.Of(m_accountColumns, col::kAccount);
    const auto id = static_cast<uint32_t>(m_accountGrid->GetItemData(row, accountCol));
    itemAccount* account = FindAccount(id);
    accountfigures::AccountTotals totals;
    if (account) {
        // The account row values its positions at the last price outside trading hours.
        RiskSummary summary;
        account->GetRiskSummaryEx(true, summary);
        totals.unrealized = summary.pnl;
        totals.marketValue = summary.marketValue;
        totals.shares = account->GetTradeShares(totals.added, totals.removed);
    }
    // Creates an empty record for a row not seen before, which makes WriteCells write every cell.
    ShownRow& shown = m_accountShown[id];
    WriteCells(*m_accountGrid, m_accountSlots, m_accountColumns, row,
               accountfigures::EquityFigures(account, equity, mask, totals, GetClientConfig().bpMultiplier), shown,
               WidensAccounts());
    // The format is set once per record; erasing the record, as a new row does, makes it be set
    // again.
    if (!shown.formatted) {
        FormatFigureColumns(*m_accountGrid, row);
        shown.formatted = true;
    }
}

// The trade only names the account: the totals are worked out again from the account's own record.
// Returns 1 only if that account has both a row and a record.
int ViewAccount::OnTradeChanged(const itemTrade& trade, uint32_t)
{
    if (!m_accountGrid)
        return 0;
    const int row = FindAccountRow(trade.accid);
    itemAccount* account = row > 0 ? FindAccount(trade.accid) : nullptr;
    if (!account)
        return 0;
    UpdateEquityFigures(account->equity, 0, row);
    return 1;
}

bool ViewAccount::IsPositionShown(const itemPosition& position) const
{
    return position.shares != 0 || m_settings.zeroShare == 1;
}

// The insert succeeds only for a symbol not yet in m_symbols, so several accounts holding one
// symbol cause a single request.
void ViewAccount::Subscribe(const std::string& symbol)
{
    if (m_symbols.insert(symbol).second)
        g_QuoteServer.Subscribe(symbol, 0);
}

// Returns 0 only without a grid; since a missing row may be inserted here, WritePositionRow
// answers 1 in every case.
int ViewAccount::UpdatePositionRow(const itemPosition& position)
{
    // The figures are computed on a record of its own: the caller's is read-only.
    if (!m_positionGrid)
        return 0;
    if (!FindAcctLink(CurrentTrader.id, position.accid))
        return 1;
    itemPosition current = position;
    const itemAccount* account = FindAccount(position.accid);
    return WritePositionRow(current, account, AccountText(account, position.accid), true);
}

// Makes, rewrites or removes the row of one position. Returns 0 only when the position should be
// shown, has no row and insert is false; RefreshPositions uses that answer to collect new
// positions. Every other outcome, a failed insertion included, gives 1.
int ViewAccount::WritePositionRow(itemPosition& position, const itemAccount* account, const std::string& accountText,
                                  bool insert)
{
    const int accountCol = m_positionSlots.Of(m_positionColumns, col::kAccount);
    const int symbolCol = m_positionSlots.Of(m_positionColumns, col::kSymbol);
    const int typeCol = m_positionSlots.Of(m_positionColumns, col::kType);
    if (accountCol < 0 || symbolCol < 0 || typeCol < 0)
        return 1; // rows are keyed by these three columns

    // The figures are computed once per update.
    itemPosition::Values values;
    position.GetValues(m_settings.unrealize, values);
    const std::string symbol(TextOf(position.secsym));
    const PositionKey key{position.accid, symbol, position.type};
    const double factor = account ? account->GetLeverage() : 1.0;
    const double positionValue = position.GetMarketValue(factor, true);
    accountfigures::PositionRowFigures figures = accountfigures::FiguresOf(position, accountText, values, positionValue);
    // Only for positions to be shown: one that is to vanish, say after zero-share rows were
    // switched off, may have unchanged figures and must still reach the deletion below.
    if (IsPositionShown(position)) {
        // A row written with these figures stands as it is: no look-up of its place.
        const auto written = m_positionShown.find(key);
        if (written != m_positionShown.end() && written->second.figures == figures)
            return 1;
    }
    int row = FindPositionRow(key);
    bool inserted = false;
    if (row < 1) {
        if (!IsPositionShown(position))
            return 1;
        if (!insert)
            return 0;
        // Keeps the rows in the order the binary search depends on; a place past the last row
        // becomes -1, an append.
        const int before = PositionInsertRow(accountText, symbol);
        row = m_positionGrid->InsertRow(QString(), before < m_positionGrid->GetRowCount() ? before : -1);
        if (row < 1)
            return 1;
        // These three writes are what PositionKeyAt reads back, so they come before m_positionRows
        // learns of the row.
        m_positionGrid->SetItemData(row, accountCol, static_cast<int32_t>(position.accid));
        m_positionGrid->SetItemTextFmtSafe(row, symbolCol, "%s", symbol.c_str());
        m_positionGrid->SetItemData(row, typeCol, position.type);
        m_positionRows.Inserted(*m_positionGrid, key, row);
        m_positionGrid->SetItemTextFmtSafe(row, typeCol, "%d", position.type);
        FormatFigureColumns(*m_positionGrid, row);
        Subscribe(symbol);
        m_positionShown.erase(key);
        inserted = true;
    } else if (!IsPositionShown(position)) {
        m_positionGrid->DeleteRow(row);
        m_positionRows.Deleted(*m_positionGrid, row, key);
        m_positionShown.erase(key);
        m_positionGrid->Refresh();
        return 1;
    }
    ShownRow& shown = m_positionShown[key];
    if (shown.figures == figures)
        return 1; // the row shows these figures
    // figures must not be read after the move; the cells are built from the position and its
    // values instead.
    shown.figures = std::move(figures);
    const std::vector<FigureCell> cells = accountfigures::PositionFigures(position, accountText, values, positionValue);
    COLORREF text = 0;
    if (m_settings.PositionText(position.type, text)) {
        // Every cell in the type's colours, the coloured P&L figures in their own.
        uint64_t ownColour = 0;
        // One bit per column whose figure has its own colour: columns 5 and 7 give 32 + 128 = 160.
        // Without it such a cell would get the type's colour and then its own on each rewrite, and
        // so count as changed every time.
        for (const FigureCell& cell : cells) {
            const int c = m_positionSlots.Of(m_positionColumns, cell.column);
            if (cell.coloured && c >= 0 && c < 64)
                ownColour |= uint64_t(1) << c;
        }
        for (int c = 0; c < m_positionGrid->GetColumnCount(); ++c) {
            // 160 >> 5 is 5, whose lowest bit is set, so column 5 is skipped. Columns from 64 on
            // have no bit and are tested first, because a shift by 64 or more is undefined; they
            // get the type's colour here and their own in WriteCells.
            if (c >= 64 || !(ownColour >> c & 1))
                SetTextColour(*m_positionGrid, row, c, text, shown);
            SetBackColour(*m_positionGrid, row, c, m_settings.positionBack, shown);
        }
    }
    WriteCells(*m_positionGrid, m_positionSlots, m_positionColumns, row, cells, shown,
               m_widenToNewPositions && !m_fitPositions);
    if (inserted) {
        WidenToNewRow(*m_positionGrid, row, m_fitPositions, m_widenToNewPositions);
        m_positionGrid->Refresh();
    }
    return 1;
}

// While a listing runs the moved figures are not taken, so they wait for the first tick after it.
// When more positions moved than one turn should handle, everything is refreshed instead, and new
// rows are then made in order and in parts.
void ViewAccount::OnTimerTick()
{
    if (!m_positionGrid || !m_accountGrid)
        return;
    if (IsListing()) {
        RefreshAccounts(); // a listing refreshes the positions as it goes
        return;
    }
    const FigureMoves::Taken moved = m_moves.Take();
    if (moved.all || moved.positions.size() > kRowsPerTurn) {
        RefreshPositions();
        RefreshAccounts();
        return;
    }
    RefreshMoved(moved);
}

// Updates just the rows of the moved records. The position pointers are used as they are, so they
// must still point to live records when this runs.
void ViewAccount::RefreshMoved(const FigureMoves::Taken& moved)
{
    m_written = false;
    for (itemPosition* position : moved.positions) {
        const itemAcctLink* link = FindAcctLink(CurrentTrader.id, position->accid);
        if (!link || link->flags == 0)
            continue;
        const itemAccount* account = FindAccount(position->accid);
        WritePositionRow(*position, account, AccountText(account, position->accid), true);
    }
    if (m_written)
        m_positionGrid->Refresh();
    m_written = false;
    // The language is asked once for the pass and dropped after it, so that a held answer cannot
    // hide a later change of language.
    m_hebrew = IsHebrew();
    for (const uint32_t accid : moved.accounts) {
        if (const itemAcctLink* link = FindAcctLink(CurrentTrader.id, accid))
            UpdateAccountRow(*link);
    }
    m_hebrew.reset();
    if (m_written)
        m_accountGrid->Refresh();
    m_written = false;
}

void ViewAccount::RefreshPositions()
{
    if (!m_positionGrid || IsListing())
        return; // a listing refreshes as it goes
    m_written = false;
    // The positions with rows are written in place; the new ones get theirs afterwards
    // in the rows' order (account text, then symbol), so that each goes at the end of the
    // rows or near it (a grid filled anew is appended to, not inserted into).
    std::vector<std::pair<std::string, uint32_t>> accounts;
    for (itemAcctLink* link : GetAllAcctLinks()) {
        if (link->traderId == CurrentTrader.id && link->flags != 0)
            accounts.emplace_back(AccountText(FindAccount(link->accountId), link->accountId), link->accountId);
    }
    // Brings accounts with the same text next to each other, which the grouping below needs.
    std::stable_sort(accounts.begin(), accounts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    m_unlisted.clear();
    m_unlistedNext = 0;
    // Without rows, every position shown is new: none is written before it is listed.
    const bool unlisted = m_positionGrid->GetRowCount() <= 1;
    // Accounts of one text form one group because rows are ordered by text and symbol, not by id:
    // if two accounts are both called "Main", one with MSFT and one with AAPL, AAPL is listed
    // first.
    for (size_t i = 0; i < accounts.size();) {
        // The new positions of the accounts of one text, by symbol.
        const std::string& accountText = accounts[i].first;
        const size_t first = m_unlisted.size();
        for (; i < accounts.size() && accounts[i].first == accountText; ++i) {
            const itemAccount* account = FindAccount(accounts[i].second);
            ForEachPositionOf(accounts[i].second, [&](itemPosition& position) {
                if (unlisted ? IsPositionShown(position)
                             : WritePositionRow(position, account, accountText, false) == 0)
                    m_unlisted.emplace_back(position.accid, std::string(TextOf(position.secsym)), position.type);
            });
        }
        // Sorts only what this group added; the groups before it are already in place.
        std::stable_sort(m_unlisted.begin() + static_cast<std::ptrdiff_t>(first), m_unlisted.end(),
                         [](const PositionKey& a, const PositionKey& b) { return std::get<1>(a) < std::get<1>(b); });
    }
    // A long list starts on the next turn: this one walked and sorted the positions.
    if (m_unlisted.size() > kRowsPerTurn)
        ListOnNextTurn();
    else
        ListUnlistedPart();
}

// Queues at most one call at a time. The view is the timer's context object, so the call is
// dropped if the view is destroyed first.
void ViewAccount::ListOnNextTurn()
{
    if (std::exchange(m_listingQueued, true))
        return;
    // A full quote queue drains as the connection writes: a short wait, not a busy turn.
    QTimer::singleShot(quoteparts::HasRoom() ? 0 : 1, this, [this] {
        // Cleared before the part runs, because the part may queue the next one itself.
        m_listingQueued = false;
        if (IsListing() && m_positionGrid)
            ListUnlistedPart();
    });
}

// Makes rows from m_unlistedNext on and leaves the index where it stopped. If kRowsPerTurn were
// 100, a list of 250 would take parts of 100, 100 and 50, or more when the quote queue fills up in
// between.
void ViewAccount::ListUnlistedPart()
{
    // A row's symbol is subscribed as it is made: a part stops while the quote connection
    // has many requests waiting.
    const size_t to = std::min(m_unlisted.size(), m_unlistedNext + kRowsPerTurn);
    for (; m_unlistedNext < to && quoteparts::HasRoom(); ++m_unlistedNext) {
        const auto& [accid, symbol, type] = m_unlisted[m_unlistedNext];
        // Looked up again: a part later, the position may be gone.
        itemPosition* position = FindPosition(accid, symbol, type);
        if (position && FindAcctLink(CurrentTrader.id, accid)) {
            const itemAccount* account = FindAccount(accid);
            WritePositionRow(*position, account, AccountText(account, accid), true);
        }
    }
    if (IsListing()) {
        if (m_written)
            m_positionGrid->Refresh();
        m_written = false;
        ListOnNextTurn();
        return;
    }
    // Read before the list is cleared, as the size decides which way to finish.
    const bool longList = m_unlisted.size() > kRowsPerTurn;
    m_unlisted.clear();
    m_unlistedNext = 0;
    if (!longList) {
        FinishListing();
        return;
    }
    // The columns of a long list are fitted on a turn of their own.
    if (m_written)
        m_positionGrid->Refresh();
    m_written = false;
    // By the time this runs another refresh may have begun a listing, which will then do the
    // finishing itself.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_positionGrid && !IsListing())
                FinishListing();
        },
        Qt::QueuedConnection);
}

// Also reached when a refresh found nothing new, so it is here that rows rewritten in place by
// RefreshPositions are repainted.
void ViewAccount::FinishListing()
{
    const bool fitted = columnfirstfit::FitOnce(*m_positionGrid, m_fitPositions);
    if (fitted)
        accountcolumns::WidenToWidestTexts(*m_positionGrid, m_positionColumns);
    if (fitted || m_written)
        m_positionGrid->Refresh();
    m_written = false;
}

// Does nothing while the first fit is pending, since that fit takes in the new row as well.
void ViewAccount::WidenToNewRow(CGridCtrl& grid, int row, bool fitPending, bool widen)
{
    if (widen && !fitPending)
        grid.WidenColumnsToRows(row, row);
}

void ViewAccount::RefreshAccounts()
{
    if (!m_accountGrid)
        return;
    m_written = false;
    m_hebrew = IsHebrew();
    // Links with flags 0 are passed on too, unlike in RefreshPositions: UpdateAccountRow has to
    // see them to remove their rows.
    for (itemAcctLink* link : GetAllAcctLinks()) {
        if (link->traderId == CurrentTrader.id)
            UpdateAccountRow(*link);
    }
    m_hebrew.reset();
    const bool fitted = columnfirstfit::FitOnce(*m_accountGrid, m_fitAccounts);
    if (fitted) {
        accountcolumns::WidenToWidestTexts(*m_accountGrid, m_accountColumns);
        // The type of a CFD account ("2-CFD") as Risk Control shows it, whichever accounts
        // are linked at the fit.
        if (const int typeCol = m_accountColumns.GetColumnIndex(col::kType); typeCol >= 0)
            WidenColumnToText(*m_accountGrid, typeCol,
                              QString::fromStdString(accountfigures::WidestAccountTypeText(GetClientConfig().cfdLabel)));
    }
    if (fitted || m_written)
        m_accountGrid->Refresh();
}
