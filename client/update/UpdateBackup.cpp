#include "client/update/UpdateBackup.h"

#include "client/update/UpdateFileNames.h"
#include "client/update/UpdateManifest.h"
#include "core/ActionLog.h"
#include "core/FileReplace.h"
#include "core/RegularFile.h"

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
// What the download and the updater leave beside a file of the update.
constexpr const char* kLeftoverSuffixes[] = {update_files::kStagedSuffix, update_files::kBackupSuffix,
                                             update_files::kVerifiedSuffix};

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Copies through a temporary file and a rename, keeping the permissions.
bool CopyFileSafely(const QString& from, const QString& to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QDir().mkpath(QFileInfo(to).absolutePath());
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly))
        return false;
    while (!source.atEnd()) {
        const QByteArray block = source.read(1 << 20);
        if (block.isEmpty() || target.write(block) != block.size()) {
            target.cancelWriting();
            return false;
        }
    }
    if (!target.commit())
        return false;
    QFile::setPermissions(to, source.permissions());
    return true;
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

bool UpdateBackup::Keep(const std::string& programFile, const std::vector<std::string>& names)
{
    QDir(Q(Folder())).removeRecursively();
    std::vector<std::string> candidates = names;
    candidates.push_back("QelConfig.xml");
    candidates.push_back(programFile);
    // The copies an earlier update left beside a file are part of the present version.
    for (size_t i = 0, count = candidates.size(); i < count; ++i)
        if (QFileInfo(Q(m_programDirectory + candidates[i] + update_files::kBackupSuffix)).isFile())
            candidates.push_back(candidates[i] + update_files::kBackupSuffix);
    Contents contents;
    for (const std::string& name : candidates) {
        if (!IsSafeEntryName(name) || std::find(contents.kept.begin(), contents.kept.end(), name) != contents.kept.end()
            || std::find(contents.added.begin(), contents.added.end(), name) != contents.added.end())
            continue;
        const QString present = Q(m_programDirectory + name);
        if (!QFileInfo(present).isFile()) {
            contents.added.push_back(name);
            continue;
        }
        if (!CopyFileSafely(present, Q(KeptFolder() + name))) {
            GetActionLog().Write(1, "Could not keep %s for a roll-back..", name.c_str());
            QDir(Q(Folder())).removeRecursively();
            return false;
        }
        contents.kept.push_back(name);
    }
    // The program file is never one the update adds: a program run from elsewhere
    // simply has no copy here.
    contents.added.erase(std::remove(contents.added.begin(), contents.added.end(), programFile), contents.added.end());
    std::string text;
    for (const std::string& name : contents.kept)
        text += kKeptLine + name + "\n";
    for (const std::string& name : contents.added)
        text += kAddedLine + name + "\n";
    QDir().mkpath(Q(Folder()));
    std::string error;
    if (!ReplaceFileContent(Folder() + kContentsFile, text, &error)) {
        GetActionLog().Write(1, "Could not write the backup's contents: %s..", error.c_str());
        QDir(Q(Folder())).removeRecursively();
        return false;
    }
    return true;
}

bool UpdateBackup::ReadContents(Contents& contents) const
{
    std::vector<std::string> lines;
    std::string error;
    if (!ReadRegularFileLines(Folder() + kContentsFile, kMaxContentsBytes, lines, &error))
        return false;
    for (const std::string& line : lines) {
        std::string name;
        std::vector<std::string>* list = nullptr;
        if (line.rfind(kKeptLine, 0) == 0) {
            name = line.substr(std::char_traits<char>::length(kKeptLine));
            list = &contents.kept;
        } else if (line.rfind(kAddedLine, 0) == 0) {
            name = line.substr(std::char_traits<char>::length(kAddedLine));
            list = &contents.added;
        }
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
    return !contents.kept.empty();
}

bool UpdateBackup::Exists() const
{
    Contents contents;
    return ReadContents(contents);
}

bool UpdateBackup::Restore()
{
    Contents contents;
    if (!ReadContents(contents))
        return false;
    // What the install left beside its files goes first; what was there before comes
    // back with the kept files.
    for (const std::vector<std::string>* list : {&contents.kept, &contents.added})
        for (const std::string& name : *list)
            for (const char* suffix : kLeftoverSuffixes)
                QFile::remove(Q(m_programDirectory + name + suffix));
    for (const std::string& name : contents.added)
        QFile::remove(Q(m_programDirectory + name));
    for (const std::string& name : contents.kept) {
        if (!CopyFileSafely(Q(KeptFolder() + name), Q(m_programDirectory + name))) {
            GetActionLog().Write(1, "Could not put back %s..", name.c_str());
            return false;
        }
    }
    QDir(Q(Folder())).removeRecursively();
    return true;
}
