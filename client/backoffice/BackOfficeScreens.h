#pragma once

// Registers the back-office screens and dialogs (the order manager, ...) with the
// screen and dialog registries.
void RegisterBackOfficeScreens();
