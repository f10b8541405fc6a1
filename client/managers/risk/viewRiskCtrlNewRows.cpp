#include "client/managers/risk/viewRiskCtrlNew.h"

#include "client/managers/accounts/AccountRowFigures.h"
#include "client/managers/risk/AutoRiskEngine.h"
#include "core/ClientConfig.h"
#include "core/text/strfuncs.h"
#include "net/quote/CSocketQuoteServer.h"
#include "records/itemAccount.h"
#include "records/itemAcctLink.h"
#include "records/itemBranch.h"
#include "records/StatusText.h"
#include "records/itemPosition.h"
#include "ui/grid/CGridCtrlEx.h"
#include "ui/grid/GridDefs.h"

#include <cstring>

namespace {

constexpr COLORREF kRed = 0x0000FF;

// Four decimals at most, trailing zeros removed; a figure that rounds to zero has no sign.
QString Fixed(double value)
{
    return QString::fromStdString(TrimTrailingZeros(accountfigures::Fixed(value, 4)));
}

} // namespace

void viewRiskCtrlNew::Subscribe(const std::string& symbol)
{
    if (m_symbols.insert(symbol).second)
        g_QuoteServer.Subscribe(symbol, 0);
}

void viewRiskCtrlNew::SubscribePositionSymbols()
{
    ForEachPosition([this](itemPosition& position) { Subscribe(std::string(TextOf(position.secsym))); });
}

void viewRiskCtrlNew::RefreshAccounts(bool timer)
{
    if (!m_accountGrid || m_refreshing)
        return;
    m_refreshing = true;
    ApplyFont(*m_accountGrid);
    m_accountGrid->SetGridLines(m_settings.showGrid ? GVL_BOTH : GVL_NONE);
    ForEachAccount([&](itemAccount& account) {
        if (account.IsCFD() && !m_showCfd) {
            if (const int row = FindAccountRow(account.Id()); row > 1)
                m_accountGrid->DeleteRow(row);
            return;
        }
        UpdateAccountRow(account, timer);
    });
    m_accountGrid->Resort();
    m_accountGrid->UpdateTotals();
    m_accountGrid->Refresh();
    m_refreshing = false;
}

int viewRiskCtrlNew::FindAccountRow(uint32_t accountId) const
{
    for (int row = 2; row < m_accountGrid->GetRowCount(); ++row) {
        if (static_cast<uint32_t>(m_accountGrid->GetItemData(row, riskrows::Account)) == accountId)
            return row;
    }
    return -1;
}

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
        m_accountGrid->SetItemText(row, riskrows::Account, QString::fromStdString(name));
        m_accountGrid->SetItemData(row, riskrows::Account, static_cast<int32_t>(account.Id()));
    } else if (!visible) {
        m_accountGrid->DeleteRow(row);
        return;
    }
    const riskrows::RowFigures figures = riskrows::Gather(account);
    if (timer && account.SetRiskFlags(figures.flagWord) == 0)
        account.SendRiskFlags(figures.flagWord);
    m_autoRisk->CheckAutoRisk(account, figures.realized, figures.unrealized);

    const COLORREF text = riskrows::RowColour(account, figures, m_settings.accountText,
                                              GetClientConfig().leverageAlertLevel);
    const auto cells = riskrows::Cells(account, figures, traders, branchShort, GetClientConfig().cfdLabel);
    for (int c = 0; c < riskrows::kColumnCount; ++c) {
        m_accountGrid->SetItemBkColour(row, c, m_settings.accountBack);
        m_accountGrid->SetItemFgColour(row, c, text);
        if (c > riskrows::Account)
            m_accountGrid->SetItemTextFmtSafe(row, c, "%s", cells[c].c_str());
    }
}

int viewRiskCtrlNew::ShowPositions(uint32_t accountId)
{
    if (!m_positionGrid)
        return 0;
    if (accountId != m_shownAccount) {
        m_positionGrid->SetRowCount(1);
        m_shownAccount = accountId;
    }
    itemAccount* account = accountId >= 1 ? FindAccount(accountId) : nullptr;
    if (!account)
        return 0;
    m_positionGrid->SetGridLines(m_settings.showGrid ? GVL_BOTH : GVL_NONE);
    ApplyFont(*m_positionGrid);
    ForEachPositionOf(accountId, [&](itemPosition& position) { UpdatePositionRow(position, *account); });
    m_positionGrid->Refresh();
    return 1;
}

void viewRiskCtrlNew::UpdatePositionRow(itemPosition& position, const itemAccount& account)
{
    if (position.accid != m_shownAccount)
        return;
    const std::string symbol(TextOf(position.secsym));
    const QString symbolText = QString::fromStdString(symbol);
    int row = -1;
    int before = -1;
    for (int r = 1; r < m_positionGrid->GetRowCount(); ++r) {
        const std::string rowSymbol = m_positionGrid->GetItemText(r, 0).toStdString();
        const int rowType = static_cast<int>(m_positionGrid->GetItemData(r, 0));
        if (rowType == position.type && rowSymbol == symbol) {
            row = r;
            break;
        }
        // Rows run by symbol, and within a symbol short, margin, cash.
        if (before < 0 && (std::strcmp(rowSymbol.c_str(), symbol.c_str()) > 0 ||
                           (rowSymbol == symbol && rowType < position.type)))
            before = r;
    }
    if (row < 1) {
        row = m_positionGrid->InsertRow(QString(), before);
        if (row < 1)
            return;
        m_positionGrid->SetItemText(row, 0, symbolText);
        m_positionGrid->SetItemData(row, 0, position.type);
        m_positionGrid->SetItemData(row, 1, static_cast<int32_t>(account.Id()));
        for (int c = 1; c <= 4; ++c)
            m_positionGrid->SetItemFormat(row, c, kRightCellFormat);
        Subscribe(symbol);
    }
    const COLORREF text = m_settings.PositionText(position.type);
    for (int c = 0; c < m_positionGrid->GetColumnCount(); ++c) {
        m_positionGrid->SetItemFgColour(row, c, text);
        m_positionGrid->SetItemBkColour(row, c, m_settings.positionBack);
    }
    itemPosition::Values values;
    position.GetValues(1, values);
    bool shortHit = false, longHit = false;
    position.CheckLossLimits(account.main.shortRise, account.main.marginDrop, values.last, shortHit, longHit);
    if (shortHit || longHit)
        m_positionGrid->SetItemFgColour(row, 0, kRed);
    const int sign = position.IsShortPosition() ? -1 : 1;
    m_positionGrid->SetItemTextFmtSafe(row, 1, "%d", position.type);
    m_positionGrid->SetItemTextFmtSafe(row, 2, "%d", sign * position.shares);
    m_positionGrid->SetItemText(row, 3, Fixed(position.avgCost));
    m_positionGrid->SetItemText(row, 4, Fixed(position.realized));
    m_positionGrid->SetItemText(row, 5, Fixed(values.unrealized));
    m_positionGrid->SetItemText(row, 6, Fixed(values.bid));
    m_positionGrid->SetItemText(row, 7, Fixed(values.ask));
    m_positionGrid->SetItemText(row, 8, Fixed(values.last));
    m_positionGrid->SetItemTextFmtSafe(row, 9, "%d", sign * position.initShares);
    m_positionGrid->SetItemText(row, 10, Fixed(position.initPrice));
    m_positionGrid->SetItemText(row, 11, Fixed(values.prevClose));
}
