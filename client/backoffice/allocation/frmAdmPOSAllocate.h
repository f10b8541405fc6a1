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
    // The sub accounts' list, which grows and shrinks with the frame (the firm's list
    // above it keeps its one row): what File > Print prints and what the frame's least
    // size keeps of use.
    CGridCtrl* PrintableGrid() const override;
};
