#pragma once

#include "client/shell/ScreenFrame.h"

class viewAdmSymExpo;

// Symbol Exposure (Manager > More, command 33315): single instance, a plain frame
// around its view. Closing gives back the quote subscriptions of the entries.
class frmAdmSymExpo : public ScreenFrame
{
public:
    frmAdmSymExpo(const ScreenDef& def, QMdiArea* mdi);

    viewAdmSymExpo* Exposure() const;
    // Room for the main grid and the position grids side by side, their columns whole at
    // a day's prices.
    QSize InitialSize() const override { return {1220, 560}; }
    CGridCtrl* PrintableGrid() const override;
};
