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
    // The sub accounts' list, which grows and shrinks with the frame (the firm's list
    // above it keeps its one row): what File > Print prints and what the frame's least
    // size keeps of use.
    CGridCtrl* PrintableGrid() const override;
};
