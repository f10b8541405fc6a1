#pragma once

#include "client/shell/ScreenFrame.h"

class viewFlatout;

// The flat-out switch screen. No command opens it; it is made by its class.
class frmFlatoutNew : public ScreenFrame
{
public:
    frmFlatoutNew(const ScreenDef& def, QMdiArea* mdi);

    viewFlatout* Flatout() const;
    QSize InitialSize() const override { return {300, 140}; }
};
