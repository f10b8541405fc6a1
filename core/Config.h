#pragma once

#include <cstdint>
#include <string>

// Where the program runs from and which version it is: the base of the
// configuration object. The program directory is the base of every file the program
// reads or writes beside itself (settings, Log/, layouts, exports).
class Config
{
public:
    Config() = default;
    virtual ~Config() = default;

    // Fills the members from the running program and its version block. Returns 0.
    int GetModuleInfo();

    // (first number of the version text & 0xFF) << 8 | (second number & 0xFF).
    static uint16_t VersionNumber(const std::string& versionText);
    // The version text as people read it: "4, 0, 0, 0" gives "4.0.0.0".
    static std::string DottedVersion(const std::string& versionText);

    uint16_t versionNumber = 0;
    // The product version as the version block writes it: "4, 0, 0, 0".
    std::string versionText;
    std::string specialBuild;
    // The program's file name without its directory.
    std::string executableName;
    // Full directory, ending with '/'.
    std::string programDirectory;
};
