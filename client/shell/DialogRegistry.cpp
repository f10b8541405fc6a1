#include "client/shell/DialogRegistry.h"

#include <QDialog>

#include <map>

namespace {

std::map<int, DialogCommand>& Registry()
{
    static std::map<int, DialogCommand> registry;
    return registry;
}

ModalRunner& Runner()
{
    static ModalRunner runner;
    return runner;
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

ModalRunner SetModalRunner(ModalRunner runner)
{
    ModalRunner previous = std::move(Runner());
    Runner() = std::move(runner);
    return previous;
}

int RunModal(QDialog& dialog)
{
    // A copy: the dialog may set another runner while it runs.
    const ModalRunner runner = Runner();
    return runner ? runner(dialog) : dialog.exec();
}
