#pragma once

#include "client/shell/ScreenFrame.h"

class viewAdmSymExpo;

// Symbol Exposure (Manager > More, command 33315): single instance, a plain frame
// around its view. Closing gives back the quote subscriptions of the entries.
class frmAdmSymExpo : public ScreenFrame
{
public:
    frmAdmSymExpo(const ScreenDef& def, QMdiArea* mdi);
    ~frmAdmSymExpo() override;

    viewAdmSymExpo* Exposure() const;
    QSize InitialSize() const override { return {1000, 560}; }
    CGridCtrl* PrintableGrid() const override;
};
