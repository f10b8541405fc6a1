/*
 * Builds the configuration dialog from a request, runs it, and copies the look and the name back
 * only when it was accepted, so a cancelled run leaves both as they were.
 */
#include "client/market/minder/MinderConfig.h"

#include "client/market/minder/dlgMKTMinderCfg.h"
#include "client/market/minder/viewMKTMinder.h"

bool RunMinderConfig(MinderConfigRequest& request, const std::function<int(dlgMKTMinderCfg&)>& run)
{
    dlgMKTMinderCfg dialog(*request.columns, request.look, request.parent);
    dialog.SetName(request.name);
    dialog.SetWindowNumber(request.list);
    const int result = run ? run(dialog) : dialog.exec();
    if (result != QDialog::Accepted)
        return false;
    request.look = dialog.Result();
    request.name = dialog.GetName();
    return true;
}
