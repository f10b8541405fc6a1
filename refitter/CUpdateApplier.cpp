#include "refitter/CUpdateApplier.h"

#include "refitter/UpdateFileNames.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

QString Staged(const QString& target) { return target + QLatin1String(update_files::kStagedSuffix); }
QString Backup(const QString& target) { return target + QLatin1String(update_files::kBackupSuffix); }

// Leading blanks, then decimal digits; anything else reads as 0.
qint64 ParseSize(const char* text)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    qint64 value = 0;
    bool digits = false;
    for (; *text >= '0' && *text <= '9'; ++text) {
        digits = true;
        if (value > (INT64_MAX - (*text - '0')) / 10)
            return 0;
        value = value * 10 + (*text - '0');
    }
    return digits ? value : 0;
}

// A relative name of plain components: no "..", ".", empty part, backslash or control character.
bool IsPlainRelativeName(const QString& name)
{
    if (name.isEmpty() || name.startsWith('/') || name.endsWith('/'))
        return false;
    for (const QChar c : name) {
        if (c == '\\' || c.unicode() < 0x20)
            return false;
    }
    for (const QString& part : name.split('/')) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    }
    return true;
}

// A bare file name: one plain component.
bool IsBareFileName(const QString& name) { return IsPlainRelativeName(name) && !name.contains('/'); }

QString Sha256Of(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace

CUpdateApplier& CUpdateApplier::GetInstance()
{
    static CUpdateApplier applier;
    return applier;
}

CUpdateApplier::CUpdateApplier()
{
    GetModulePath();
}

CUpdateApplier::CUpdateApplier(const QString& programDirectory, const QString& ownFileName)
    : m_programDirectory(programDirectory), m_ownFileName(ownFileName)
{
    m_log.SetProgramDirectory(m_programDirectory);
}

void CUpdateApplier::GetModulePath()
{
    const QFileInfo self(QCoreApplication::applicationFilePath());
    m_programDirectory = self.absolutePath() + '/';
    m_ownFileName = self.fileName();
    m_log.SetProgramDirectory(m_programDirectory);
}

void CUpdateApplier::Run()
{
    m_log.Write(QStringLiteral("Refitter started in %1.").arg(m_programDirectory));
    if (!LoadUpdateInfo(QLatin1String(update_files::kManifest))) {
        m_log.Write(QStringLiteral("No update applied.Exiting."));
        return;
    }
    DeleteUpdateInfo();
    if (!VerifyFiles())
        m_log.Write(QStringLiteral("The staged files do not match the manifest: nothing replaced."));
    else if (!ApplyUpdate())
        m_log.Write(QStringLiteral("The update failed: every file is back as it was."));
    else
        m_log.Write(QStringLiteral("The update is in place."));
    LaunchApplication();
}

bool CUpdateApplier::LoadUpdateInfo(const QString& fileName)
{
    m_root = pugi::xml_node();
    m_document.reset();
    const QString path = m_programDirectory + fileName;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_log.Write(QStringLiteral("Could not open UpdateInfo File '%1'.Exiting.").arg(path));
        return false;
    }
    if (file.size() > kMaxManifestBytes) {
        m_log.Write(QStringLiteral("UpdateInfo File is larger than %1 bytes.Exiting.").arg(kMaxManifestBytes));
        return false;
    }
    const QByteArray bytes = file.readAll();
    const pugi::xml_parse_result result = m_document.load_buffer(bytes.constData(), size_t(bytes.size()));
    if (!result) {
        // Row and column of the error, counted from 1.
        int row = 1, column = 1;
        for (qsizetype i = 0; i < static_cast<qsizetype>(result.offset) && i < bytes.size(); ++i) {
            if (bytes[i] == '\n') {
                ++row;
                column = 1;
            } else {
                ++column;
            }
        }
        m_log.Write(QStringLiteral("Could not load UpdateInfo File'. Error='%1' ErrorRow='%2 ErrorCol='%3' .Exiting.")
                        .arg(QLatin1String(result.description()))
                        .arg(row)
                        .arg(column));
        m_document.reset();
        return false;
    }
    m_root = m_document.document_element();
    if (!m_root) {
        m_log.Write(QStringLiteral("Could not load UpdateInfo File root element.Exiting."));
        return false;
    }
    const pugi::xml_node name = m_root.child("General").child("ApplicationName");
    if (!name) {
        m_log.Write(QStringLiteral("UpdateInfo File names no application.Exiting."));
        return false;
    }
    const QString applicationName = QString::fromUtf8(name.text().get()).trimmed();
    if (!IsBareFileName(applicationName)) {
        m_log.Write(QStringLiteral("UpdateInfo File refused: the application name \"%1\" is not a file name.Exiting.")
                        .arg(applicationName));
        return false;
    }
    m_applicationName = applicationName;
    return true;
}

void CUpdateApplier::DeleteUpdateInfo()
{
    const QString path = m_programDirectory + QLatin1String(update_files::kManifest);
    if (QFile::exists(path) && !QFile::remove(path))
        m_log.Write(QStringLiteral("Could not delete %1.").arg(path));
}

bool CUpdateApplier::IsInsideProgramDirectory(const QString& name) const
{
    if (!IsPlainRelativeName(name))
        return false;
    // Folders or links on the way may still lead out of the directory.
    const QString base = QFileInfo(m_programDirectory).canonicalFilePath();
    if (base.isEmpty())
        return false;
    QString existing = m_programDirectory + name;
    QString rest;
    while (!QFileInfo::exists(existing) && !QFileInfo(existing).isSymLink()) {
        const int slash = existing.lastIndexOf('/');
        rest = existing.mid(slash) + rest;
        existing.truncate(slash);
    }
    const QString resolved = QFileInfo(existing).canonicalFilePath();
    if (resolved.isEmpty())
        return false; // a dangling link
    const QString full = resolved + rest;
    return full.startsWith(base + '/') && full.size() > base.size() + 1;
}

bool CUpdateApplier::VerifyStagedFile(const pugi::xml_node& file) const
{
    const QString name = QString::fromUtf8(file.attribute("name").value());
    const qint64 size = ParseSize(file.attribute("size").value());
    const QString staged = Staged(m_programDirectory + name);
    const QFileInfo info(staged);
    if (info.isSymLink() || !info.isFile() || !IsInsideProgramDirectory(Staged(name))) {
        m_log.Write(QStringLiteral("Staged file %1 is missing or not a plain file.").arg(staged));
        return false;
    }
    if (info.size() != size) {
        m_log.Write(QStringLiteral("Staged file %1 holds %2 bytes, the manifest lists %3.")
                        .arg(staged)
                        .arg(info.size())
                        .arg(size));
        return false;
    }
    if (const pugi::xml_attribute digest = file.attribute("sha256")) {
        const QString expected = QString::fromUtf8(digest.value()).toLower();
        if (expected.size() != 64 || Sha256Of(staged) != expected) {
            m_log.Write(QStringLiteral("Staged file %1: SHA-256 differs from the manifest.").arg(staged));
            return false;
        }
    }
    return true;
}

bool CUpdateApplier::VerifyFiles()
{
    if (!m_root)
        return false;
    for (const pugi::xml_node file : m_root.child("UpdatePackage").children("File")) {
        const QString name = QString::fromUtf8(file.attribute("name").value());
        if (name.isEmpty())
            continue;
        if (!IsInsideProgramDirectory(name)) {
            m_log.Write(QStringLiteral("Update refused: the file name \"%1\" is not a file of the program directory.")
                            .arg(name));
            return false;
        }
        const bool staged = QLatin1String(file.attribute("operation").value()) != QLatin1String("remove")
                            && ParseSize(file.attribute("size").value()) != 0 && name != m_ownFileName;
        if (staged && !VerifyStagedFile(file))
            return false;
    }
    return true;
}

bool CUpdateApplier::Rename(const QString& from, const QString& to)
{
    const bool done = m_rename ? m_rename(from, to) : QFile::rename(from, to);
    if (!done)
        m_log.Write(QStringLiteral("Could not rename %1 to %2.").arg(from, to));
    return done;
}

bool CUpdateApplier::ApplyUpdate()
{
    m_applied.clear();
    if (!m_root)
        return false;
    for (const pugi::xml_node file : m_root.child("UpdatePackage").children("File")) {
        const QString name = QString::fromUtf8(file.attribute("name").value());
        if (name.isEmpty())
            continue;
        const QLatin1String operation(file.attribute("operation").value());
        bool done = true;
        if (operation == QLatin1String("add"))
            done = AddFile(m_programDirectory, name);
        else if (operation == QLatin1String("remove"))
            done = RemoveFile(m_programDirectory, name);
        else if (operation == QLatin1String("patch"))
            done = PatchFile(m_programDirectory, name);
        if (!done) {
            m_log.Write(QStringLiteral("Update of %1 failed: undoing the entries applied.").arg(name));
            UndoApplied();
            return false;
        }
    }
    FinishApplied();
    return true;
}

bool CUpdateApplier::AddFile(const QString& directory, const QString& name)
{
    const QString target = directory + name;
    if (QFileInfo::exists(target))
        return PatchFile(directory, name);
    if (!QFileInfo::exists(Staged(target))) {
        // Nothing was downloaded for it (size 0, or the updater the client put in place).
        m_log.Write(QStringLiteral("Nothing staged for %1.").arg(name));
        return true;
    }
    QDir().mkpath(QFileInfo(target).absolutePath());
    if (!Rename(Staged(target), target))
        return false;
    m_applied.push_back({AppliedEntry::Kind::Added, target});
    m_log.Write(QStringLiteral("Added %1.").arg(name));
    return true;
}

bool CUpdateApplier::PatchFile(const QString& directory, const QString& name)
{
    const QString target = directory + name;
    if (!QFileInfo::exists(target))
        return AddFile(directory, name);
    if (!QFileInfo::exists(Staged(target))) {
        m_log.Write(QStringLiteral("Nothing staged for %1.").arg(name));
        return true;
    }
    const QString backup = Backup(target);
    if (QFileInfo::exists(backup) && !QFile::remove(backup))
        m_log.Write(QStringLiteral("Could not delete %1.").arg(backup));
    // The new file keeps the mode of the one it replaces.
    QFile::setPermissions(Staged(target), QFile::permissions(target));
    if (!Rename(target, backup))
        return false;
    if (!Rename(Staged(target), target)) {
        Rename(backup, target);
        return false;
    }
    m_applied.push_back({AppliedEntry::Kind::Patched, target});
    m_log.Write(QStringLiteral("Patched %1.").arg(name));
    return true;
}

bool CUpdateApplier::RemoveFile(const QString& directory, const QString& name)
{
    const QString target = directory + name;
    if (!QFileInfo::exists(target) && !QFileInfo(target).isSymLink())
        return true;
    // Moved aside until every entry succeeded, so that a failure can put it back.
    const QString backup = Backup(target);
    if (QFileInfo::exists(backup) && !QFile::remove(backup))
        m_log.Write(QStringLiteral("Could not delete %1.").arg(backup));
    if (!Rename(target, backup))
        return false;
    m_applied.push_back({AppliedEntry::Kind::Removed, target});
    m_log.Write(QStringLiteral("Removed %1.").arg(name));
    return true;
}

void CUpdateApplier::UndoApplied()
{
    for (auto entry = m_applied.rbegin(); entry != m_applied.rend(); ++entry) {
        switch (entry->kind) {
        case AppliedEntry::Kind::Added:
            Rename(entry->target, Staged(entry->target));
            break;
        case AppliedEntry::Kind::Patched:
            if (Rename(entry->target, Staged(entry->target)))
                Rename(Backup(entry->target), entry->target);
            break;
        case AppliedEntry::Kind::Removed:
            Rename(Backup(entry->target), entry->target);
            break;
        }
    }
    m_applied.clear();
}

void CUpdateApplier::FinishApplied()
{
    for (const AppliedEntry& entry : m_applied) {
        if (entry.kind == AppliedEntry::Kind::Removed && !QFile::remove(Backup(entry.target)))
            m_log.Write(QStringLiteral("Could not delete %1.").arg(Backup(entry.target)));
    }
    m_applied.clear();
    MakeExecutable(m_applicationName);
    MakeExecutable(m_ownFileName);
}

void CUpdateApplier::MakeExecutable(const QString& name) const
{
    const QString path = m_programDirectory + name;
    if (name.isEmpty() || !QFileInfo(path).isFile())
        return;
    const QFile::Permissions mode = QFile::permissions(path);
    QFile::setPermissions(path, mode | QFile::ExeOwner | QFile::ExeUser
                                    | (mode & QFile::ReadGroup ? QFile::ExeGroup : QFile::Permissions())
                                    | (mode & QFile::ReadOther ? QFile::ExeOther : QFile::Permissions()));
}

void CUpdateApplier::LaunchApplication()
{
    const QString program = m_programDirectory + m_applicationName;
    const bool started = m_launch ? m_launch(program) : QProcess::startDetached(program, {}, m_programDirectory);
    m_log.Write(started ? QStringLiteral("Started %1.").arg(program) : QStringLiteral("Could not start %1.").arg(program));
}
