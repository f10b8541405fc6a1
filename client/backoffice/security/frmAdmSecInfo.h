#pragma once

#include "client/shell/ScreenFrame.h"

class viewAdmSecInfo;

// Symbol Information (Manager menu, command 33339): single instance, a plain frame
// around the security master's view.
class frmAdmSecInfo : public ScreenFrame
{
public:
    frmAdmSecInfo(const ScreenDef& def, QMdiArea* mdi);

    viewAdmSecInfo* SecInfoView() const;
    QSize InitialSize() const override { return {960, 540}; }
    CGridCtrl* PrintableGrid() const override;
};
