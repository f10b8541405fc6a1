/*
 * Wraps a new viewAdmBPAllocate in a screen frame that closes when the view calls onClose, and
 * offers the grid inside the view's sub grid as the printable one.
 */
#include "client/backoffice/allocation/frmAdmBPAllocate.h"

#include "client/backoffice/allocation/FormGridView.h"
#include "client/backoffice/allocation/viewAdmBPAllocate.h"

frmAdmBPAllocate::frmAdmBPAllocate(const ScreenDef& def, QMdiArea* mdi) : ScreenFrame(def, mdi, new viewAdmBPAllocate)
{
    Allocation()->onClose = [this] { close(); };
}

frmAdmBPAllocate::~frmAdmBPAllocate() = default;

viewAdmBPAllocate* frmAdmBPAllocate::Allocation() const
{
    return static_cast<viewAdmBPAllocate*>(View());
}

CGridCtrl* frmAdmBPAllocate::PrintableGrid() const
{
    return Allocation()->SubGrid()->Grid();
}
