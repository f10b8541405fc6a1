#pragma once

#include <string>

// Makes the settings file of the program directory readable and writable by its
// owner alone (it is about to hold a remembered password). Saves keep the mode.
// False, with a log line, when the mode could not be changed.
bool RestrictSettingsFileToOwner();

// Writes the key's value as DBHelper::SetValue does, adding the key to the section
// first when the settings file lacks it (the per-window keys "id<N>" of the default
// orders).
void SetOrAddSetting(const std::string& section, const std::string& key, const std::string& value);
