#include "client/Screens.h"

void RegisterScreens()
{
    // Each area folder's registration function is called from here.
}
