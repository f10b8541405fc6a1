#include "client/trading/TradingScreens.h"

#include "client/shell/DialogRegistry.h"
#include "client/trading/OrderConfigCommands.h"

void RegisterTradingScreens()
{
    RegisterDialogCommand(32820, OnDefaultOrder);
    RegisterDialogCommand(32831, OnOrderHandle);
}
