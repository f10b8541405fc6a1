#pragma once

#include "client/shell/ScreenFrame.h"
#include "records/Notifier.h"

class viewBranch;
class viewBranchlst;
struct itemAddress;
struct itemBranch;
struct itemPerson;

// Manager > More > Branches (command 32780, master administrator only): single
// instance; the branch list on the left, the branch form on the right. Branch, person
// and address records reach it through their notifiers while it is open.
class frmBranch : public ScreenFrame
{
public:
    frmBranch(const ScreenDef& def, QMdiArea* mdi);
    ~frmBranch() override;

    // The open branch screen; null when closed.
    static frmBranch* Open();

    viewBranchlst& List() const { return *m_list; }
    viewBranch& Form() const { return *m_form; }
    QSize InitialSize() const override { return {1000, 520}; }
    CGridCtrl* PrintableGrid() const override;

    void OnBranchChanged(const itemBranch& branch);
    void OnAddressChanged(const itemAddress& address);
    void OnPersonChanged(const itemPerson& person);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Forget();

    viewBranchlst* m_list;
    viewBranch* m_form;
    ListenerScope<const itemBranch&> m_branchListener;
    ListenerScope<const itemAddress&> m_addressListener;
    ListenerScope<const itemPerson&> m_personListener;
};
