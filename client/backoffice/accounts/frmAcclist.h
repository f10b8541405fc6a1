#pragma once

#include "client/backoffice/cards/NameRecordsWatch.h"
#include "client/shell/ScreenFrame.h"
#include "records/Notifier.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <set>

class viewAccInfo;
class viewAccLst;
struct itemAccount;
struct itemEquity;

// Manager > Accounts (command 32790): single instance; the account list on the left
// and the account form on the right. Account and equity records reach it through
// their notifiers while it is open.
class frmAcclist : public ScreenFrame
{
public:
    frmAcclist(const ScreenDef& def, QMdiArea* mdi);
    ~frmAcclist() override;

    // The open account screen; null when closed.
    static frmAcclist* Open();
    // Lists the account (every column; a row added when missing) and shows it in the
    // form; null shows a blank new account. Nothing when the screen is closed.
    static void ShowAccount(const itemAccount* account);

    viewAccLst& List() const { return *m_list; }
    viewAccInfo& Form() const { return *m_form; }
    QSize InitialSize() const override { return {1100, 620}; }
    CGridCtrl* PrintableGrid() const override;

    void AccountMgmtOnAccountChanged(const itemAccount& account, uint32_t mask);
    void AccountMgmtOnEquityChanged(const itemEquity& equity);
    // File > Export: the list as a tab-separated text file.
    bool HasFileExport() const override { return true; }
    void OnFileExport() override;

    // Where File > Export writes; a save dialog unless a test sets it.
    std::function<QString()> pickExportFile;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Forget();

    viewAccLst* m_list;
    viewAccInfo* m_form;
    ListenerScope<const itemAccount&, uint32_t> m_accountListener;
    ListenerScope<const itemAccount&, uint32_t> m_equityListener;
    // Owners, addresses and branches the list asked for, or a new logon brought.
    NameRecordsWatch m_names;
};

// Fills the risk manager's account hooks: Modify Account shows the account in this
// screen, Modify Buying Power opens the equity dialog, and equity changes reach that
// dialog while it shows the account.
void InstallAccountScreenHooks();
