#include "core/Config.h"

#include "core/CModuleVersion.h"
#include "core/IUserNotify.h"
#include "core/StoredTextNumber.h"
#include "core/ProgramDir.h"

#include <filesystem>

uint16_t Config::VersionNumber(const std::string& versionText)
{
    const int first = StoredTextInt(versionText).value_or(0);
    const size_t comma = versionText.find(',');
    const int second = comma == std::string::npos ? 0 : StoredTextInt(versionText.substr(comma + 1)).value_or(0);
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
    if (path.empty())
        ShowMessage("Get the modifile name error!");
    executableName = std::filesystem::path(path).filename().string();
    programDirectory = ProgramDirectory();
    return 0;
}
