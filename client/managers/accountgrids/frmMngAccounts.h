#pragma once

#include "client/managers/grids/TraderManagerFrame.h"

class viewMngAccount;

// The account list manager's frame (one at a time) with its detached twin.
class frmMngAccounts : public TraderManagerFrame
{
public:
    frmMngAccounts(const ScreenDef& def, QMdiArea* mdi);
    ~frmMngAccounts() override;

    // The frame's own view.
    viewMngAccount* AccountView() const;

protected:
    // The quotes go back and the column layout is stored as the frame closes.
    void closeEvent(QCloseEvent* event) override;
};
