/*
 * Turns clicks and menu choices on the account and position grids into actions on the focused
 * account. A left click on an account row shows its positions and fits their columns; a right
 * click opens a menu whose choice goes through OnCommand, which looks the account up by id and
 * then opens a screen, runs a dialog, or flattens, resets or cancels. The id is read from the data
 * of the Account column, not worked out from the row number, so sorting the grid does not disturb
 * it.
 */
#include "client/managers/risk/viewRiskCtrlNew.h"

#include "client/managers/risk/AutoRiskEngine.h"
#include "client/managers/risk/RiskAccountScreens.h"
#include "client/managers/risk/RiskDialogFields.h"
#include "client/managers/risk/dlgLossCtrlConfig.h"
#include "client/managers/risk/dlgRiskCtrlConfig.h"
#include "client/shell/CClientApp.h"
#include "client/shell/frame/FrameMessages.h"
#include "core/ActionLog.h"
#include "core/IUserNotify.h"
#include "records/AccountFigures.h"
#include "records/itemAccount.h"
#include "records/itemOrder.h"
#include "records/itemPosition.h"
#include "ui/grid/CGridCtrlEx.h"
#include "ui/grid/GridColumnWidths.h"
#include "ui/grid/GridDefs.h"

#include <QCursor>
#include <QMenu>

namespace {

// The screens the back-office commands open when no screen took the account.
constexpr int kAccountListCommand = 32790, kAccountLinkCommand = 32796, kTraderListCommand = 32789,
              kPositionCommand = 32799;

// The widest texts of the position grid's figures (shares to seven figures, dollar
// figures to seven, prices to five, with their four decimals): the quotes move them
// after the fit.
constexpr struct
{
    // Numbers follow the columns UpdatePositionRow writes: 2 is the signed share count, 4 and 5
    // the realized and unrealized P&L, 9 the signed initial shares. A column moved there has to
    // move here too. Symbol and type, columns 0 and 1, are left to the plain sizing because quotes
    // do not change them.
    int col;
    const char* widest;
} kPositionWidest[] = {
    {2, "-9999999"},   {3, "99999.9999"}, {4, "-9999999.9999"}, {5, "-9999999.9999"}, {6, "99999.9999"},
    {7, "99999.9999"}, {8, "99999.9999"}, {9, "-9999999"},      {10, "99999.9999"},    {11, "99999.9999"},
};

} // namespace

// Account rows start at 2, so a focus above that or past the last row gives 0, which the callers
// take as no account. The id is stored as a signed 32-bit value and cast back: 4294967295 is held
// as -1 and comes out as 4294967295 again.
uint32_t viewRiskCtrlNew::FocusAccount() const
{
    const int row = m_accountGrid->GetFocusCell().row;
    if (row < 2 || row >= m_accountGrid->GetRowCount())
        return 0;
    return static_cast<uint32_t>(m_accountGrid->GetItemData(row, riskrows::Account));
}

// Shows the refusal itself, so a caller only has to stop on false.
bool viewRiskCtrlNew::MayAct()
{
    if (!riskfields::IsReadOnlyUser())
        return true;
    ShowMessage("No Authority!");
    return false;
}

void viewRiskCtrlNew::OnAccountGridNotification(int code, int row, int)
{
    if (code == NM_CLICK && row < 1) {
        // The sort takes the column of the focus cell, as the column passed with the notification
        // is ignored; a negative column sorts nothing.
        const int col = m_accountGrid->GetFocusCell().col;
        if (col >= 0) {
            m_accountGrid->SortByColumn(col);
            m_accountGrid->Refresh();
        }
        return;
    }
    // Row 1 holds no account, so clicking it shows nothing. The fit is requested after
    // ShowPositions because that call drops a pending fit when the account changes.
    if ((code == NM_CLICK || code == LVN_ITEMCHANGED) && row > 1) {
        ShowPositions(static_cast<uint32_t>(m_accountGrid->GetItemData(row, riskrows::Account)));
        FitPositionColumnsWhenListed();
        return;
    }
    if (code == NM_RCLICK && row > 0)
        ShowContextMenu();
}

// Sizing to the present texts comes first; done after the widening, it would take the reserved
// width away again.
void viewRiskCtrlNew::FitPositionColumns()
{
    m_positionGrid->AutoSizeColumns();
    for (const auto& column : kPositionWidest)
        WidenColumnToText(*m_positionGrid, column.col, QString::fromLatin1(column.widest));
}

void viewRiskCtrlNew::OnPositionGridNotification(int code, int row, int)
{
    if (code != NM_RCLICK || row < 1)
        return;
    // Account, symbol and type together identify a position; they are read back from the places
    // where UpdatePositionRow stored them when it made the row. If no such position is found any
    // more, neither link message is sent.
    const uint32_t accountId = static_cast<uint32_t>(m_positionGrid->GetItemData(row, 1));
    const std::string symbol = m_positionGrid->GetItemText(row, 0).toStdString();
    const auto type = static_cast<uint8_t>(m_positionGrid->GetItemData(row, 0));
    if (!FindPosition(accountId, symbol, type))
        return;
    SendFrameMessage(this, FrameMessage::LinkSymbol, QString::fromStdString(symbol), 0);
    SendFrameMessage(this, FrameMessage::LinkAccount, {}, accountId);
}

void viewRiskCtrlNew::ShowContextMenu()
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("RiskManagement"));
    // Each action carries its command id as data, which is how the choice finds its way to
    // OnCommand.
    const auto add = [&](Command id, const char* text) {
        QAction* action = menu.addAction(QLatin1String(text));
        action->setData(static_cast<int>(id));
    };
    add(Command::ModifyAccount, "Modify Account");
    add(Command::ModifyAccountLink, "Modify AccountLink");
    add(Command::ModifyBuyingPower, "Modify Buying Power");
    add(Command::ModifyTrader, "Modify Trader");
    add(Command::ModifyPosition, "Modify Position");
    menu.addSeparator();
    add(Command::Config, "Config");
    add(Command::LossControl, "K.O.V.A.");
    // Leaving the entries out is a matter of display only: OnCommand can be called from elsewhere
    // and asks MayAct again.
    if (!riskfields::IsReadOnlyUser()) {
        menu.addSeparator();
        add(Command::FlatOutPosition, "Flat Out Position");
        add(Command::ResetAccount, "Reset Account");
        add(Command::CancelAllOrders, "Cancel All Orders");
    }
    // The menu blocks until it closes and gives null when nothing was chosen.
    if (QAction* chosen = menu.exec(QCursor::pos()))
        OnCommand(chosen->data().toInt());
}

// True means the id was handled, even if nothing could be done for lack of an account; with a
// focus below row 1 every id counts as handled. False is left for ids outside the switch.
bool viewRiskCtrlNew::OnCommand(int id)
{
    const int row = m_accountGrid->GetFocusCell().row;
    if (row < 1)
        return true;
    const uint32_t accountId = FocusAccount();
    itemAccount* account = accountId ? FindAccount(accountId) : nullptr;
    // Held by reference and tested only after a screen is opened, so a callback set during the
    // opening is still seen.
    RiskAccountScreens& screens = GetRiskAccountScreens();
    const auto open = [](int command) { theApp.OnCommand(command); };
    switch (static_cast<Command>(id)) {
    case Command::ModifyAccountLink:
        open(kAccountLinkCommand);
        if (screens.listAccountLinks)
            screens.listAccountLinks(accountId);
        return true;
    case Command::ModifyAccount:
        if (!account)
            return true;
        open(kAccountListCommand);
        if (screens.showAccount)
            screens.showAccount(accountId);
        return true;
    case Command::ModifyTrader:
        if (!account)
            return true;
        open(kTraderListCommand);
        if (screens.listTraders)
            screens.listTraders(accountId);
        return true;
    case Command::ModifyPosition:
        if (!account)
            return true;
        open(kPositionCommand);
        // This screen is searched by account name, where the others are given the id.
        if (screens.searchPositions)
            screens.searchPositions(account->main.name);
        return true;
    case Command::ModifyBuyingPower:
        if (account)
            OnModifyBuyingPower(*account);
        return true;
    case Command::Config:
        OnConfig();
        return true;
    case Command::LossControl:
        if (account)
            OnLossControl(*account);
        return true;
    case Command::FlatOutPosition:
        // The tests run left to right: without an account no authority message appears, and a
        // read-only user is refused before the order link is looked at.
        if (account && MayAct() && riskfields::OrderLinkUp())
            FlatOutAccount(accountId);
        return true;
    case Command::ResetAccount:
        if (account && MayAct() && riskfields::OrderLinkUp())
            account->SendEquityReset();
        return true;
    case Command::CancelAllOrders:
        if (account && MayAct() && riskfields::OrderLinkUp())
            CancelAccountOrders(account->equity.accountId);
        return true;
    }
    return false;
}

void viewRiskCtrlNew::OnModifyBuyingPower(itemAccount& account)
{
    if (!MayAct())
        return;
    if (account.equity.accountId == 0 || account.Id() == 0) {
        ShowMessage("You have to create this account before change equity!");
        return;
    }
    // The equity editor is an optional callback; without it the request only leaves a line in the
    // action log.
    if (GetRiskAccountScreens().editEquity)
        GetRiskAccountScreens().editEquity(account, this);
    else
        GetActionLog().Write(0, "Equity dialog: not available yet..");
}

void viewRiskCtrlNew::OnLossControl(itemAccount& account)
{
    // A loss setting that has no account id yet gets this one before it goes to the dialog. The id
    // is written into the account's own record, so it stays there even if the dialog is cancelled.
    if (account.loss.accountId == 0)
        account.loss.accountId = account.Id();
    m_lossDialog->SetSetting(account.loss);
    m_lossDialog->exec();
}

void viewRiskCtrlNew::OnConfig()
{
    const uint32_t accountId = FocusAccount();
    itemAccount* account = accountId ? FindAccount(accountId) : nullptr;
    if (!account) {
        ShowMessage("Please select an account first!");
        return;
    }
    dlgRiskCtrlConfig dialog(*account, this);
    dialog.SetSettings(m_settings);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Nothing changes before the dialog is accepted. Reload comes last so that it runs with the
    // new settings, price basis and automatic switches already in place.
    const int refresh = dialog.Settings().refresh;
    m_settings = dialog.Settings();
    m_settings.Save();
    m_settings.ApplyPriceBasis();
    m_autoRisk->SetSwitches(m_settings.resetAccounts != 0, m_settings.flatOut != 0);
    Reload(refresh);
}
