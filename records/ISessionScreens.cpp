/*
 * Keeps the screens object in force and two shared notifiers, with a do-nothing object standing in
 * until a real one is set.
 */
#include "records/ISessionScreens.h"

namespace {

class NullSessionScreens final : public ISessionScreens
{
public:
    void SessionDataResetting() override {}
    void ReloadDisplaySettings() override {}
    void RedrawTradeManager() override {}
    void RefreshRiskControl() override {}
    void ClearSymbolExposure() override {}
    void CloseLeverageAlerts() override {}
    // 0 means that no password change was sent.
    int ChangePassword() override { return 0; }
    void AddMessage(const itemMail*) override {}
    void OpenScreenLayout(QIODevice&) override {}
    void ScreenDownloadProgress(int) override {}
};

NullSessionScreens g_nullScreens;
// Never null, so callers of SessionScreens need no check. The pointer does not own its target.
ISessionScreens* g_screens = &g_nullScreens;

} // namespace

ISessionScreens& SessionScreens()
{
    return *g_screens;
}

Notifier<>& ConnectionsRemade()
{
    static Notifier<> notifier;
    return notifier;
}

Notifier<>& DownloadCompleted()
{
    static Notifier<> notifier;
    return notifier;
}

void SetSessionScreens(ISessionScreens* screens)
{
    g_screens = screens ? screens : &g_nullScreens;
}
