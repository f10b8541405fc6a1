#include "client/update/PendingSettings.h"

#include "client/update/SettingsUndo.h"
#include "client/update/StagedUpdate.h"
#include "client/update/UpdateBackup.h"
#include "client/update/UpdateFileNames.h"
#include "client/update/UpdateManifest.h"
#include "core/ActionLog.h"
#include "core/DBHelper.h"
#include "core/SettingNumber.h"
#include "core/XmlFile.h"

#include <filesystem>
#include <sstream>
#include <system_error>

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pending_settings {

namespace {

constexpr const char* kRoot = "SettingsPatches";

std::string Text(const pugi::xml_document& document)
{
    std::ostringstream text;
    document.save(text, "    ");
    return text.str();
}

pugi::xml_node StartDocument(pugi::xml_document& document, const std::string& version)
{
    pugi::xml_node root = document.append_child(kRoot);
    root.append_attribute("version") = version.c_str();
    return root;
}

// One configuration patch of a manifest, on the settings in memory.
void ApplyConfigNode(DBHelper& db, const pugi::xml_node& node)
{
    const std::string action = node.attribute("action").value();
    const int level = StoredWhole(node.attribute("level").value()).value_or(0);
    if (action == "add" && level == 1) {
        if (node.first_child())
            db.MergeSection(node.first_child(), {});
    } else if (action == "add" && level == 2) {
        const std::string parent = node.attribute("parent").value();
        for (const pugi::xml_node key : node.children())
            db.MergeKey(key, parent, {});
    } else if (action == "remove" && level == 1) {
        pugi::xml_node section = db.FindSection(node.attribute("name").value());
        while (section && section.first_child())
            section.remove_child(section.first_child());
    } else if (action == "remove" && level == 2) {
        pugi::xml_node section = db.FindSection(node.attribute("parent").value());
        while (section && section.remove_child(node.attribute("name").value())) {
        }
    }
}

// The updater's lock, held for the reading and writing of the settings and the backup.
class UpdaterLockHeld
{
public:
    explicit UpdaterLockHeld(const std::string& programDirectory)
    {
        std::string problem;
        m_fd = OpenUpdaterLock(programDirectory, true, &problem);
        // A lock file that cannot be used stops no updater either: the changes go in.
        m_held = m_fd < 0 || ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
    }
    ~UpdaterLockHeld()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    UpdaterLockHeld(const UpdaterLockHeld&) = delete;
    UpdaterLockHeld& operator=(const UpdaterLockHeld&) = delete;
    bool Held() const { return m_held; }

private:
    int m_fd = -1;
    bool m_held = false;
};

// Applies an install's patches and records what they change for a roll back; false
// when the settings were not saved.
bool ApplyInstall(const pugi::xml_node& patches, const std::string& programDirectory, std::string& notice)
{
    DBHelper& db = DBHelper::GetInstance();
    pugi::xml_document before;
    before.reset(db.Document());
    for (const pugi::xml_node node : patches.children("Node"))
        ApplyConfigNode(db, node);
    UpdateBackup backup(programDirectory);
    if (backup.Exists()) {
        // Recorded before the save: a start cut short after it records nothing new.
        pugi::xml_document undo;
        backup.ReadSettingsUndo(undo);
        settings_undo::Record(before.document_element(), db.Document().document_element(), undo.document_element());
        if (!backup.WriteSettingsUndo(undo))
            notice = "The settings changes of the update could not be kept for a roll back: " + backup.Problem()
                     + ". Roll Back Updates will leave them in place.";
    }
    return db.Save();
}

// Reverses what the updates changed and drops the backup once the kept version is in
// place; false when the settings were not saved.
bool ApplyRollBack(const pugi::xml_node& patches, const std::string& programDirectory)
{
    DBHelper& db = DBHelper::GetInstance();
    const std::vector<std::string> kept =
        settings_undo::Reverse(patches.child("SettingsUndo"), db.Document().document_element());
    if (!db.Save())
        return false;
    for (const std::string& key : kept)
        GetActionLog().Write(1, "Roll back: %s keeps the value saved after the update..", key.c_str());
    UpdateBackup backup(programDirectory);
    backup.RemoveSettingsUndo();
    if (backup.HoldsThePresentVersion())
        backup.Drop();
    return true;
}

} // namespace

std::string InstallText(const std::string& version, const std::vector<pugi::xml_node>& nodes)
{
    pugi::xml_document document;
    pugi::xml_node root = StartDocument(document, version);
    for (const pugi::xml_node node : nodes)
        root.append_copy(node);
    return Text(document);
}

std::string RollBackText(const std::string& version, const pugi::xml_node& undo)
{
    pugi::xml_document document;
    pugi::xml_node root = StartDocument(document, version);
    root.append_attribute("rollBack") = "1";
    if (undo)
        root.append_copy(undo);
    else
        root.append_child("SettingsUndo");
    return Text(document);
}

std::string Apply(const std::string& programDirectory)
{
    const std::string path = programDirectory + update_files::kSettingsPatches;
    struct stat info{};
    if (::lstat(path.c_str(), &info) != 0)
        return {};
    const UpdaterLockHeld lock(programDirectory);
    if (!lock.Held())
        return {};
    pugi::xml_document patches;
    const XmlLoadResult loaded = LoadXmlFile(patches, path, UpdateManifest::kLimits);
    const pugi::xml_node root = patches.child(kRoot);
    if (!loaded.Ok() || !root) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored); // a link goes itself, never what it names
        return "The settings changes in " + path + " cannot be read ("
               + (loaded.Ok() ? std::string("no ") + kRoot + " element" : loaded.description)
               + "): they are not applied, and the file is removed.";
    }
    // A settings file that cannot be read is told by the start; the changes wait for it.
    if (DBHelper::GetInstance().Open(programDirectory) != 1)
        return {};
    const std::string version = root.attribute("version").value();
    const bool rollBack = std::string_view(root.attribute("rollBack").value()) == "1";
    std::string notice;
    if (!(rollBack ? ApplyRollBack(root, programDirectory) : ApplyInstall(root, programDirectory, notice)))
        return notice;
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    GetActionLog().Write(1, "%s of version %s applied to QelConfig.xml..",
                         rollBack ? "Settings of the roll back" : "Settings patches", version.c_str());
    return notice;
}

} // namespace pending_settings
