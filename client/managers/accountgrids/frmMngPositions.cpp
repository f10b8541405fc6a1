/*
 * Hosts the position manager view in a manager frame and shuts that view down once a close is
 * accepted.
 */
#include "client/managers/accountgrids/frmMngPositions.h"

#include "client/managers/accountgrids/viewMngPositions.h"

#include <QCloseEvent>

frmMngPositions::frmMngPositions(const ScreenDef& def, QMdiArea* mdi)
    : TraderManagerFrame(def, mdi, [] { return new viewMngPositions; })
{
}

frmMngPositions::~frmMngPositions() = default;

viewMngPositions* frmMngPositions::PositionView() const
{
    return static_cast<viewMngPositions*>(ManagerView());
}

void frmMngPositions::closeEvent(QCloseEvent* event)
{
    // Runs first because it settles whether the event stays accepted, which is tested next.
    TraderManagerFrame::closeEvent(event);
    if (event->isAccepted())
        PositionView()->Shutdown();
}
