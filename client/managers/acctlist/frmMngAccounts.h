#pragma once

#include "client/shell/ScreenFrame.h"

class viewMngAccount;

// The account list manager's frame (one at a time), with a detached twin of its own.
class frmMngAccounts : public ScreenFrame
{
public:
    frmMngAccounts(const ScreenDef& def, QMdiArea* mdi);
    ~frmMngAccounts() override;

    viewMngAccount* AccountView() const { return m_view; }

    void Detach() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    viewMngAccount* m_view;
};
