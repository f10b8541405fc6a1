#pragma once

#include <string>

// Full path of the running program, or empty when the system cannot tell.
std::string ExecutablePath();

// The program directory, ending with '/': the directory of the settings file, the
// logs, layouts and exports. The environment variable VARENTA_HOME overrides the
// executable's directory (tests and read-only installs).
std::string ProgramDirectory();
