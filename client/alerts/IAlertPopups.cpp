/*
 * Holds the one popup service that fired alerts go to, starting with a logger so that a fire
 * before any window is installed still leaves a trace.
 */
#include "client/alerts/IAlertPopups.h"

#include "core/ActionLog.h"

namespace {

class LoggedAlertPopups final : public IAlertPopups
{
public:
    void ShowAlertPopup(const AlertPopupInfo& alert) override
    {
        GetActionLog().Write(1, "Alert %d \"%s\" on %s fired: %s", alert.id, alert.name.c_str(), alert.symbol.c_str(),
                             alert.conditions.c_str());
    }
};

LoggedAlertPopups g_logged;
IAlertPopups* g_popups = &g_logged;

} // namespace

IAlertPopups& AlertPopups()
{
    return *g_popups;
}

void SetAlertPopups(IAlertPopups* popups)
{
    // Never null, so AlertPopups can always dereference it.
    g_popups = popups ? popups : &g_logged;
}
