/*
 * Finds out which version the running program is and where it lies, and fills the configuration's
 * base members from that. The version is kept as text and also packed into 16 bits.
 */
#include "core/Config.h"

#include "core/CModuleVersion.h"
#include "core/IUserNotify.h"
#include "core/SettingNumber.h"
#include "core/ProgramDir.h"

#include <filesystem>

uint16_t Config::VersionNumber(const std::string& versionText)
{
    // Each number of "1, 60, 3, 0" read whole; one that does not read counts as 0.
    const size_t comma = versionText.find(',');
    const int first = StoredWhole(std::string_view(versionText).substr(0, comma)).value_or(0);
    const size_t end = comma == std::string::npos ? comma : versionText.find(',', comma + 1);
    const int second =
        comma == std::string::npos ? 0 : StoredWhole(std::string_view(versionText).substr(comma + 1, end - comma - 1)).value_or(0);
    // The numbers 1 and 60 give 0x013C; one above 255 keeps only its low byte, so 256 counts as 0.
    return static_cast<uint16_t>((first & 0xFF) << 8 | (second & 0xFF));
}

std::string Config::DottedVersion(const std::string& versionText)
{
    std::string dotted;
    for (const char c : versionText) {
        if (c == ',')
            dotted.push_back('.');
        else if (c != ' ')
            dotted.push_back(c);
    }
    return dotted;
}

int Config::GetModuleInfo()
{
    CModuleVersion version;
    version.Load();
    specialBuild = version.GetValue("SpecialBuild");
    versionText = version.GetValue("PRODUCTVERSION");
    versionNumber = VersionNumber(versionText);

    const std::string path = ExecutablePath();
    // An empty path is reported but does not stop the call: the file name then becomes empty and 0
    // is still returned.
    if (path.empty())
        ShowMessage("Get the modifile name error!");
    executableName = std::filesystem::path(path).filename().string();
    programDirectory = ProgramDirectory();
    return 0;
}
