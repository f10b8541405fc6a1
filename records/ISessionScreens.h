#pragma once

#include "records/Notifier.h"

class QIODevice;
struct itemMail;

// What the logon bookkeeping tells the open screens. The shell sets its
// implementation at start-up; the null one has no screens and no dialogs.
class ISessionScreens
{
public:
    virtual ~ISessionScreens() = default;
    // Every record of the session is about to be freed: windows drop the pointers and
    // rows they hold and refill when the new download arrives.
    virtual void SessionDataResetting() = 0;
    // The main window re-reads its display settings and refreshes menus and status bar.
    virtual void ReloadDisplaySettings() = 0;
    // The trade manager, when open, redraws its active grid.
    virtual void RedrawTradeManager() = 0;
    // The risk control manager, when open, refreshes its grids.
    virtual void RefreshRiskControl() = 0;
    // The symbol-exposure aggregates are deleted.
    virtual void ClearSymbolExposure() = 0;
    // Every open leverage alert window is closed.
    virtual void CloseLeverageAlerts() = 0;
    // The change-password dialog, modal; 1 when the change was sent (OK). The shell
    // tells the user of success once the server confirms it.
    virtual int ChangePassword() = 0;
    // The message window, when open, lists a mail just received, or for null rebuilds
    // its list from the mail list.
    virtual void AddMessage(const itemMail* mail) = 0;
    // A screen layout stored on the server arrived: every open screen closes and the
    // layout is loaded from the file (open, at its start).
    virtual void OpenScreenLayout(QIODevice& file) = 0;
    // The screen-layout dialog, when open, shows the download's progress.
    virtual void ScreenDownloadProgress(int percent) = 0;
};

ISessionScreens& SessionScreens();
// Told when both connections are made again and the session's records were freed,
// before the new download: screens that sum what arrives start from nothing.
Notifier<>& ConnectionsRemade();
// Told once the order server reported the session's initial download complete: the
// records are all there, and boxes emptied by the reset fill again from them.
Notifier<>& DownloadCompleted();
// Makes `screens` the one in force (the caller keeps ownership); null restores the null one.
void SetSessionScreens(ISessionScreens* screens);
