/*
 * Hooks the alert area into the shell by registering factories, callbacks and commands; the engine
 * and the windows are made later, when these are called.
 */
#include "client/alerts/AlertScreens.h"

#include "client/alerts/AlertManager.h"
#include "client/alerts/AlertPopupWindows.h"
#include "client/alerts/dlgBPAlert.h"
#include "client/alerts/dlgBPAlertConfig.h"
#include "client/alerts/frmAlertConfig.h"
#include "client/shell/CClientApp.h"
#include "client/shell/DialogRegistry.h"
#include "client/shell/ScreenRegistry.h"

namespace {

constexpr int kLeverageAlertConfig = 33318;

} // namespace

void RegisterAlertScreens()
{
    SetAlertEngineFactory([] { return std::make_unique<AlertManager>(); });
    theApp.closeLeverageAlerts = [] { CloseAllBPAlerts(); };
    RegisterDialogCommand(kLeverageAlertConfig, [](QWidget* parent) {
        dlgBPAlertConfig dialog(parent);
        dialog.exec();
    });
    RegisterScreen<frmAlertConfig>("frmAlertConfig");
    // From here on a fire opens a window instead of only writing to the log.
    InstallAlertPopupWindows();
}
