// The older update check's description "UpdateInfo.ini" as a server might send it:
// every value is one line at most and no longer than the reader's buffer, a version
// never counts as newer than the same numbers written the program's way, and the
// older check and the update manager agree on "newer" for every running version.
#include "client/update/UpdateIniFile.h"
#include "client/update/UpdateVersion.h"
#include "client/update/dlgCheckUpdates.h"
#include "fuzz/FuzzChecks.h"

#include <algorithm>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const UpdateIniFile ini(std::string(reinterpret_cast<const char*>(data), size));
    const std::pair<const char*, const char*> keys[] = {{"General", "CompanyName"},
                                                         {"General", "ApplicationVersion"},
                                                         {"General", "ApplicationName"},
                                                         {"Chart", "ChartName"}};
    for (const auto& [section, key] : keys) {
        const std::string value = ini.Value(section, key);
        Check(value.size() <= UpdateIniFile::kMaxValue && value.find('\n') == std::string::npos);
    }
    const std::string version = ini.Value("General", "ApplicationVersion");
    if (version.find(',') == std::string::npos) {
        std::string running = version;
        std::replace(running.begin(), running.end(), '.', ',');
        Check(!dlgCheckUpdates::IsNewer(running, version));
    }
    for (const char* running : {"3, 12, 6, 6", "3, 12, 6, 6, 1", "0, 0, 0, 0", "4, 0, 0, 0"}) {
        Check(dlgCheckUpdates::IsNewer(running, version)
              == (CompareVersions(version, RunningVersionText(running)) == 1));
    }
    const std::string name = dlgCheckUpdates::ProgramName(ini.Value("General", "ApplicationName"));
    Check(name.find(".exe") != std::string::npos);
    return 0;
}
