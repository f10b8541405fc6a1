#include "client/backoffice/positions/frmPosition.h"

#include "client/backoffice/positions/viewPosition.h"
#include "client/managers/risk/RiskAccountScreens.h"
#include "records/itemAccount.h"

#include <QCloseEvent>

frmPosition::frmPosition(const ScreenDef& def, QMdiArea* mdi)
    : TraderManagerFrame(def, mdi, [] { return new viewPosition; }, Tail::Own)
{
    GetRiskAccountScreens().searchPositions = [this](const std::string& name) {
        if (const itemAccount* account = FindAccountByName(name))
            Positions()->ShowAccountPositions(*account);
    };
}

frmPosition::~frmPosition()
{
    GetRiskAccountScreens().searchPositions = nullptr;
}

viewPosition* frmPosition::Positions() const
{
    return static_cast<viewPosition*>(ManagerView());
}

void frmPosition::closeEvent(QCloseEvent* event)
{
    TraderManagerFrame::closeEvent(event);
    if (!event->isAccepted())
        return;
    // The window is deleted later: its rows stop taking position changes now, and its
    // quotes go back at once.
    GetRiskAccountScreens().searchPositions = nullptr;
    Positions()->SetReceiving(false);
    Positions()->ReleaseQuotes();
}
