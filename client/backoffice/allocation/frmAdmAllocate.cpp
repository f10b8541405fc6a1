/*
 * Wraps a new viewAdmAllocate in a screen frame, closes when the view calls onClose, and returns
 * the view by type.
 */
#include "client/backoffice/allocation/frmAdmAllocate.h"

#include "client/backoffice/allocation/viewAdmAllocate.h"

frmAdmAllocate::frmAdmAllocate(const ScreenDef& def, QMdiArea* mdi) : ScreenFrame(def, mdi, new viewAdmAllocate)
{
    Allocate()->onClose = [this] { close(); };
}

frmAdmAllocate::~frmAdmAllocate() = default;

viewAdmAllocate* frmAdmAllocate::Allocate() const
{
    return static_cast<viewAdmAllocate*>(View());
}
