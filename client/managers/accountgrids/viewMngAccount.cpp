/*
 * Keeps one grid row per linked account and rewrites its cells as figures move. The periodic tick
 * takes the accounts collected in m_moves and sends each through UpdateAccountRow, which deletes,
 * inserts or rewrites the row; a trade takes the shorter way through UpdateFigures alone. Rows are
 * found by the account number stored in the Account column's item data, so nothing is listed while
 * that column is hidden. m_written collects whether any cell changed, so that a walk over many
 * accounts can end in one redraw.
 */
#include "client/managers/accountgrids/viewMngAccount.h"

#include "client/managers/accounts/AccountColumns.h"
#include "client/managers/accounts/AccountRowFigures.h"
#include "client/managers/accounts/dlgCfgAcctMng.h"
#include "client/managers/grids/ManagerGridSettings.h"
#include "core/ClientConfig.h"
#include "core/DBHelper.h"
#include "core/Globalization.h"
#include "core/text/strfuncs.h"
#include "records/AccountFigures.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "records/itemAcctLink.h"
#include "records/itemPosition.h"
#include "records/itemTrade.h"
#include "records/itemTrader.h"
#include "ui/grid/CGridCtrlEx.h"
#include "ui/grid/GridDefs.h"


namespace col = accountcolumns;

namespace {

constexpr const char* kSection = "ACCMGMT";
// Left-aligned, vertically centred, one line, no prefix, end ellipsis.
constexpr uint32_t kNameFormat = 0x8824;

} // namespace

viewMngAccount::Settings viewMngAccount::Settings::Load()
{
    const DBHelper& db = DBHelper::GetInstance();
    Settings s;
    s.font = managergrid::ReadFontText(kSection);
    s.text = managergrid::ReadColour(kSection, "COLACCFG");
    s.back = managergrid::ReadColour(kSection, "COLACCBK");
    managergrid::ApplyZeroSumDefaults({{&s.text, 0}, {&s.back, 0xFFFFFF}});
    s.unrealize = db.GetInt(kSection, "UNREALIZE");
    return s;
}

void viewMngAccount::Settings::Save() const
{
    DBHelper& db = DBHelper::GetInstance();
    // The same limit of 50 characters is applied when the Config dialog's font is taken over, so
    // the text in use and the stored text agree.
    db.SetValue(kSection, "FONT", font.substr(0, 50));
    db.SetInt(kSection, "COLACCFG", static_cast<int>(text));
    db.SetInt(kSection, "COLACCBK", static_cast<int>(back));
    db.SetInt(kSection, "UNREALIZE", unrealize);
}

TraderManagerView::Traits viewMngAccount::ScreenTraits()
{
    Traits traits;
    traits.extendedGrid = true;
    traits.fontOnlyInEnglish = true;
    traits.periodMs = kPeriodMs;
    traits.fitCommands = true;
    traits.trackFocusOff = true;
    traits.linkedAccounts = true;
    return traits;
}

viewMngAccount::viewMngAccount(QWidget* parent)
    : AccountGridView(ScreenTraits(), "ACCTMGMT", "ACCOUNTGRID", col::AccountGrid(), parent)
{
    setObjectName(QStringLiteral("viewMngAccount"));
    // Trades that come in while this view is not receiving are passed over; OnReattach walks every
    // account again, which makes up for them.
    m_tradeListener = {TradeChanged(), [this](const itemTrade& trade, uint32_t) {
                           if (IsReceiving())
                               OnTradeChanged(trade);
                       }};
}

void viewMngAccount::OnPeriodic()
{
    if (!m_grid || !IsReceiving()) // the twin's view lists the rows while it is out
        return;
    const FigureMoves::Taken moved = m_moves.Take();
    if (moved.all) {
        RefreshAll();
        return;
    }
    // Reset before the walk, since the rows only ever raise it; a tick that changes no text then
    // causes no redraw.
    m_written = false;
    for (uint32_t accid : moved.accounts) {
        // An account that moved but has no link to the current trader is skipped.
        if (const itemAcctLink* link = FindAcctLink(CurrentTrader.id, accid))
            UpdateAccountRow(*link);
    }
    if (m_written)
        m_grid->Refresh();
}

void viewMngAccount::OnReattach()
{
    if (!m_grid)
        return;
    // The columns come first because rows are looked up and written by column, and the colours
    // last so that they reach every row just listed.
    ReloadColumns();
    RefreshAll();
    ApplyColours();
}

int viewMngAccount::FindAccountRow(uint32_t accid)
{
    // Without the Account column there is no item data to recognise a row by, so the answer is -1
    // and the index is not asked.
    return Col(col::kAccount) < 0 || !m_grid ? -1 : m_accountRows.Row(*m_grid, accid);
}

int viewMngAccount::AccountInsertRow(int accountCol, const std::string& name) const
{
    // The first row whose account text is not before the name, by binary search.
    int low = 1, high = m_grid->GetRowCount();
    // With A, C and E in rows 1 to 3 and the name D: mid 2 (C) sets low to 3, mid 3 (E) sets high
    // to 3, and D goes before row 3. For F the result is 4, the row count, which the caller turns
    // into an append.
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (m_grid->GetItemText(mid, accountCol).toStdString() < name)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

void viewMngAccount::RefreshAll()
{
    if (!m_grid)
        return;
    m_moves.Take(); // every account is walked now
    m_written = false;
    for (itemAcctLink* link : GetAllAcctLinks()) {
        if (link->traderId == CurrentTrader.id)
            UpdateAccountRow(*link);
    }
    // FitColumnsOnce stands first so that it runs even when no text was written; the other way
    // round a set m_written would skip it.
    if (FitColumnsOnce() || m_written)
        m_grid->Refresh();
}

uint32_t viewMngAccount::AccountOfRow(int row) const
{
    const int accountCol = Col(col::kAccount);
    return accountCol < 0 || !m_grid ? 0 : static_cast<uint32_t>(m_grid->GetItemData(row, accountCol));
}

void viewMngAccount::UpdateAccountRow(const itemAcctLink& link)
{
    // Callers may pass any link, so it is checked against the current trader here as well.
    if (!m_grid || !FindAcctLink(CurrentTrader.id, link.accountId))
        return;
    const int accountCol = Col(col::kAccount);
    if (accountCol < 0)
        return; // rows are keyed by the Account column
    int row = FindAccountRow(link.accountId);
    if (link.flags == 0) {
        if (row >= 1) {
            m_grid->DeleteRow(row);
            // The index is told after the grid has dropped the row, because the rows below have
            // moved up by then.
            m_accountRows.Deleted(*m_grid, row);
            m_written = true;
        }
        return;
    }
    const itemAccount* account = FindAccount(link.accountId);
    bool inserted = false;
    if (row < 1) {
        // An account without a record is listed under its number, the same text that the cells get
        // further down, so its sorted place matches what it shows.
        const std::string name =
            account ? account->GetDisplayName() : accountfigures::Format("%d", static_cast<int>(link.accountId));
        const int before = AccountInsertRow(accountCol, name);
        row = m_grid->InsertRow(QString(), before < m_grid->GetRowCount() ? before : -1);
        if (row < 1)
            return;
        for (int c = 0; c < m_grid->GetColumnCount(); ++c) {
            m_grid->SetItemFgColour(row, c, m_settings.text);
            m_grid->SetItemBkColour(row, c, m_settings.back);
            m_grid->SetItemFormat(row, c, c >= col::kFirstFigureColumn ? kRightCellFormat : kNameFormat);
        }
        // Stored before the index hears of the row, because the index reads an account's number
        // back from this data word.
        m_grid->SetItemData(row, accountCol, static_cast<int32_t>(link.accountId));
        m_accountRows.Inserted(*m_grid, link.accountId, row);
        inserted = true;
    }
    if (account) {
        // An empty translation falls back to the status text as it came.
        std::string status = TranslateStatusText(account->GetStatusText());
        if (status.empty())
            status = account->GetStatusText();
        // WriteCells stands left of the || so that it runs every time; behind a set m_written it
        // would be skipped and the cells would keep their old texts.
        m_written = WriteCells(row, accountfigures::AccountInfo(*account, 0xFFFF, status, GetClientConfig().cfdLabel)) ||
                    m_written;
        UpdateFigures(link.accountId, 0xFFFF, row);
    } else {
        m_written = WriteCells(row, {{col::kAccount, accountfigures::Format("%d", static_cast<int>(link.accountId))},
                                     {col::kType, "0"}}) ||
                    m_written;
    }
    if (inserted) {
        // A new row counts as a change even if no cell text was written, and is drawn at once
        // instead of at the end of the walk.
        m_written = true;
        m_grid->Refresh();
    }
    if (account) {
        // Positions can appear after the row was made, so their symbols are passed on with every
        // update and not only on insertion.
        ForEachPositionOf(link.accountId, [this](itemPosition& position) {
            Watch(TextOf(position.secsym));
        });
    }
}

void viewMngAccount::UpdateFigures(uint32_t accid, uint32_t mask, int row)
{
    itemAccount* account = FindAccount(accid);
    if (!account)
        return;
    accountfigures::AccountTotals totals;
    // The figures always value the positions at the last price outside trading hours.
    RiskSummary summary;
    account->GetRiskSummaryEx(true, summary);
    totals.unrealized = summary.pnl;
    totals.marketValue = summary.marketValue;
    totals.shares = account->GetTradeShares(totals.added, totals.removed);
    // The mask picks the equity-block columns: a full update passes 0xFFFF, a trade passes 0 and
    // leaves that block alone.
    m_written = WriteCells(row, accountfigures::EquityFigures(account, account->equity, mask, totals,
                                                              GetClientConfig().bpMultiplier)) ||
                m_written;
}

void viewMngAccount::OnTradeChanged(const itemTrade& trade)
{
    if (!m_grid)
        return;
    const int row = FindAccountRow(trade.accid);
    // A trade never creates a row; an account that is not listed waits for the next walk.
    if (row < 1 || !FindAccount(trade.accid))
        return;
    m_written = false;
    UpdateFigures(trade.accid, 0, row);
    if (m_written)
        m_grid->RedrawRow(row);
}

void viewMngAccount::ApplyColours()
{
    if (!m_grid)
        return;
    LogFont logFont;
    // A font text that does not parse leaves the grid's own background and font as they are; the
    // rows still get their colours.
    if (ParseFontText(logFont, m_settings.font)) {
        m_grid->SetGridBkColor(m_settings.back);
        ApplyFont(); // only while the built-in English texts are in use
    }
    for (int row = 1; row < m_grid->GetRowCount(); ++row)
        ColourRow(row, m_settings.text, m_settings.back);
    m_grid->AutoSizeRows();
    m_grid->Refresh();
}

void viewMngAccount::OnConfig()
{
    if (!m_grid)
        return;
    dlgCfgAcctMng dialog(window());
    dialog.SetMode('a');
    dialog.SetFontText(m_settings.font);
    dialog.SetColour(dlgCfgAcctMng::AccountText, m_settings.text);
    dialog.SetColour(dlgCfgAcctMng::AccountBack, m_settings.back);
    dialog.SetSwitch(dlgCfgAcctMng::Unrealize, m_settings.unrealize);
    // The dialog works on the view's own columns, so after an accepted Config the layout is stored
    // from m_columns and not fetched from the dialog.
    dialog.SetColumns(&m_columns);
    if (dialog.exec() != QDialog::Accepted)
        return;
    StoreColumnLayout();
    m_settings.font = dialog.GetFontText().substr(0, 50);
    m_settings.text = dialog.GetColour(dlgCfgAcctMng::AccountText);
    m_settings.back = dialog.GetColour(dlgCfgAcctMng::AccountBack);
    m_settings.unrealize = dialog.GetSwitch(dlgCfgAcctMng::Unrealize);
    m_settings.Save();
    // Leaves only the header row, so the accounts have to be listed and coloured again afterwards.
    RebuildHeader();
    RefreshAll();
    ApplyColours();
}

void viewMngAccount::OnGridNotification(int code, int row, int col)
{
    const bool dataRow = m_grid && row >= 1 && row < m_grid->GetRowCount() && col >= 0;
    // The parameter named col does not get in the way: a name before :: is looked up among
    // namespaces and types, not variables.
    const int accountCol = Col(col::kAccount);
    if (IsLinkClick(code) && dataRow && col == 0 && accountCol >= 0)
        LinkAccount(static_cast<uint32_t>(m_grid->GetItemData(row, accountCol)));
}
