#pragma once

#include "tests/support/TempProgramDir.h"

#include <map>
#include <string>

// An update of five files staged in a program directory: one added, one removed and
// three replaced (the last the settings file, which an update may bring whole), eight
// changes of files, the manifest's removal and the journal's in all. Old() and New()
// are the program files (see ProgramFiles) before and after.
struct UpdateScenario
{
    static constexpr int kSteps = 10;
    static constexpr const char* kClient = "Client";

    // Writes the old version, the staged files and the manifest; `oldClient` and
    // `newClient` are the client program's bytes.
    static void Stage(const TempProgramDir& dir, const std::string& oldClient = "old client",
                      const std::string& newClient = "new client");
    static std::map<std::string, std::string> Old(const std::string& oldClient = "old client");
    static std::map<std::string, std::string> New(const std::string& newClient = "new client");
    static std::string Sha256(const std::string& bytes);
};
