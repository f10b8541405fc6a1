#pragma once

#include "client/backoffice/cards/NameRecordsWatch.h"
#include "client/shell/ScreenFrame.h"
#include "records/Notifier.h"

#include <QString>

#include <cstdint>
#include <functional>

class viewTrader;
class viewTraderLst;
struct itemTrader;
struct itemTraderExt;

// Manager > Trader Logons (command 32789): single instance; the trader list on the
// left and the trader form on the right. Trader and extension records reach it
// through their notifiers while it is open.
class frmTraderlist : public ScreenFrame
{
public:
    frmTraderlist(const ScreenDef& def, QMdiArea* mdi);
    ~frmTraderlist() override;

    // The open trader screen; null when closed.
    static frmTraderlist* Open();
    // Lists the traders who can trade the account and shows the first in the form.
    // Nothing when the screen is closed.
    static void ShowAccountTraders(uint32_t accountId);

    viewTraderLst& List() const { return *m_list; }
    viewTrader& Form() const { return *m_form; }
    QSize InitialSize() const override { return {1100, 620}; }
    CGridCtrl* PrintableGrid() const override;

    int TraderMgmtOnTraderChanged(const itemTrader& trader);
    int TraderMgmtOnExtChanged(const itemTraderExt& ext);
    // File > Export: the list as a tab-separated text file.
    bool HasFileExport() const override { return true; }
    void OnFileExport() override;

    // Where File > Export writes; a save dialog unless a test sets it.
    std::function<QString()> pickExportFile;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Forget();

    viewTraderLst* m_list;
    viewTrader* m_form;
    ListenerScope<const itemTrader&> m_traderListener;
    ListenerScope<const itemTraderExt&> m_extListener;
    // Owners, addresses and branches the list asked for, or a new logon brought.
    NameRecordsWatch m_names;
};

// Fills the risk manager's Modify Trader hook: the traders of the account.
void InstallTraderScreenHooks();
