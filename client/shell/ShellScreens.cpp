#include "client/shell/ShellScreens.h"

#include "client/shell/ScreenRegistry.h"
#include "client/shell/frmMessage.h"

void RegisterShellScreens()
{
    RegisterScreen<frmMessage>("frmMessage");
}
