#pragma once

class ClientConfig;

// File name of the quote-analysis plug-in in the program directory.
inline constexpr const char* kAnalyserPluginFile = "Tallyscope.so";

// Loads the quote-analysis plug-in whenever its file is present: the library
// "Tallyscope.so" of the program directory, by its absolute path (never searched for
// elsewhere), bound by its six entries (ZUDurPlugin); a library without an entry the
// client calls is refused. Sets ClientConfig::analyserModule to its feeds, puts its
// filter in front of every event of the application and returns 1 when loaded;
// otherwise (no file, not loadable, refused) leaves it null and returns 0.
// A missing plug-in is normal and only logged.
int LoadAnalyserPlugin(ClientConfig& config);
// Clears ClientConfig::analyserModule and unloads the library (exit, tests).
void UnloadAnalyserPlugin(ClientConfig& config);
bool IsAnalyserPluginLoaded();
