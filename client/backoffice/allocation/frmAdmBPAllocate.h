#pragma once

#include "client/shell/ScreenFrame.h"

class viewAdmBPAllocate;

// The buying-power allocation screen's frame. Nothing in the program creates it; it is
// made by its class.
class frmAdmBPAllocate : public ScreenFrame
{
public:
    frmAdmBPAllocate(const ScreenDef& def, QMdiArea* mdi);
    ~frmAdmBPAllocate() override;

    viewAdmBPAllocate* Allocation() const;
};
