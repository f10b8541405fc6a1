/*
 * Wraps a new viewAdmPOSAllocate in a screen frame that closes when the view calls onClose, and
 * offers the grid inside the view's sub grid as the printable one.
 */
#include "client/backoffice/allocation/frmAdmPOSAllocate.h"

#include "client/backoffice/allocation/FormGridView.h"
#include "client/backoffice/allocation/viewAdmPOSAllocate.h"

frmAdmPOSAllocate::frmAdmPOSAllocate(const ScreenDef& def, QMdiArea* mdi)
    : ScreenFrame(def, mdi, new viewAdmPOSAllocate)
{
    Allocation()->onClose = [this] { close(); };
}

frmAdmPOSAllocate::~frmAdmPOSAllocate() = default;

viewAdmPOSAllocate* frmAdmPOSAllocate::Allocation() const
{
    return static_cast<viewAdmPOSAllocate*>(View());
}

CGridCtrl* frmAdmPOSAllocate::PrintableGrid() const
{
    return Allocation()->SubGrid()->Grid();
}
