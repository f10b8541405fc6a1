/*
 * Ties two frame class names to their frame types in the registry.
 */
#include "client/shell/ShellScreens.h"

#include "client/shell/ScreenRegistry.h"
#include "client/shell/frmMessage.h"
#include "client/shell/frmZUDur.h"

void RegisterShellScreens()
{
    RegisterScreen<frmMessage>("frmMessage");
    RegisterScreen<frmZUDur>("frmZUDur");
}
