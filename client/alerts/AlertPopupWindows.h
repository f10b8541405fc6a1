#pragma once

#include "client/alerts/IAlertPopups.h"

#include <QPointer>

#include <vector>

class dlgAlertPopup;

// The popups of the fired alerts: every fire opens a popup of its own, a step down and
// to the right of the newest one still open (back at the top left of the screen when
// it would leave it), so that no popup hides another.
class AlertPopupWindows final : public IAlertPopups
{
public:
    static constexpr int kStep = 28;

    void ShowAlertPopup(const AlertPopupInfo& alert) override;

    // The newest open popup of the alert, or null.
    dlgAlertPopup* Find(int32_t id) const;
    int OpenCount() const;

private:
    std::vector<QPointer<dlgAlertPopup>> m_open; // oldest first
};

// The process's popups; `InstallAlertPopupWindows` makes them the service in force.
AlertPopupWindows& TheAlertPopupWindows();
void InstallAlertPopupWindows();
