#pragma once

#include <string>

// Full path of the running program, or empty when the system cannot tell; still the
// program file's path after that file was replaced while the program runs.
std::string ExecutablePath();
// The program file named by the system's link to the running program's file.
std::string ProgramFileOfLink(std::string link);

// The program directory, ending with '/': the directory of the settings file, the
// logs, layouts and exports. The environment variable VARENTA_HOME overrides the
// executable's directory (tests and read-only installs).
std::string ProgramDirectory();
