/*
 * Handles what the user does on the account manager's sheet: menu commands, the settings dialog,
 * printing, and clicks that link other windows to a symbol or account. Grid notifications enter
 * through OnGridNotification, which either opens the context menu, whose choice goes to OnCommand,
 * or sends frame messages. Config and Print both change m_settings and call ApplyFontAndColours to
 * bring the cells in line, but only Config saves the result.
 */
#include "client/managers/accounts/AccountColumns.h"
#include "client/managers/accounts/ViewAccount.h"
#include "client/managers/accounts/dlgCfgAcctMng.h"
#include "client/shell/frame/FrameMessages.h"
#include "core/ClientConfig.h"
#include "core/DBHelper.h"
#include "core/Globalization.h"
#include "records/itemPosition.h"
#include "ui/grid/CGridCtrlEx.h"
#include "ui/grid/GridDefs.h"

#include <QCursor>
#include <QMenu>

namespace col = accountcolumns;

// Returns whether the command belongs to this view. The enum has int as its underlying type, so a
// foreign id can be cast without harm; it matches no case and gives false.
bool ViewAccount::OnCommand(int id)
{
    switch (static_cast<Command>(id)) {
    case Command::Config:
        Config();
        return true;
    case Command::Print:
        Print();
        return true;
    case Command::ExpandCols:
    case Command::FitInScreen:
        // With no page shown there is nothing to size, but the command still counts as handled.
        if (CGridCtrlEx* grid = ShownGrid())
            grid->SizeColumns(
                static_cast<Command>(id) == Command::ExpandCols ? CGridCtrl::ColumnSizing::Expand : CGridCtrl::ColumnSizing::Fit, false);
        return true;
    case Command::SortAsc:
    case Command::SortDesc:
        return true; // handled, and nothing happens
    }
    return false;
}

// Edits the settings of the shown page. Colours, font and switches are copied into the dialog and
// taken back only when it is accepted, whereas the columns are handed over by pointer, so the
// dialog works on the view's own layout object.
void ViewAccount::Config()
{
    CGridCtrlEx* grid = ShownGrid();
    if (!grid)
        return;
    const bool accountPage = m_page == kAccountPage;
    dlgCfgAcctMng dialog(window());
    dialog.SetMode(accountPage ? 'a' : 'p');
    dialog.SetFontText(m_settings.font);
    dialog.SetColour(dlgCfgAcctMng::CashPosition, m_settings.cashText);
    dialog.SetColour(dlgCfgAcctMng::MarginPosition, m_settings.marginText);
    dialog.SetColour(dlgCfgAcctMng::ShortPosition, m_settings.shortText);
    dialog.SetColour(dlgCfgAcctMng::PositionBack, m_settings.positionBack);
    dialog.SetColour(dlgCfgAcctMng::AccountText, m_settings.accountText);
    dialog.SetColour(dlgCfgAcctMng::AccountBack, m_settings.accountBack);
    // The position manager's share colours are shown as stored, not kept here.
    const DBHelper& db = DBHelper::GetInstance();
    // These two are only displayed: they are not read back after the dialog, and Save does not
    // write them.
    dialog.SetColour(dlgCfgAcctMng::BuyShares, static_cast<COLORREF>(db.GetInt(AcctMngSettings::kSection, "COLBUY")));
    dialog.SetColour(dlgCfgAcctMng::SellShares, static_cast<COLORREF>(db.GetInt(AcctMngSettings::kSection, "COLSELL")));
    dialog.SetSwitch(dlgCfgAcctMng::Unrealize, m_settings.unrealize);
    dialog.SetSwitch(dlgCfgAcctMng::OnlyIntra, m_settings.onlyIntra);
    dialog.SetSwitch(dlgCfgAcctMng::ZeroShare, m_settings.zeroShare);
    dialog.SetColumns(accountPage ? &m_accountColumns : &m_positionColumns);
    if (dialog.exec() != QDialog::Accepted)
        return;

    if (accountPage) {
        // The key must equal kAccountLayout in ViewAccount.cpp, and the position key below
        // kPositionLayout; otherwise the next start would not find the layout stored here.
        SaveLayout(*m_accountGrid, m_accountColumns, "ACCOUNTGRID");
        ReapplyLayout(*m_accountGrid, m_accountColumns, nullptr, false);
    } else {
        SaveLayout(*m_positionGrid, m_positionColumns, "POSITIONGRID");
        // The null key shows the layout in memory instead of loading one. Position rows are
        // dropped and come back with the refresh, while account rows are kept.
        ReapplyLayout(*m_positionGrid, m_positionColumns, nullptr, true);
    }
    m_settings.font = dialog.GetFontText().substr(0, AcctMngSettings::kFontTextMax);
    m_settings.cashText = dialog.GetColour(dlgCfgAcctMng::CashPosition);
    m_settings.marginText = dialog.GetColour(dlgCfgAcctMng::MarginPosition);
    m_settings.shortText = dialog.GetColour(dlgCfgAcctMng::ShortPosition);
    m_settings.positionBack = dialog.GetColour(dlgCfgAcctMng::PositionBack);
    m_settings.accountText = dialog.GetColour(dlgCfgAcctMng::AccountText);
    m_settings.accountBack = dialog.GetColour(dlgCfgAcctMng::AccountBack);
    m_settings.unrealize = dialog.GetSwitch(dlgCfgAcctMng::Unrealize);
    m_settings.onlyIntra = dialog.GetSwitch(dlgCfgAcctMng::OnlyIntra);
    m_settings.zeroShare = dialog.GetSwitch(dlgCfgAcctMng::ZeroShare);
    m_settings.Save();
    // Has to follow ReapplyLayout, whose new cells do not carry the colours yet, and the
    // assignments above, which it reads.
    ApplyFontAndColours();
}

void ViewAccount::Print()
{
    CGridCtrlEx* grid = ShownGrid();
    if (!grid)
        return;
    // Printing uses white backgrounds and black account text, set for a moment in m_settings
    // itself. The copy brings the screen colours back; Save must not run in between, or the print
    // colours would be stored. Position texts keep their colours by type.
    const AcctMngSettings screen = m_settings;
    m_settings.positionBack = 0xFFFFFF;
    m_settings.accountBack = 0xFFFFFF;
    m_settings.accountText = 0;
    ApplyFontAndColours();
    grid->Print();
    m_settings.positionBack = screen.positionBack;
    m_settings.accountBack = screen.accountBack;
    m_settings.accountText = screen.accountText;
    ApplyFontAndColours();
}

void ViewAccount::ShowContextMenu(CGridCtrlEx&, const QPoint& at)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("AccTab"));
    const struct
    {
        Command id;
        const char* text;
        const char* langKey;
    } kItems[] = {
        {Command::Config, "Config", "config"},        {Command::Print, "Print", "print"},
        {Command::ExpandCols, "Expand Cols", nullptr}, {Command::FitInScreen, "Fit In Screen", nullptr},
        {Command::SortAsc, "Sort Asc", nullptr},      {Command::SortDesc, "Sort Dec", nullptr},
    };
    for (const auto& item : kItems) {
        std::string text = item.text;
        // Only items with a language key are looked up for translation; the others show the text
        // from the table.
        if (item.langKey)
            CopyLangText(text, item.langKey);
        QAction* action = menu.addAction(QString::fromStdString(text));
        action->setData(static_cast<int>(item.id));
    }
    // Closing the menu without a choice gives null, and no command runs.
    if (QAction* chosen = menu.exec(at))
        OnCommand(chosen->data().toInt());
}

// Sends the row's symbol, its account or both to the frame. The row is identified by its cells, so
// all three key columns must be in the layout, and the header row or a negative row is refused.
void ViewAccount::LinkPositionRow(int row, bool symbol, bool account)
{
    const int accountCol = m_positionColumns.GetColumnIndex(col::kAccount);
    const int symbolCol = m_positionColumns.GetColumnIndex(col::kSymbol);
    const int typeCol = m_positionColumns.GetColumnIndex(col::kType);
    if (row < 1 || accountCol < 0 || symbolCol < 0 || typeCol < 0)
        return;
    const uint32_t accountId = static_cast<uint32_t>(m_positionGrid->GetItemData(row, accountCol));
    const QString text = m_positionGrid->GetItemText(row, symbolCol);
    const itemPosition* position =
        FindPosition(accountId, text.toStdString(), static_cast<uint8_t>(m_positionGrid->GetItemData(row, typeCol)));
    // The row may outlast its record; nothing is linked once the position can't be found.
    if (!position)
        return;
    if (symbol)
        SendFrameMessage(this, FrameMessage::LinkSymbol, text, 0);
    if (account)
        SendFrameMessage(this, FrameMessage::LinkAccount, {}, accountId);
}

void ViewAccount::OnGridNotification(CGridCtrlEx& grid, int code, int row, int col)
{
    const int clickMode = GetClientConfig().mouseClickMode;
    // A right click on the header, or outside the rows, opens the menu in either click mode, so
    // this test comes before the linking ones.
    if (code == NM_RCLICK && row < 1) {
        ShowContextMenu(grid, QCursor::pos());
        return;
    }
    if (&grid == m_accountGrid) {
        // Click mode 1 links with the left button and mode 0 with the right. In the account grid
        // only column 0 reacts, whichever field the layout puts there; the id comes from the
        // Account column's data.
        const bool link = (code == NM_CLICK && clickMode == 1) || (code == NM_RCLICK && clickMode == 0);
        const int accountCol = m_accountColumns.GetColumnIndex(col::kAccount);
        if (link && row >= 1 && col == 0 && accountCol >= 0)
            SendFrameMessage(this, FrameMessage::LinkAccount, {}, static_cast<uint32_t>(grid.GetItemData(row, accountCol)));
        return;
    }
    // The left click looks for the Symbol column wherever it stands. The right click below goes by
    // position instead: column 1 links symbol and account, column 0 the symbol alone.
    if (code == NM_CLICK && clickMode == 1 && row >= 1 && col == m_positionColumns.GetColumnIndex(col::kSymbol)) {
        LinkPositionRow(row, true, true);
    } else if (code == NM_RCLICK && clickMode == 0 && row >= 1) {
        if (col == 1)
            LinkPositionRow(row, true, true);
        else if (col == 0)
            LinkPositionRow(row, true, false);
    } else if (code == NM_KEYDOWN) {
        // Keys link in both click modes, but only with the selection inside one row and the focus
        // in column 1, so extending a selection over several rows sends nothing. LinkPositionRow
        // turns away a focus row below 1.
        const CCellRange range = grid.GetSelectedCellRange();
        if (range.GetMinRow() == range.GetMaxRow() && grid.GetFocusCell().col == 1)
            LinkPositionRow(grid.GetFocusCell().row, true, true);
    }
}
