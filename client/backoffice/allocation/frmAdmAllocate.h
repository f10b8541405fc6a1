#pragma once

#include "client/shell/ScreenFrame.h"

class viewAdmAllocate;

// Trade Allocation (Manager > Trade Allocation, command 33171): single instance, a
// plain frame around its view.
class frmAdmAllocate : public ScreenFrame
{
public:
    frmAdmAllocate(const ScreenDef& def, QMdiArea* mdi);
    ~frmAdmAllocate() override;

    viewAdmAllocate* Allocate() const;

    // Room for both lists beside their forms, Submit and Cancel included.
    QSize InitialSize() const override { return {900, 800}; }
};
