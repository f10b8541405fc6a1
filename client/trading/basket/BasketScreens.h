#pragma once

// Registers the basket orders and short-hand screens.
void RegisterBasketScreens();
