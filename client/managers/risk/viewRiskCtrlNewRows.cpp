/*
 * Fills both risk grids from the records and keeps them current. RefreshAccountRows recomputes all
 * accounts or a given list, adding, rewriting or deleting each row, and passes the P&L to the
 * automatic risk engine; m_rowPnL keeps those figures so that rows left alone can be tested again.
 * ShowPositions rewrites the rows that exist and queues the other positions, which
 * ListUnlistedPart turns into rows over several turns of the event loop. Beside the grids run
 * caches (row indexes, m_positionShown, m_symbols) that must change together with the rows and
 * subscriptions they describe.
 */
#include "client/managers/risk/viewRiskCtrlNew.h"

#include "client/managers/accounts/AccountRowFigures.h"
#include "client/managers/risk/AutoRiskEngine.h"
#include "core/ClientConfig.h"
#include "core/text/strfuncs.h"
#include "net/quote/CSocketQuoteServer.h"
#include "net/quote/QuoteRequestParts.h"
#include "records/itemAccount.h"
#include "records/itemAcctLink.h"
#include "records/itemBranch.h"
#include "records/StatusText.h"
#include "records/itemPosition.h"
#include "ui/grid/CGridCellBase.h"
#include "ui/grid/CGridCtrlEx.h"
#include "ui/grid/GridDefs.h"

#include <QTimer>

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// COLORREF keeps red in its lowest byte, the reverse of the usual RGB hex notation.
constexpr COLORREF kRed = 0x0000FF;

// Four decimals at most, trailing zeros removed; a figure that rounds to zero has no sign.
QString Fixed(double value)
{
    // For example, 12.34 is formatted as 12.3400 and shown as 12.34.
    return QString::fromStdString(TrimTrailingZeros(accountfigures::Fixed(value, 4)));
}

} // namespace

// The look-up works on the view directly, so a symbol already known costs no string. A new one is
// requested at once, unlike those of SubscribePositionSymbols, which go out as a batch.
bool viewRiskCtrlNew::Subscribe(std::string_view symbol)
{
    if (m_symbols.find(symbol) != m_symbols.end())
        return false;
    const std::string& added = *m_symbols.emplace(symbol).first;
    g_QuoteServer.Subscribe(added, 0);
    return true;
}

void viewRiskCtrlNew::SubscribePositionSymbols(const std::vector<itemPosition*>* positions)
{
    if (m_shutDown)
        return;
    std::vector<std::string> added;
    const auto take = [&](const itemPosition& position) {
        const std::string_view symbol = TextOf(position.secsym);
        // The symbol enters m_symbols while the batch is still being collected, so three positions
        // in one symbol add it once, and a later Subscribe for it returns false without asking
        // again.
        if (m_symbols.find(symbol) == m_symbols.end())
            added.push_back(*m_symbols.emplace(symbol).first);
    };
    if (positions) {
        for (const itemPosition* position : *positions)
            take(*position);
    } else {
        ForEachPosition(take);
    }
    quoteparts::Take(std::move(added), 0);
}

void viewRiskCtrlNew::RefreshAccounts(bool timer)
{
    if (!timer)
        m_moves.MarkAll(); // filters or settings moved: the next tick walks (and flags) every account
    RefreshAccountRows(timer, nullptr);
}

// A hidden CFD account is dealt with before any figures are gathered: its row goes, and so does
// its m_rowPnL entry, which would otherwise keep it in the repeated risk checks. The row index has
// to be told of each deletion, since the rows below move up.
void viewRiskCtrlNew::RefreshAccountRow(itemAccount& account, bool timer)
{
    if (account.IsCFD() && !m_showCfd) {
        if (const int row = FindAccountRow(account.Id()); row > 1) {
            m_accountGrid->DeleteRow(row);
            m_accountRows.Deleted(*m_accountGrid, row);
        }
        m_rowPnL.erase(account.Id());
        return;
    }
    UpdateAccountRow(account, timer);
}

void viewRiskCtrlNew::RefreshAccountRows(bool timer, const std::vector<uint32_t>* only)
{
    // A refresh that starts while another is running returns at once; otherwise it could change
    // m_rowPnL under the loop below.
    if (!m_accountGrid || m_refreshing)
        return;
    m_refreshing = true;
    ApplyFont(*m_accountGrid);
    m_accountGrid->SetGridLines(m_settings.showGrid ? GVL_BOTH : GVL_NONE);
    if (only) {
        // The list must be sorted ascending, as the binary search below relies on it. With 3 and 7
        // listed and 3, 5 and 7 in m_rowPnL, accounts 3 and 7 are recomputed and checked in
        // UpdateAccountRow, and 5 is checked here with its stored pair.
        for (const uint32_t id : *only) {
            if (itemAccount* account = FindAccount(id))
                RefreshAccountRow(*account, timer);
        }
        // The rows that did not move, at the figures they were computed with.
        for (const auto& [id, pnl] : m_rowPnL) {
            itemAccount* account = FindAccount(id);
            if (account && !std::binary_search(only->begin(), only->end(), id))
                m_autoRisk->CheckAutoRisk(*account, pnl.first, pnl.second);
        }
    } else {
        ForEachAccount([&](itemAccount& account) { RefreshAccountRow(account, timer); });
    }
    // Sorting, totals and repaint are done once, after all rows are written. Sorting moves rows,
    // so a row number found earlier no longer holds.
    m_accountGrid->Resort();
    m_accountGrid->UpdateTotals();
    m_accountGrid->Refresh();
    m_refreshing = false;
}

// Any result below 2 becomes -1, because the first two rows belong to no account.
int viewRiskCtrlNew::FindAccountRow(uint32_t accountId)
{
    const int row = m_accountRows.Row(*m_accountGrid, accountId);
    return row >= 2 ? row : -1;
}

// Brings one account's row in line with its record: inserts it when the account has become
// visible, deletes it when it no longer is, and otherwise rewrites it. Only a visible account
// reaches the flags, the risk check and the cells.
void viewRiskCtrlNew::UpdateAccountRow(itemAccount& account, bool timer)
{
    const std::string name(TextOf(account.main.name));
    const std::string traders = GetAccountTradersText(account.Id());
    const std::string branchShort = GetBranchShortName(account.main.branchId);
    const bool visible = m_filters.Pass(name, traders, branchShort) && account.IsOpen() &&
                         !(account.IsCFD() && !m_showCfd);
    int row = FindAccountRow(account.Id());
    if (row < 2) {
        if (!visible)
            return;
        row = m_accountGrid->InsertRow(QString());
        if (row < 2)
            return;
        // Name and id are written only here, when the row is made. The id in the item data is what
        // the clicks, FocusAccount and the row index go by.
        m_accountGrid->SetItemText(row, riskrows::Account, QString::fromStdString(name));
        m_accountGrid->SetItemData(row, riskrows::Account, static_cast<int32_t>(account.Id()));
        m_accountRows.Inserted(*m_accountGrid, account.Id(), row);
    } else if (!visible) {
        m_accountGrid->DeleteRow(row);
        m_accountRows.Deleted(*m_accountGrid, row);
        m_rowPnL.erase(account.Id());
        return;
    }
    const riskrows::RowFigures figures = riskrows::Gather(account);
    // Only timer refreshes touch the flags; SendRiskFlags follows just when SetRiskFlags returns
    // 0.
    if (timer && account.SetRiskFlags(figures.flagWord) == 0)
        account.SendRiskFlags(figures.flagWord);
    m_rowPnL.insert_or_assign(account.Id(), std::pair(figures.realized, figures.unrealized));
    m_autoRisk->CheckAutoRisk(account, figures.realized, figures.unrealized);

    const COLORREF text = riskrows::RowColour(account, figures, m_settings.accountText,
                                              GetClientConfig().leverageAlertLevel);
    const auto cells = riskrows::Cells(account, figures, traders, branchShort, GetClientConfig().cfdLabel);
    for (int c = 0; c < riskrows::kColumnCount; ++c) {
        m_accountGrid->SetItemBkColour(row, c, m_settings.accountBack);
        m_accountGrid->SetItemFgColour(row, c, text);
        // The text is passed as an argument to "%s", so a percent sign in a trader or branch name
        // is not read as a format.
        if (c > riskrows::Account)
            m_accountGrid->SetItemTextFmtSafe(row, c, "%s", cells[c].c_str());
    }
}

int viewRiskCtrlNew::ShowPositions(uint32_t accountId)
{
    if (!m_positionGrid)
        return 0;
    // The remembered figures are valid only while their rows exist. Kept after the rows are gone,
    // they would make UpdatePositionRow report a row as up to date and it would never be made.
    if (accountId != m_shownAccount || m_positionGrid->GetRowCount() <= 1)
        m_positionShown.clear();
    if (accountId != m_shownAccount) {
        m_positionGrid->SetRowCount(1);
        m_shownAccount = accountId;
        // A fit still waiting belonged to the previous account's listing.
        m_fitWhenListed = false;
    } else if (IsListing() && m_positionGrid->GetRowCount() > 1) {
        return 1; // the rows still to come are written as they are listed
    }
    m_unlisted.clear();
    m_unlistedNext = 0;
    itemAccount* account = accountId >= 1 ? FindAccount(accountId) : nullptr;
    if (!account)
        return 0;
    m_positionGrid->SetGridLines(m_settings.showGrid ? GVL_BOTH : GVL_NONE);
    ApplyFont(*m_positionGrid);
    // The positions with rows are written in place; the new ones get theirs in the rows'
    // order, so that each goes after the rows already there (an account shown anew:
    // every row appended).
    // Without rows, every position is new: none is written before it is listed.
    const bool unlisted = m_positionGrid->GetRowCount() <= 1;
    ForEachPositionOf(accountId, [&](itemPosition& position) {
        if (unlisted || !UpdatePositionRow(position, *account, false))
            m_unlisted.push_back({std::string(TextOf(position.secsym)), position.type});
    });
    std::sort(m_unlisted.begin(), m_unlisted.end(), [](const UnlistedPosition& a, const UnlistedPosition& b) {
        return RiskPositionRows::Before(a.symbol, a.type, b.symbol, b.type);
    });
    // The first part is made within this call. With 5000 new positions, 2000 rows exist on return,
    // 2000 more follow on the next turn and the last 1000 on the one after; up to 2000 positions
    // are finished here.
    ListUnlistedPart();
    return 1;
}

// Continues from m_unlistedNext. If the account can no longer be found, no row is made and the
// rest of the list is dropped, so the turns do not go on for nothing.
void viewRiskCtrlNew::ListUnlistedPart()
{
    const itemAccount* account = FindAccount(m_shownAccount);
    const size_t to = std::min(m_unlisted.size(), m_unlistedNext + kRowsPerTurn);
    for (; account && m_unlistedNext < to; ++m_unlistedNext) {
        const UnlistedPosition& unlisted = m_unlisted[m_unlistedNext];
        // Looked up again: a part later, the position may be gone.
        if (itemPosition* position = FindPosition(m_shownAccount, unlisted.symbol, unlisted.type))
            UpdatePositionRow(*position, *account, true);
    }
    m_positionGrid->Refresh();
    if (account && IsListing()) {
        // At most one turn is queued at a time. If the list is replaced meanwhile, the queued turn
        // simply carries on with the new one. Passing this as context keeps the timer from firing
        // after the widget is destroyed.
        if (!m_listingQueued) {
            m_listingQueued = true;
            QTimer::singleShot(0, this, [this] {
                m_listingQueued = false;
                if (IsListing())
                    ListUnlistedPart();
            });
        }
        return;
    }
    m_unlisted.clear();
    m_unlistedNext = 0;
    // The request is cleared as it is read, so one request gives one fit.
    if (std::exchange(m_fitWhenListed, false))
        FitPositionColumns();
}

void viewRiskCtrlNew::FitPositionColumnsWhenListed()
{
    if (IsListing())
        m_fitWhenListed = true;
    else
        FitPositionColumns();
}

bool viewRiskCtrlNew::UpdatePositionRow(itemPosition& position, const itemAccount& account, bool insert)
{
    // Reported as having a row, so that the caller does not put a position of another account on
    // the list.
    if (position.accid != m_shownAccount)
        return true;
    const std::string_view symbol = TextOf(position.secsym);
    itemPosition::Values values;
    position.GetValues(1, values);
    bool shortHit = false, longHit = false;
    position.CheckLossLimits(account.main.shortRise, account.main.marginDrop, values.last, shortHit, longHit);
    const COLORREF symbolText = shortHit || longHit ? kRed : m_settings.PositionText(position.type);
    // Everything the row displays must be part of these figures, or a change in that value alone
    // would leave the row as it was. A NaN never equals itself, so a row with one is written each
    // time.
    const PositionFigures figures{position.shares, position.initShares, position.avgCost, position.realized,
                                  values.unrealized, values.bid, values.ask, values.last, position.initPrice,
                                  values.prevClose, symbolText};
    std::string key = RiskPositionRows::KeyOf(symbol, position.type);
    if (const auto shown = m_positionShown.find(key); shown != m_positionShown.end() && shown->second == figures)
        return true; // the row shows these figures: no look-up of its place
    int row = m_positionRows.Find(*m_positionGrid, symbol, position.type);
    if (row < 1) {
        if (!insert)
            return false;
        row = m_positionGrid->InsertRow(QString(), RiskPositionRows::PlaceOf(*m_positionGrid, symbol, position.type));
        if (row < 1)
            return true;
        // The size is passed along because a string view need not end in a null character.
        m_positionGrid->SetItemText(row, 0, QString::fromUtf8(symbol.data(), static_cast<qsizetype>(symbol.size())));
        m_positionGrid->SetItemData(row, 0, position.type);
        m_positionGrid->SetItemData(row, 1, static_cast<int32_t>(account.Id()));
        m_positionRows.Inserted(*m_positionGrid, symbol, position.type, row);
        for (int c = 1; c <= 4; ++c)
            m_positionGrid->SetItemFormat(row, c, kRightCellFormat);
        // The row's colours go with its type; a change of the settings makes the rows anew.
        m_positionGrid->SetRowColours(row, m_settings.PositionText(position.type), m_settings.positionBack);
        Subscribe(symbol);
    }
    // Recorded only once the row exists. Recorded before the return for a missing row, the figures
    // would match when the position is listed, and its row would be skipped.
    m_positionShown.insert_or_assign(std::move(key), figures);
    // A loss limit that is hit or cleared recolours the symbol cell alone; the other cells keep
    // the colour of the position type.
    if (const CGridCellBase* cell = m_positionGrid->GetCell(row, 0); cell && cell->GetTextClr() != symbolText)
        m_positionGrid->SetItemFgColour(row, 0, symbolText);
    // Only the texts that changed are written (and repainted): a refresh repeats most.
    const int sign = position.IsShortPosition() ? -1 : 1;
    m_positionGrid->ChangeItemText(row, 1, QString::number(position.type));
    m_positionGrid->ChangeItemText(row, 2, QString::number(sign * position.shares));
    m_positionGrid->ChangeItemText(row, 3, Fixed(position.avgCost));
    m_positionGrid->ChangeItemText(row, 4, Fixed(position.realized));
    m_positionGrid->ChangeItemText(row, 5, Fixed(values.unrealized));
    m_positionGrid->ChangeItemText(row, 6, Fixed(values.bid));
    m_positionGrid->ChangeItemText(row, 7, Fixed(values.ask));
    m_positionGrid->ChangeItemText(row, 8, Fixed(values.last));
    m_positionGrid->ChangeItemText(row, 9, QString::number(sign * position.initShares));
    m_positionGrid->ChangeItemText(row, 10, Fixed(position.initPrice));
    m_positionGrid->ChangeItemText(row, 11, Fixed(values.prevClose));
    return true;
}
