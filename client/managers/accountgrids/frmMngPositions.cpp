#include "client/managers/accountgrids/frmMngPositions.h"

#include "client/managers/accountgrids/viewMngPositions.h"

frmMngPositions::frmMngPositions(const ScreenDef& def, QMdiArea* mdi)
    : TraderManagerFrame(def, mdi, [] { return new viewMngPositions; })
{
}

frmMngPositions::~frmMngPositions() = default;

viewMngPositions* frmMngPositions::PositionView() const
{
    return static_cast<viewMngPositions*>(ManagerView());
}
