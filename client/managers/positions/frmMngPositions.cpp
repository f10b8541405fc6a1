/*
 * Gives the manager frame a factory for viewMngPositions; the cast in PositionView relies on that
 * factory making nothing else.
 */
#include "client/managers/positions/frmMngPositions.h"

#include "client/managers/positions/viewMngPositions.h"

frmMngPositions::frmMngPositions(const ScreenDef& def, QMdiArea* mdi)
    : TraderManagerFrame(def, mdi, [] { return new viewMngPositions; })
{
}

frmMngPositions::~frmMngPositions() = default;

viewMngPositions* frmMngPositions::PositionView() const
{
    return static_cast<viewMngPositions*>(ManagerView());
}
