/*
 * Hands the shell a callback for 33312; the editor is built only when it runs.
 */
#include "client/trading/dialogs/OrderDialogs.h"

#include "client/shell/DialogRegistry.h"
#include "client/trading/dialogs/dlgEssListEditor.h"

void RegisterOrderDialogs()
{
    RegisterDialogCommand(33312, [](QWidget* parent) { RunEssListEditor(parent); });
}
