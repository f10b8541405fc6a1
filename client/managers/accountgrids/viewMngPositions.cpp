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


namespace acc = accountcolumns;
namespace pos = positioncolumns;

namespace {

constexpr COLORREF kGreen = 0x00FF00, kRed = 0x0000FF;

std::string AccountText(const itemAccount* account, uint32_t id)
{
    return account ? account->GetDisplayName() : accountfigures::Format("%d", static_cast<int>(id));
}

} // namespace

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
    ForgetRows();
}

void viewMngPositions::ShiftRows(int from, int by)
{
    for (auto& entry : m_rows)
        if (entry.second >= from)
            entry.second += by;
}

void viewMngPositions::ForgetRows()
{
    m_rows.clear();
    m_rowsStale = true;
}

void viewMngPositions::OnPeriodic()
{
    if (!IsReceiving())
        return; // the twin's view lists the rows while it is out
    RefreshAll();
    ApplyColours();
}

void viewMngPositions::OnReattach()
{
    if (!m_grid)
        return;
    ReloadColumns();
    ForgetRows();
    RefreshAll();
    ApplyColours();
}

int viewMngPositions::FindRow(const Key& key)
{
    const int accountCol = Col(acc::kAccount), symbolCol = Col(acc::kSymbol), typeCol = Col(acc::kType);
    if (accountCol < 0 || symbolCol < 0 || typeCol < 0)
        return -1;
    const auto holds = [&](int row) {
        const auto& [accid, symbol, type] = key;
        return row >= 1 && row < m_grid->GetRowCount() &&
               static_cast<uint32_t>(m_grid->GetItemData(row, accountCol)) == accid &&
               m_grid->GetItemData(row, typeCol) == type && m_grid->GetItemText(row, symbolCol).toStdString() == symbol;
    };
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (m_rowsStale) {
            m_rows.clear();
            for (int row = m_grid->GetRowCount() - 1; row >= 1; --row) // the first row of a key wins
                m_rows[{static_cast<uint32_t>(m_grid->GetItemData(row, accountCol)),
                        m_grid->GetItemText(row, symbolCol).toStdString(), m_grid->GetItemData(row, typeCol)}] = row;
            m_rowsStale = false;
        }
        const auto it = m_rows.find(key);
        if (it == m_rows.end())
            return -1;
        if (holds(it->second))
            return it->second;
        m_rowsStale = true; // the rows moved (a header click sorted them)
    }
    return -1;
}

void viewMngPositions::RefreshAll()
{
    if (!m_grid)
        return;
    m_written = false;
    for (itemAcctLink* link : GetAllAcctLinks()) {
        if (link->traderId != CurrentTrader.id || link->flags == 0)
            continue;
        if (m_accountFilter != 0 && link->accountId != m_accountFilter)
            continue;
        ForEachPositionOf(link->accountId, [this](itemPosition& position) { UpdatePositionRow(position); });
    }
    if (FitColumnsOnce() || m_written)
        m_grid->Refresh();
}

void viewMngPositions::UpdatePositionRow(const itemPosition& received)
{
    if (!m_grid)
        return;
    itemPosition position = received;
    if (!FindAcctLink(CurrentTrader.id, position.accid))
        return;
    const int accountCol = Col(acc::kAccount), symbolCol = Col(acc::kSymbol), typeCol = Col(acc::kType);
    if (accountCol < 0 || symbolCol < 0 || typeCol < 0)
        return; // rows are keyed by these three columns
    const std::string symbol(TextOf(position.secsym));
    const Key key{position.accid, symbol, position.type};
    int row = FindRow(key);

    itemPosition::Values values;
    position.GetValues(m_settings.unrealize, values);
    const SideAverages day = positionrows::SumOpenTrades(position.accid, symbol, position.type);
    const itemAccount* account = FindAccount(position.accid);
    const bool shown = positionrows::IsRowShown(m_settings.onlyIntra, m_settings.zeroShare, position.shares, day);
    const std::string accountText = AccountText(account, position.accid);

    if (row >= 1 && !shown) {
        m_grid->DeleteRow(row);
        m_rows.erase(key);
        ShiftRows(row + 1, -1);
        m_grid->Refresh();
        return;
    }
    if (row < 1) {
        if (!shown)
            return;
        const int before = positionrows::InsertionRow(
            m_grid->GetRowCount(),
            [&](int r) {
                return std::pair{m_grid->GetItemText(r, accountCol).toStdString(),
                                 m_grid->GetItemText(r, symbolCol).toStdString()};
            },
            accountText, symbol);
        row = m_grid->InsertRow(QString(), before);
        if (row < 1)
            return;
        ShiftRows(row, 1);
        if (!m_rowsStale)
            m_rows[key] = row;
        m_grid->SetItemData(row, accountCol, static_cast<int32_t>(position.accid));
        m_grid->SetItemData(row, typeCol, position.type);
        m_grid->SetItemText(row, symbolCol, QString::fromStdString(symbol));
        m_grid->SetItemText(row, typeCol, QString::number(position.type));
        for (int c = acc::kFirstFigureColumn; c < m_grid->GetColumnCount(); ++c)
            m_grid->SetItemFormat(row, c, kRightCellFormat);
        SetRowColours(row);
        Watch(symbol);
        m_written = true;
    }
    const double factor = account ? account->GetLeverage() : 1.0;
    // Total P/L green or red (the type's colour again after the next colouring).
    const std::vector<FigureCell> cells =
        positionrows::RowCells(position, accountText, values, position.GetMarketValue(factor, true), day);
    m_written = WriteCells(row, cells) || m_written;
    if (const int c = Col(acc::kRealized); c >= 0)
        m_grid->SetItemData(row, c, position.realized >= 0 ? 1 : -1);
    if (const int c = Col(acc::kUnrealized); c >= 0)
        m_grid->SetItemData(row, c, values.unrealized >= 0 ? 1 : -1);
}

void viewMngPositions::WriteDayFigures(int row, uint32_t accid, const std::string& symbol, int type)
{
    const SideAverages tickets = GetTicketAverages(accid, symbol, type);
    WriteCells(row, positionrows::DayCells(tickets));
    for (const char* name : {pos::kBuyShares, pos::kBuyAverage, pos::kSellShares, pos::kSellAverage}) {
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
    const int type = positionrows::PositionTypeOf(trade.IsCash(), trade.IsShort());
    const std::string symbol(TextOf(trade.secsym));
    const int row = FindRow({trade.accid, symbol, type});
    if (row >= 1 && FindAccount(trade.accid))
        WriteDayFigures(row, trade.accid, symbol, type);
}

void viewMngPositions::OnTicketChanged(const itemTicket& ticket)
{
    if (!m_grid)
        return;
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
    const bool typed = typeCol >= 0 && m_settings.PositionText(m_grid->GetItemData(row, typeCol), text);
    for (int c = 0; c < m_grid->GetColumnCount(); ++c) {
        m_grid->SetItemBkColour(row, c, m_settings.positionBack);
        if (typed)
            m_grid->SetItemFgColour(row, c, text);
    }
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
    RebuildHeader();
    ForgetRows();

    DBHelper& db = DBHelper::GetInstance();
    const char* section = AcctMngSettings::kSection;
    db.SetValue(section, "FONT", m_settings.font);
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
    if (row < 1 || row >= m_grid->GetRowCount() || accountCol < 0 || symbolCol < 0 || typeCol < 0)
        return;
    const auto accid = static_cast<uint32_t>(m_grid->GetItemData(row, accountCol));
    const QString text = m_grid->GetItemText(row, symbolCol);
    const itemPosition* position =
        FindPosition(accid, text.toStdString(), static_cast<uint8_t>(m_grid->GetItemData(row, typeCol)));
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
    if (code == NM_CLICK && leftMode && dataRow && col == 0) {
        Link(row, true, true);
    } else if (code == NM_RCLICK && !leftMode && dataRow && (col == 0 || col == 1)) {
        Link(row, true, col == 1);
    } else if (code == NM_KEYDOWN) {
        const CCellRange range = m_grid->GetSelectedCellRange();
        const CCellID focus = m_grid->GetFocusCell();
        if (m_grid && range.GetMinRow() == range.GetMaxRow() && (focus.col == 0 || focus.col == 1))
            Link(focus.row, true, focus.col == 1);
    }
}
