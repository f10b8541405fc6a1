#include "client/backoffice/positions/frmPosition.h"

#include "client/backoffice/positions/viewPosition.h"
#include "client/managers/risk/RiskAccountScreens.h"
#include "records/itemAccount.h"

#include <QCloseEvent>

namespace positionframe {
namespace {

// The screen the risk manager's "Modify Position" shows positions in.
frmPosition* g_open = nullptr;

} // namespace
} // namespace positionframe

frmPosition::frmPosition(const ScreenDef& def, QMdiArea* mdi)
    : TraderManagerFrame(def, mdi, [] { return new viewPosition; }, Tail::Own)
{
    positionframe::g_open = this;
    GetRiskAccountScreens().searchPositions = [this](const std::string& name) {
        if (const itemAccount* account = FindAccountByName(name))
            Positions()->ShowAccountPositions(*account);
    };
}

frmPosition::~frmPosition()
{
    Forget();
}

void frmPosition::Forget()
{
    // Only its own hook: a screen opened meanwhile (a layout reopened over this one)
    // keeps its own.
    if (positionframe::g_open != this)
        return;
    positionframe::g_open = nullptr;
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
    Forget();
    Positions()->SetReceiving(false);
    Positions()->ReleaseQuotes();
}
