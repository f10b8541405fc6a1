#pragma once

// Registers the frames of the market screens (top list, option strategy, news, time
// and sales, market watch).
void RegisterMarketScreens();

// Whether the view `viewName` of the window `window` was registered; when it was not,
// says so in the action log and on stderr, and the window opens without it.
bool MarketViewRegistered(bool registered, const char* window, const char* viewName);
