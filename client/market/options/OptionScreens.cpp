/*
 * Registers the frmOptions window under the name "frmOptions".
 */
#include "client/market/options/OptionScreens.h"

#include "client/market/options/frmOptions.h"
#include "client/shell/ScreenRegistry.h"

void RegisterOptionScreens()
{
    RegisterScreen<frmOptions>("frmOptions");
}
