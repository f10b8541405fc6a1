/*
 * Narrows the access mode of the settings file and writes settings whose key may not exist yet.
 */
#include "client/shell/SettingsFileAccess.h"

#include "core/ActionLog.h"
#include "core/DBHelper.h"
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

void SetOrAddSetting(const std::string& section, const std::string& key, const std::string& value)
{
    DBHelper& db = DBHelper::GetInstance();
    pugi::xml_node node = db.FindSection(section);
    // The key is added only when its section exists and lacks it; without the section, SetValue is
    // called with nothing prepared.
    if (node && !node.child(key.c_str()))
        node.append_child(key.c_str());
    db.SetValue(section, key, value);
}
