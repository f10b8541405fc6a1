#pragma once

// Registers the order-entry screens and the Config menu's order dialogs with the shell,
// and connects the market model's notifiers to the open trading windows.
void RegisterTradingScreens();
