#include "client/backoffice/exposure/frmAdmSymExpo.h"

#include "client/backoffice/exposure/SymExpoObj.h"
#include "client/backoffice/exposure/viewAdmSymExpo.h"

#include <QMdiSubWindow>

frmAdmSymExpo::frmAdmSymExpo(const ScreenDef& def, QMdiArea* mdi) : ScreenFrame(def, mdi, new viewAdmSymExpo)
{
    Exposure()->closeRequested = [this] { SubWindow()->close(); };
    Exposure()->OnInitialUpdate(*this);
}

frmAdmSymExpo::~frmAdmSymExpo()
{
    // The entries' references; those of entries freed meanwhile go with the frame's own.
    UnsubscribeExposureQuotes(*this);
}

viewAdmSymExpo* frmAdmSymExpo::Exposure() const
{
    return static_cast<viewAdmSymExpo*>(View());
}

CGridCtrl* frmAdmSymExpo::PrintableGrid() const
{
    return &Exposure()->MainGrid();
}
