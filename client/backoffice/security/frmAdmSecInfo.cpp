/*
 * Puts the security master's view in a titled frame and hands out that view and its grid.
 */
#include "client/backoffice/security/frmAdmSecInfo.h"

#include "client/backoffice/security/viewAdmSecInfo.h"

frmAdmSecInfo::frmAdmSecInfo(const ScreenDef& def, QMdiArea* mdi) : ScreenFrame(def, mdi, new viewAdmSecInfo)
{
    SetFrameTitle(QStringLiteral("Symbol Information"), false);
}

viewAdmSecInfo* frmAdmSecInfo::SecInfoView() const
{
    // The constructor gave ScreenFrame a viewAdmSecInfo, so the cast holds.
    return static_cast<viewAdmSecInfo*>(View());
}

CGridCtrl* frmAdmSecInfo::PrintableGrid() const
{
    return &SecInfoView()->Grid();
}
