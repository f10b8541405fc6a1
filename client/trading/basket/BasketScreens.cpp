/*
 * Ties the basket's two screen classes to the string names they carry in the shell's registry.
 */
#include "client/trading/basket/BasketScreens.h"

#include "client/shell/ScreenRegistry.h"
#include "client/trading/basket/frmBasketOrder.h"
#include "client/trading/shorthand/frmShortHand.h"

void RegisterBasketScreens()
{
    RegisterScreen<frmBasketOrder>("frmBasketOrder");
    RegisterScreen<frmShortHand>("frmShortHand");
}
