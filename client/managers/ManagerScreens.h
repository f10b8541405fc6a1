#pragma once

// Registers the manager screens (the account manager, ...) with the screen registry.
void RegisterManagerScreens();
