#include "client/shell/DialogRegistry.h"

#include <map>

namespace {

std::map<int, DialogCommand>& Registry()
{
    static std::map<int, DialogCommand> registry;
    return registry;
}

} // namespace

DialogCommand RegisterDialogCommand(int commandId, DialogCommand run)
{
    DialogCommand previous = std::move(Registry()[commandId]);
    if (run)
        Registry()[commandId] = std::move(run);
    else
        Registry().erase(commandId);
    return previous;
}

bool RunDialogCommand(int commandId, QWidget* parent)
{
    const auto found = Registry().find(commandId);
    if (found == Registry().end() || !found->second)
        return false;
    // A copy: the dialog may register again while it runs.
    const DialogCommand run = found->second;
    run(parent);
    return true;
}
