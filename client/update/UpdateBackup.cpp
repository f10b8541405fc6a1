/*
 * Keeps copies of the files an update is about to change in a backup folder, and works out from
 * them what a roll back has to do. Keep replaces the earlier backup, copies the files and writes
 * the contents list last; the methods that judge or use the backup read that list through
 * ReadContents and take a backup that is not whole for none. RollBackEntries turns the list into
 * patches and removals, and StageKept lays a kept copy out as a staged file. The record of
 * settings changes lies in the same folder, so it goes with the backup. Names are joined to the
 * program directory as they are, so that path must end in a slash.
 */
#include "client/update/UpdateBackup.h"

#include "client/update/SettingsUndo.h"
#include "client/update/StagedUpdate.h"
#include "client/update/UpdateFileNames.h"
#include "core/ActionLog.h"
#include "core/FileReplace.h"
#include "core/FolderLinks.h"
#include "core/RegularFile.h"
#include "core/XmlFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace {

constexpr const char* kKeptLine = "kept ";
// Far beyond the list of every file of a program folder.
constexpr size_t kMaxContentsBytes = 4u << 20;
constexpr const char* kAddedLine = "added ";
constexpr const char* kVersionLine = "version ";
constexpr const char* kUndoElement = "SettingsUndo";

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Copies `from` to `folder` + `name` through a temporary file and a rename, keeping the
// permissions; never through a link on the way. False with `problem` saying why.
bool CopyFileSafely(const QString& from, const std::string& folder, const std::string& name, std::string& problem)
{
    const QString to = Q(folder + name);
    problem = LinkOnTheWay(folder, name);
    if (!problem.empty())
        return false;
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        problem = "cannot read " + from.toStdString() + ": " + source.errorString().toStdString();
        return false;
    }
    // `name` may lie in a subfolder, and QSaveFile does not make missing folders.
    QDir().mkpath(QFileInfo(to).absolutePath());
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly)) {
        problem = "cannot write " + to.toStdString() + ": " + target.errorString().toStdString();
        return false;
    }
    while (!source.atEnd()) {
        const QByteArray block = source.read(1 << 20);
        // The source is not at its end here, so an empty block is a read error; without this test
        // the loop could run on forever.
        if (block.isEmpty() || target.write(block) != block.size()) {
            problem = "cannot copy " + from.toStdString() + " to " + to.toStdString() + ": "
                      + (block.isEmpty() ? source.errorString() : target.errorString()).toStdString();
            target.cancelWriting();
            return false;
        }
    }
    if (!target.commit()) {
        problem = "cannot write " + to.toStdString() + ": " + target.errorString().toStdString();
        return false;
    }
    // Taken from the source, so that a program file put back from this copy can still be run.
    QFile::setPermissions(to, source.permissions());
    return true;
}

// Both are plain files (no link) with the same bytes.
bool SameBytes(const QString& a, const QString& b)
{
    // Sizes are compared before anything is read, so files of different length cost little. A
    // missing file cannot be opened and so equals nothing, not even an empty file.
    QFile one(a), two(b);
    if (QFileInfo(a).isSymLink() || QFileInfo(b).isSymLink() || one.size() != two.size()
        || !one.open(QIODevice::ReadOnly) || !two.open(QIODevice::ReadOnly))
        return false;
    while (!one.atEnd())
        if (one.read(1 << 20) != two.read(1 << 20))
            return false;
    return two.atEnd();
}

} // namespace

UpdateBackup::UpdateBackup(std::string programDirectory) : m_programDirectory(std::move(programDirectory)) {}

std::string UpdateBackup::Folder() const
{
    return m_programDirectory + update_files::kBackupFolder;
}

std::string UpdateBackup::KeptFolder() const
{
    return Folder() + kKeptFolder;
}

// Stores and logs the reason and returns false, so that a caller can fail with a single return
// statement.
bool UpdateBackup::Refuse(std::string problem)
{
    m_problem = std::move(problem);
    GetActionLog().Write(1, "Backup: %s..", m_problem.c_str());
    return false;
}

bool UpdateBackup::RemoveFolder()
{
    // A link in the folder's place is never followed: what it names is another's.
    if (const std::string link = LinkOnTheWay(m_programDirectory, update_files::kBackupFolder); !link.empty())
        return Refuse(link);
    QDir(Q(Folder())).removeRecursively();
    return true;
}

// The earlier backup goes before the first copy is made, so a failure further on leaves no backup
// rather than a mix of two versions.
bool UpdateBackup::Keep(const std::string& programFile, const std::vector<std::string>& names,
                        const std::string& version)
{
    m_problem.clear();
    if (!RemoveFolder())
        return false;
    // The loop below reads the count once, before the list grows, so the backup copies it adds are
    // not searched for backup copies of their own.
    std::vector<std::string> candidates = names;
    candidates.push_back(programFile);
    // The copies an earlier update left beside a file are part of the present version.
    for (size_t i = 0, count = candidates.size(); i < count; ++i)
        if (QFileInfo(Q(m_programDirectory + candidates[i] + update_files::kBackupSuffix)).isFile())
            candidates.push_back(candidates[i] + update_files::kBackupSuffix);
    Contents contents;
    for (const std::string& name : candidates) {
        // `names` may list the program file as well, or one file twice; each name is handled once,
        // and an unsafe one is left out of the backup.
        if (!IsSafeEntryName(name) || std::find(contents.kept.begin(), contents.kept.end(), name) != contents.kept.end()
            || std::find(contents.added.begin(), contents.added.end(), name) != contents.added.end())
            continue;
        const QString present = Q(m_programDirectory + name);
        // No file stands there yet, so the update will bring it, and a roll back has to remove it
        // instead of restoring it.
        if (!QFileInfo(present).isFile()) {
            contents.added.push_back(name);
            continue;
        }
        std::string problem;
        if (!CopyFileSafely(present, m_programDirectory, update_files::kBackupFolder + (kKeptFolder + name), problem)) {
            GetActionLog().Write(1, "Could not keep %s for a roll-back..", name.c_str());
            RemoveFolder();
            // Comes after RemoveFolder, which may set m_problem itself, so that the reason for the
            // failed copy is the one that stays.
            return Refuse(problem);
        }
        contents.kept.push_back(name);
    }
    // The program file is never one the update adds: a program run from elsewhere
    // simply has no copy here.
    contents.added.erase(std::remove(contents.added.begin(), contents.added.end(), programFile), contents.added.end());
    std::string text;
    // A line break in the version would start a line of its own in the list, which could then read
    // as an entry. Such a version is left out, and KeptVersion returns empty for this backup.
    if (!version.empty() && version.find_first_of("\r\n") == std::string::npos)
        text += kVersionLine + version + "\n";
    for (const std::string& name : contents.kept)
        text += kKeptLine + name + "\n";
    for (const std::string& name : contents.added)
        text += kAddedLine + name + "\n";
    if (const std::string link = LinkOnTheWay(m_programDirectory, update_files::kBackupFolder); !link.empty())
        return Refuse(link);
    // When no file was kept, no copy has made the folder yet.
    QDir().mkpath(Q(Folder()));
    std::string error;
    // Written after all the copies: ReadContents needs this list, so a Keep that is cut short
    // leaves nothing that passes for a backup.
    if (!ReplaceFileContent(Folder() + kContentsFile, text, &error)) {
        GetActionLog().Write(1, "Could not write the backup's contents: %s..", error.c_str());
        RemoveFolder();
        return Refuse(error);
    }
    return true;
}

// True only for a whole backup: the list can be read, its lines are all understood, every kept
// file is there and at least one is listed. `contents` may be partly filled when the result is
// false.
bool UpdateBackup::ReadContents(Contents& contents) const
{
    std::vector<std::string> lines;
    std::string error;
    if (LinkOnTheWay(m_programDirectory, update_files::kBackupFolder + std::string(kContentsFile)).empty())
        FinishInterruptedSaves(Folder() + kContentsFile);
    if (!ReadRegularFileLines(Folder() + kContentsFile, kMaxContentsBytes, lines, &error))
        return false;
    for (const std::string& line : lines) {
        if (line.rfind(kVersionLine, 0) == 0) {
            contents.version = line.substr(std::char_traits<char>::length(kVersionLine));
            continue;
        }
        std::string name;
        std::vector<std::string>* list = nullptr;
        if (line.rfind(kKeptLine, 0) == 0) {
            name = line.substr(std::char_traits<char>::length(kKeptLine));
            list = &contents.kept;
        } else if (line.rfind(kAddedLine, 0) == 0) {
            name = line.substr(std::char_traits<char>::length(kAddedLine));
            list = &contents.added;
        }
        // One bad line refuses the whole backup, because these names become paths that a roll back
        // replaces or removes.
        if (!list || !IsSafeEntryName(name)) {
            GetActionLog().Write(1, "Backup contents: line \"%s\" is not a safe file name, backup refused..", line.c_str());
            return false;
        }
        list->push_back(name);
    }
    for (const std::string& name : contents.kept)
        if (!QFileInfo(Q(KeptFolder() + name)).isFile()) {
            GetActionLog().Write(1, "Backup contents: %s is missing from the backup..", name.c_str());
            return false;
        }
    // A list without a kept file offers no version to go back to.
    return !contents.kept.empty();
}

bool UpdateBackup::Exists() const
{
    Contents contents;
    return ReadContents(contents);
}

// Tells whether a roll back would change nothing: kept files equal those in place, added ones are
// absent and no settings change is recorded. ClearLeftUpdate drops the backup on this answer.
bool UpdateBackup::HoldsThePresentVersion() const
{
    Contents contents;
    if (!ReadContents(contents))
        return false;
    for (const std::string& name : contents.kept)
        if (!SameBytes(Q(KeptFolder() + name), Q(m_programDirectory + name)))
            return false;
    for (const std::string& name : contents.added)
        if (QFileInfo::exists(Q(m_programDirectory + name)))
            return false;
    // The files may agree while the settings still hold an update's changes; dropping the backup
    // then would lose their reversal.
    pugi::xml_document undo;
    ReadSettingsUndo(undo);
    return !settings_undo::HasChanges(undo.document_element());
}

// Fills `entries` with patches first and removals after them. On false the list may hold the first
// few patches, so it is of use only on true. An empty list with true means that the files already
// match.
bool UpdateBackup::RollBackEntries(std::vector<UpdateFileEntry>& entries)
{
    m_problem.clear();
    entries.clear();
    Contents contents;
    if (!ReadContents(contents))
        return Refuse(Folder() + kContentsFile + " does not list a whole backup");
    if (const std::string link = LinkOnTheWay(m_programDirectory, update_files::kBackupFolder); !link.empty())
        return Refuse(link);
    const auto present = [this](const std::string& name) {
        const QFileInfo info(Q(m_programDirectory + name));
        // exists() follows a link and is false when its target is gone; the second test makes such
        // a link count as present, so that it is removed as well.
        return info.exists() || info.isSymLink();
    };
    const auto kept = [&contents](const std::string& name) {
        return std::find(contents.kept.begin(), contents.kept.end(), name) != contents.kept.end();
    };
    for (const std::string& name : contents.kept) {
        const std::string copy = KeptFolder() + name;
        if (SameBytes(Q(copy), Q(m_programDirectory + name)))
            continue;
        // Size and hash are those of the kept copy, which is the file StageKept lays out under
        // this name.
        const std::string sha256 = Sha256OfFile(copy);
        if (sha256.empty())
            return Refuse("cannot read " + copy);
        entries.push_back({name, "patch", QFileInfo(Q(copy)).size(), sha256, true});
    }
    // After every patch: the updater's backup of the program file is made by its patch.
    for (const std::vector<std::string>* list : {&contents.kept, &contents.added}) {
        for (const std::string& name : *list) {
            // Keep lists the backup copies it finds beside the files as kept, so one that is
            // present but not listed came later and goes. If only "a" was kept and its backup copy
            // now stands beside it, that copy gets a "remove" entry.
            const std::string backup = name + update_files::kBackupSuffix;
            if (list == &contents.added && present(name))
                entries.push_back({name, "remove", 0, {}, false});
            if (!kept(backup) && present(backup))
                entries.push_back({backup, "remove", 0, {}, false});
        }
    }
    return true;
}

// Empty without a whole backup, and also when the list has no version line.
std::string UpdateBackup::KeptVersion() const
{
    Contents contents;
    return ReadContents(contents) ? contents.version : std::string();
}

bool UpdateBackup::StageKept(const std::string& name)
{
    const std::string staged = name + update_files::kStagedSuffix;
    if (const std::string link = LinkOnTheWay(m_programDirectory, staged); !link.empty())
        return Refuse(link);
    const std::string path = m_programDirectory + staged;
    QFile::remove(Q(path)); // a leftover of a roll-back cut short
    QDir().mkpath(QFileInfo(Q(path)).absolutePath());
    // Where the file system allows it, this is a hard link, so the staged file and the kept copy
    // are one file: writing into the staged one would change the backup too. It also needs a free
    // name, hence the removal above.
    if (!KeepSecondName(KeptFolder() + name, path))
        return Refuse("cannot stage " + KeptFolder() + name + " as " + path);
    return true;
}

// Leaves `undo` with a SettingsUndo element in every case. A missing file, one behind a link or
// one with another root reads as a record without changes.
void UpdateBackup::ReadSettingsUndo(pugi::xml_document& undo) const
{
    undo.reset();
    if (LinkOnTheWay(m_programDirectory, update_files::kBackupFolder + std::string(kSettingsUndoFile)).empty())
        LoadXmlFile(undo, Folder() + kSettingsUndoFile, UpdateManifest::kLimits);
    if (!undo.child(kUndoElement)) {
        undo.reset();
        undo.append_child(kUndoElement);
    }
}

bool UpdateBackup::WriteSettingsUndo(const pugi::xml_document& undo)
{
    m_problem.clear();
    if (const std::string link = LinkOnTheWay(m_programDirectory, update_files::kBackupFolder + std::string(kSettingsUndoFile));
        !link.empty())
        return Refuse(link);
    std::string error;
    // The limits are the ones ReadSettingsUndo loads the file with, so the two have to change
    // together.
    if (!SaveXmlFile(undo, Folder() + kSettingsUndoFile, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                     UpdateManifest::kLimits, &error))
        return Refuse(error);
    return true;
}

// Afterwards ReadSettingsUndo gives an empty record, while the kept files and their list stay.
// With a link on the way nothing is removed.
void UpdateBackup::RemoveSettingsUndo()
{
    if (LinkOnTheWay(m_programDirectory, update_files::kBackupFolder + std::string(kSettingsUndoFile)).empty())
        QFile::remove(Q(Folder() + kSettingsUndoFile));
}
