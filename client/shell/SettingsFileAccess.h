#pragma once

// Makes the settings file of the program directory readable and writable by its
// owner alone (it is about to hold a remembered password). Saves keep the mode.
// False, with a log line, when the mode could not be changed.
bool RestrictSettingsFileToOwner();
