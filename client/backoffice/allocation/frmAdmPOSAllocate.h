#pragma once

#include "client/shell/ScreenFrame.h"

class viewAdmPOSAllocate;

// "Position Allocation": the position allocation screen's frame. Nothing in the
// program creates it; it is made by its class.
class frmAdmPOSAllocate : public ScreenFrame
{
public:
    frmAdmPOSAllocate(const ScreenDef& def, QMdiArea* mdi);
    ~frmAdmPOSAllocate() override;

    viewAdmPOSAllocate* Allocation() const;
};
