#pragma once

// Registers the order-entry screens and the Config menu's order dialogs with the shell.
void RegisterTradingScreens();
