/*
 * Wraps a new viewAdmAvgPriceAllocation in a screen frame that closes when the view calls onClose
 * and is fixed to its definition's size once placed.
 */
#include "client/backoffice/allocation/frmAdmAvgPriceAllocation.h"

#include "client/backoffice/allocation/viewAdmAvgPriceAllocation.h"
#include "client/shell/ScreenDef.h"

#include <QMdiSubWindow>

frmAdmAvgPriceAllocation::frmAdmAvgPriceAllocation(const ScreenDef& def, QMdiArea* mdi)
    : ScreenFrame(def, mdi, new viewAdmAvgPriceAllocation)
{
    Allocation()->onClose = [this] { close(); };
}

frmAdmAvgPriceAllocation::~frmAdmAvgPriceAllocation() = default;

viewAdmAvgPriceAllocation* frmAdmAvgPriceAllocation::Allocation() const
{
    // The cast is unchecked; it relies on the constructor passing this view type.
    return static_cast<viewAdmAvgPriceAllocation*>(View());
}

void frmAdmAvgPriceAllocation::OnPlaced()
{
    // No sizing border: the window keeps the size it was made with.
    SubWindow()->setFixedSize(Def().width, Def().height);
}
