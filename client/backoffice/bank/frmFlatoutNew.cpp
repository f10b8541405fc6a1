/*
 * Hosts the flat-out check box view in a screen frame and runs its initial update during
 * construction.
 */
#include "client/backoffice/bank/frmFlatoutNew.h"

#include "client/backoffice/bank/viewFlatout.h"

frmFlatoutNew::frmFlatoutNew(const ScreenDef& def, QMdiArea* mdi) : ScreenFrame(def, mdi, new viewFlatout)
{
    Flatout()->OnInitialUpdate();
}

viewFlatout* frmFlatoutNew::Flatout() const
{
    return static_cast<viewFlatout*>(View());
}
