#include "client/alerts/AlertPopupWindows.h"

#include "client/alerts/dlgAlertPopup.h"
#include "client/shell/CClientApp.h"
#include "client/shell/CMainFrame.h"

#include <map>

void AlertPopupWindows::ShowAlertPopup(const AlertPopupInfo& alert)
{
    std::erase_if(m_open, [](const auto& entry) { return entry.second.isNull(); });
    dlgAlertPopup* popup = Find(alert.id);
    if (popup) {
        popup->Fill(alert);
    } else {
        popup = new dlgAlertPopup(alert, theApp.MainFrame());
        m_open[alert.id] = popup;
    }
    popup->show();
    popup->raise();
    popup->activateWindow();
}

dlgAlertPopup* AlertPopupWindows::Find(int32_t id) const
{
    const auto it = m_open.find(id);
    return it == m_open.end() ? nullptr : it->second.data();
}

int AlertPopupWindows::OpenCount() const
{
    int count = 0;
    for (const auto& [id, popup] : m_open)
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
