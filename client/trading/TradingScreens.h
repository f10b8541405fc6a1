#pragma once

// Registers the frames of the trading screens and connects the market model's
// notifiers to the open trading windows.
void RegisterTradingScreens();
