#pragma once

// The window-count limits of the edition (section VersionConfig of the settings).
extern int MarketWatchSectionCount; // 5; at most 10
extern int MarketWatchRowLimit;     // 40; the setting plus 1, at most 101
extern int ChartWindowLimit;        // 10; at most 30
extern int TradingWindowLimit;      // 5; at most 30
extern int ChartWindowsAllowed;     // 0 until the first logon finishes
// Option-chain windows: one per slot of the option windows' slot table.
inline constexpr int kOptionWindowLimit = 5;

// The MIME type that carries a dragged symbol between screens.
inline constexpr const char* SymbolDragFormat = "application/x-varenta-briskforddrag";

// The clamp of one limit: a 0 setting keeps `current`; values above `max` become
// `max`. Signed: a negative setting stays negative.
int ClampLimit(int setting, int current, int max);

// VersionConfig/MarketWatch, MarketWatchMaxRow and Chart.
void ReadWindowLimits();
// VersionConfig/TradingWindow.
void ReadTradingWindowLimit();
// Back to the built-in defaults (tests, a second start-up).
void ResetWindowLimits();
