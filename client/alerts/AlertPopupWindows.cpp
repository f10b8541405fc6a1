/*
 * Places and tracks the windows of fired alerts. Each ShowAlertPopup first drops the closed popups
 * from m_open, then positions the new one from the last entry.
 */
#include "client/alerts/AlertPopupWindows.h"

#include "client/alerts/dlgAlertPopup.h"
#include "client/shell/CClientApp.h"
#include "client/shell/CMainFrame.h"

#include <QScreen>

void AlertPopupWindows::ShowAlertPopup(const AlertPopupInfo& alert)
{
    // A QPointer turns null when its popup is deleted; without this step, back() below could be
    // null.
    std::erase_if(m_open, [](const QPointer<dlgAlertPopup>& popup) { return popup.isNull(); });
    auto* popup = new dlgAlertPopup(alert, theApp.MainFrame());
    if (!m_open.empty()) {
        const dlgAlertPopup* newest = m_open.back();
        QPoint at = newest->pos() + QPoint(kStep, kStep);
        if (const QScreen* screen = newest->screen()) {
            const QRect room = screen->availableGeometry();
            // The new popup is taken to be as large as the newest: from (100, 100) it goes to
            // (128, 128) if that rectangle lies wholly on the screen.
            if (!room.contains(QRect(at, newest->frameGeometry().size())))
                at = room.topLeft() + QPoint(kStep, kStep);
        }
        popup->move(at);
    }
    m_open.push_back(popup);
    popup->show();
    popup->raise();
    popup->activateWindow();
}

dlgAlertPopup* AlertPopupWindows::Find(int32_t id) const
{
    for (auto it = m_open.rbegin(); it != m_open.rend(); ++it)
        if (*it && (*it)->AlertId() == id)
            return it->data();
    return nullptr;
}

int AlertPopupWindows::OpenCount() const
{
    int count = 0;
    for (const QPointer<dlgAlertPopup>& popup : m_open)
        count += popup ? 1 : 0;
    return count;
}

AlertPopupWindows& TheAlertPopupWindows()
{
    static AlertPopupWindows windows;
    return windows;
}

void InstallAlertPopupWindows()
{
    SetAlertPopups(&TheAlertPopupWindows());
}
