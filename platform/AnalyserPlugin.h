#pragma once

class ClientConfig;

// File name of the quote-analysis plug-in in the program directory.
inline constexpr const char* kAnalyserPluginFile = "Tallyscope.so";

// Loads the quote-analysis plug-in when the setting Analyser/Enable is 1: the library
// "Tallyscope.so" of the program directory, by its absolute path (never searched for
// elsewhere). Its feed entries QAAddL1, QAAddQuote and QAAddTrade are resolved by name;
// a missing one stays null. Sets ClientConfig::analyserModule and returns 1 when the
// library is loaded; otherwise (disabled, no file, not loadable) leaves it null and
// returns 0. A missing plug-in is normal and only logged.
int LoadAnalyserPlugin(ClientConfig& config);
// Clears ClientConfig::analyserModule and unloads the library (exit, tests).
void UnloadAnalyserPlugin(ClientConfig& config);
