#pragma once

// Registers the option chain window.
void RegisterOptionScreens();
