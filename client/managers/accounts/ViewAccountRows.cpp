#include "client/managers/accounts/AccountColumns.h"
#include "client/managers/accounts/AccountRowFigures.h"
#include "client/managers/accounts/ViewAccount.h"
#include "core/ClientConfig.h"
#include "core/Globalization.h"
#include "net/quote/CSocketQuoteServer.h"
#include "records/AccountFigures.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "records/itemAcctLink.h"
#include "records/itemPosition.h"
#include "records/itemTrade.h"
#include "records/itemTrader.h"
#include "ui/grid/CGridCtrlEx.h"

#include <QFont>

namespace col = accountcolumns;

namespace {

std::string AccountText(const itemAccount* account, uint32_t id)
{
    return account ? account->GetDisplayName() : accountfigures::Format("%d", static_cast<int>(id));
}

std::string CellText(const CGridCtrl& grid, int row, int col)
{
    return grid.GetItemText(row, col).toStdString();
}

} // namespace

void ViewAccount::WriteCells(CGridCtrlEx& grid, ColumnsHelper& columns, int row, const std::vector<FigureCell>& cells)
{
    for (const FigureCell& cell : cells) {
        const int c = columns.GetColumnIndex(cell.column);
        if (c < 0)
            continue;
        grid.SetItemTextFmtSafe(row, c, "%s", cell.text.c_str());
        if (cell.coloured)
            grid.SetItemFgColour(row, c, cell.colour);
    }
}

void ViewAccount::FormatFigureColumns(CGridCtrlEx& grid, int row)
{
    for (int c = col::kFirstFigureColumn; c < grid.GetColumnCount(); ++c)
        grid.SetItemFormat(row, c, kFigureFormat);
}

int ViewAccount::FindAccountRow(uint32_t accountId)
{
    const int c = m_accountColumns.GetColumnIndex(col::kAccount);
    if (!m_accountGrid || c < 0)
        return -1;
    for (int row = 1; row < m_accountGrid->GetRowCount(); ++row) {
        if (static_cast<uint32_t>(m_accountGrid->GetItemData(row, c)) == accountId)
            return row;
    }
    return -1;
}

bool ViewAccount::IsPositionRow(int row, uint32_t accountId, const QString& symbol, uint8_t type) const
{
    const int accountCol = m_positionColumns.GetColumnIndex(col::kAccount);
    const int symbolCol = m_positionColumns.GetColumnIndex(col::kSymbol);
    const int typeCol = m_positionColumns.GetColumnIndex(col::kType);
    return row >= 1 && row < m_positionGrid->GetRowCount() &&
           static_cast<uint32_t>(m_positionGrid->GetItemData(row, accountCol)) == accountId &&
           m_positionGrid->GetItemData(row, typeCol) == type && m_positionGrid->GetItemText(row, symbolCol) == symbol;
}

void ViewAccount::IndexPositionRows()
{
    const int accountCol = m_positionColumns.GetColumnIndex(col::kAccount);
    const int symbolCol = m_positionColumns.GetColumnIndex(col::kSymbol);
    const int typeCol = m_positionColumns.GetColumnIndex(col::kType);
    m_positionRows.clear();
    for (int row = 1; row < m_positionGrid->GetRowCount(); ++row)
        m_positionRows[{static_cast<uint32_t>(m_positionGrid->GetItemData(row, accountCol)),
                        CellText(*m_positionGrid, row, symbolCol),
                        static_cast<uint8_t>(m_positionGrid->GetItemData(row, typeCol))}] = row;
    m_positionRowsStale = false;
}

int ViewAccount::FindPositionRow(uint32_t accountId, const std::string& symbol, uint8_t type)
{
    const QString text = QString::fromStdString(symbol);
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (m_positionRowsStale)
            IndexPositionRows();
        const auto it = m_positionRows.find({accountId, symbol, type});
        if (it == m_positionRows.end())
            return -1;
        if (IsPositionRow(it->second, accountId, text, type))
            return it->second;
        m_positionRowsStale = true; // the rows were re-sorted
    }
    return -1;
}

int ViewAccount::UpdateAccountRow(const itemAcctLink& link)
{
    if (!m_accountGrid)
        return 0;
    if (!FindAcctLink(CurrentTrader.id, link.accountId))
        return 1;
    const int accountCol = m_accountColumns.GetColumnIndex(col::kAccount);
    if (accountCol < 0)
        return 1; // rows are keyed by the Account column
    int row = FindAccountRow(link.accountId);
    if (row > 0 && IsHebrew()) {
        QFont font = m_accountGrid->font();
        if (font.family() != QLatin1String("David")) {
            font.setFamily(QStringLiteral("David"));
            m_accountGrid->setFont(font);
        }
    }
    itemAccount* account = FindAccount(link.accountId);
    if (link.flags == 0) {
        if (row > 0) {
            m_accountGrid->DeleteRow(row);
            m_accountGrid->Refresh();
        }
        return 1;
    }
    bool inserted = false;
    if (row <= 0) {
        const std::string text = AccountText(account, link.accountId);
        int before = 1;
        while (before < m_accountGrid->GetRowCount() && CellText(*m_accountGrid, before, accountCol) < text)
            ++before;
        row = m_accountGrid->InsertRow(QString(), before < m_accountGrid->GetRowCount() ? before : -1);
        if (row < 1)
            return 1;
        for (int c = 0; c < m_accountGrid->GetColumnCount(); ++c) {
            m_accountGrid->SetItemBkColour(row, c, m_settings.accountBack);
            m_accountGrid->SetItemFgColour(row, c, m_settings.accountText);
        }
        m_accountGrid->SetItemData(row, accountCol, static_cast<int32_t>(link.accountId));
        m_accountGrid->SetItemTextFmtSafe(row, accountCol, "%s", text.c_str());
        FormatFigureColumns(*m_accountGrid, row);
        inserted = true;
    }
    if (!account) {
        m_accountGrid->SetItemTextFmtSafe(row, accountCol, "%d", static_cast<int>(link.accountId));
        const int typeCol = m_accountColumns.GetColumnIndex(col::kType);
        if (typeCol >= 0)
            m_accountGrid->SetItemTextFmtSafe(row, typeCol, "0");
    } else {
        UpdateAccountInfo(*account, 0xFFFF, row);
        UpdateEquityFigures(account->equity, 0xFFFF, row);
    }
    if (inserted)
        m_accountGrid->Refresh();
    return 1;
}

void ViewAccount::UpdateAccountInfo(const itemAccount& account, uint32_t mask, int row)
{
    if (!m_accountGrid)
        return;
    if (row < 1)
        row = FindAccountRow(account.Id());
    if (row < 1)
        return;
    std::string status = TranslateStatusText(account.GetStatusText());
    if (status.empty())
        status = account.GetStatusText();
    WriteCells(*m_accountGrid, m_accountColumns, row,
               accountfigures::AccountInfo(account, mask, status, GetClientConfig().cfdLabel));
}

void ViewAccount::UpdateEquityFigures(const itemEquity& equity, uint32_t mask, int row)
{
    if (!m_accountGrid)
        return;
    if (row < 1)
        row = FindAccountRow(equity.accountId);
    if (row < 1)
        return;
    const int accountCol = m_accountColumns.GetColumnIndex(col::kAccount);
    itemAccount* account = FindAccount(static_cast<uint32_t>(m_accountGrid->GetItemData(row, accountCol)));
    accountfigures::AccountTotals totals;
    if (account) {
        // The account row values its positions at the last price outside trading hours.
        RiskSummary summary;
        account->GetRiskSummaryEx(true, summary);
        totals.unrealized = summary.pnl;
        totals.marketValue = summary.marketValue;
        totals.shares = account->GetTradeShares(totals.added, totals.removed);
    }
    WriteCells(*m_accountGrid, m_accountColumns, row,
               accountfigures::EquityFigures(account, equity, mask, totals, GetClientConfig().bpMultiplier));
    FormatFigureColumns(*m_accountGrid, row);
}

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

void ViewAccount::Subscribe(const std::string& symbol)
{
    if (m_symbols.insert(symbol).second)
        g_QuoteServer.Subscribe(symbol, 0);
}

int ViewAccount::UpdatePositionRow(const itemPosition& position)
{
    if (!m_positionGrid)
        return 0;
    if (!FindAcctLink(CurrentTrader.id, position.accid))
        return 1;
    const int accountCol = m_positionColumns.GetColumnIndex(col::kAccount);
    const int symbolCol = m_positionColumns.GetColumnIndex(col::kSymbol);
    const int typeCol = m_positionColumns.GetColumnIndex(col::kType);
    if (accountCol < 0 || symbolCol < 0 || typeCol < 0)
        return 1; // rows are keyed by these three columns

    // The figures are computed once per update.
    itemPosition current = position;
    itemPosition::Values values;
    current.GetValues(m_settings.unrealize, values);
    const std::string symbol(TextOf(position.secsym));
    int row = FindPositionRow(position.accid, symbol, position.type);
    itemAccount* account = FindAccount(position.accid);
    const std::string accountText = AccountText(account, position.accid);
    bool inserted = false;
    if (row < 1) {
        if (!IsPositionShown(position))
            return 1;
        int before = 1;
        for (; before < m_positionGrid->GetRowCount(); ++before) {
            const std::string rowAccount = CellText(*m_positionGrid, before, accountCol);
            if (rowAccount > accountText ||
                (rowAccount == accountText && CellText(*m_positionGrid, before, symbolCol) >= symbol))
                break;
        }
        row = m_positionGrid->InsertRow(QString(), before < m_positionGrid->GetRowCount() ? before : -1);
        m_positionRowsStale = true;
        if (row < 1)
            return 1;
        m_positionGrid->SetItemData(row, accountCol, static_cast<int32_t>(position.accid));
        m_positionGrid->SetItemTextFmtSafe(row, symbolCol, "%s", symbol.c_str());
        m_positionGrid->SetItemData(row, typeCol, position.type);
        m_positionGrid->SetItemTextFmtSafe(row, typeCol, "%d", position.type);
        FormatFigureColumns(*m_positionGrid, row);
        Subscribe(symbol);
        inserted = true;
    } else if (!IsPositionShown(position)) {
        m_positionGrid->DeleteRow(row);
        m_positionRowsStale = true;
        m_positionGrid->Refresh();
        return 1;
    }
    COLORREF text = 0;
    if (m_settings.PositionText(position.type, text)) {
        for (int c = 0; c < m_positionGrid->GetColumnCount(); ++c) {
            m_positionGrid->SetItemFgColour(row, c, text);
            m_positionGrid->SetItemBkColour(row, c, m_settings.positionBack);
        }
    }
    const double factor = account ? account->GetLeverage() : 1.0;
    WriteCells(*m_positionGrid, m_positionColumns, row,
               accountfigures::PositionFigures(position, accountText, values, current.GetMarketValue(factor, true)));
    if (inserted)
        m_positionGrid->Refresh();
    return 1;
}

void ViewAccount::OnTimerTick()
{
    RefreshPositions();
    RefreshAccounts();
}

void ViewAccount::RefreshPositions()
{
    if (!m_positionGrid)
        return;
    for (itemAcctLink* link : GetAllAcctLinks()) {
        if (link->traderId != CurrentTrader.id || link->flags == 0)
            continue;
        ForEachPositionOf(link->accountId, [this](itemPosition& position) { UpdatePositionRow(position); });
    }
    m_positionGrid->Refresh();
}

void ViewAccount::RefreshAccounts()
{
    if (!m_accountGrid)
        return;
    for (itemAcctLink* link : GetAllAcctLinks()) {
        if (link->traderId == CurrentTrader.id)
            UpdateAccountRow(*link);
    }
    m_accountGrid->Refresh();
}
