#pragma once

#include "client/trading/window/BookSettings.h"

// Where the level-2 panes' defaults live: the configuration object holds the values
// read at start-up (and those stored since), the settings file holds them across runs.

// What a new pane starts with: the configuration object's values and the monitor lists
// of the settings file (each list at most 50 characters). A tier or monitor colour group
// stored as all zeros takes the built-in colours.
BookSettings Lv2Defaults();
// The stored defaults as the settings file holds them now ("Load Default").
BookSettings Lv2StoredDefaults();
// "Set As Default": every value that differs from the configuration object's is stored
// there and written to the settings file; the ignore list, the font and the monitor
// lists are always written.
void StoreLv2Defaults(const BookSettings& settings);
// The stock book is filled only for editions above 1 (VERSION/ID).
bool Lv2StockBookEnabled();

inline constexpr size_t kLv2ListLimit = 50;
