/*
 * Puts the exposure view in a frame, routes its close request to the subwindow and starts its list
 * and timer during construction.
 */
#include "client/backoffice/exposure/frmAdmSymExpo.h"

#include "client/backoffice/exposure/viewAdmSymExpo.h"

#include <QMdiSubWindow>

frmAdmSymExpo::frmAdmSymExpo(const ScreenDef& def, QMdiArea* mdi) : ScreenFrame(def, mdi, new viewAdmSymExpo)
{
    Exposure()->closeRequested = [this] { SubWindow()->close(); };
    Exposure()->OnInitialUpdate();
}

viewAdmSymExpo* frmAdmSymExpo::Exposure() const
{
    // The unchecked cast relies on the constructor giving ScreenFrame a viewAdmSymExpo.
    return static_cast<viewAdmSymExpo*>(View());
}

CGridCtrl* frmAdmSymExpo::PrintableGrid() const
{
    return &Exposure()->MainGrid();
}
