#include "client/backoffice/BackOfficeScreens.h"

#include "client/shell/ScreenRegistry.h"

void RegisterBackOfficeScreens() {}
