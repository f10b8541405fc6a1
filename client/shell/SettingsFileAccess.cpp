#include "client/shell/SettingsFileAccess.h"

#include "core/ActionLog.h"
#include "core/ProgramDir.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

bool RestrictSettingsFileToOwner()
{
    const std::string path = ProgramDirectory() + "QelConfig.xml";
    if (::chmod(path.c_str(), S_IRUSR | S_IWUSR) == 0)
        return true;
    GetActionLog().Write(0, "QelConfig.xml: owner-only access could not be set (%s)", std::strerror(errno));
    return false;
}
