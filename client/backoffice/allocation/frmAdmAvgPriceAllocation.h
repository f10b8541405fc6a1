#pragma once

#include "client/shell/ScreenFrame.h"

class viewAdmAvgPriceAllocation;

// "Average Trade Allocate" (command 33311, which nothing issues): single instance, a
// plain frame of fixed size around its view.
class frmAdmAvgPriceAllocation : public ScreenFrame
{
public:
    frmAdmAvgPriceAllocation(const ScreenDef& def, QMdiArea* mdi);
    ~frmAdmAvgPriceAllocation() override;

    viewAdmAvgPriceAllocation* Allocation() const;
    void OnPlaced() override;
};
