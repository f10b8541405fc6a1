#pragma once

#include "client/shell/ScreenFrame.h"
#include "records/Notifier.h"

class viewAcct_Access;
struct itemAcctLink;
struct itemDeal;

// Manager > Account Link (command 32796, managers and administrators): single
// instance; the link grid on the left, the link editor on the right. Link records
// reach it through their notifier while it is open, and the deal combo follows the
// deal notifier; the risk manager's AccountLink shows one account's links in it.
class frmAcct_Access : public ScreenFrame
{
public:
    frmAcct_Access(const ScreenDef& def, QMdiArea* mdi);
    ~frmAcct_Access() override;

    // The open link screen; null when closed.
    static frmAcct_Access* Open();

    viewAcct_Access& View() const { return *m_view; }
    QSize InitialSize() const override { return {940, 460}; }
    CGridCtrl* PrintableGrid() const override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Forget();

    viewAcct_Access* m_view;
    ListenerScope<const itemAcctLink&, int> m_linkListener;
    ListenerScope<> m_clearedListener;
    ListenerScope<const itemDeal*> m_dealListener;
};
