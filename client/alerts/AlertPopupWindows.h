#pragma once

#include "client/alerts/IAlertPopups.h"

#include <QPointer>

#include <map>

class dlgAlertPopup;

// The popups of the fired alerts, one per alert: a fire of an alert whose popup is
// still open fills that popup again and brings it forward.
class AlertPopupWindows final : public IAlertPopups
{
public:
    void ShowAlertPopup(const AlertPopupInfo& alert) override;

    // The open popup of the alert, or null.
    dlgAlertPopup* Find(int32_t id) const;
    int OpenCount() const;

private:
    std::map<int32_t, QPointer<dlgAlertPopup>> m_open;
};

// The process's popups; `InstallAlertPopupWindows` makes them the service in force.
AlertPopupWindows& TheAlertPopupWindows();
void InstallAlertPopupWindows();
