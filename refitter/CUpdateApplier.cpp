/*
 * Installs a downloaded update into the program directory and then starts the program. Under a
 * lock, it first finishes or undoes an install that a journal shows was cut short; otherwise it
 * reads the manifest, makes a verified copy of each staged file and turns the entries into a list
 * of steps. The journal is written before the first step and deleted last, so a later run can tell
 * from it and from the files on disk how far the install got. Steps are renames within the
 * target's folder, with the old file kept as a backup for undoing them. The first problem noted on
 * the way is passed to the started program through its environment.
 */
#include "refitter/CUpdateApplier.h"

#include "refitter/FileSync.h"
#include "refitter/UpdateFileNames.h"
#include "refitter/UpdateNames.h"
#include "refitter/UpdaterLock.h"
#include "refitter/VerifiedCopy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>

#include <csignal>
#include <cstdlib>
#include <cstring>

namespace {

// These three names sit beside the target in its own folder: the download, the old file and the
// verified copy. Sharing the folder is what lets a step be a plain rename.
QString Staged(const QString& target) { return target + QLatin1String(update_files::kStagedSuffix); }
QString Backup(const QString& target) { return target + QLatin1String(update_files::kBackupSuffix); }
QString Copy(const QString& target) { return target + QLatin1String(update_files::kVerifiedSuffix); }

// There, as a file, folder or link (a dangling link counts).
bool Present(const QString& path) { return QFileInfo::exists(path) || QFileInfo(path).isSymLink(); }

// Best effort: neither a missing file nor a failed delete is reported.
void RemoveIfPresent(const QString& path) { QFile::remove(path); }

} // namespace

CUpdateApplier& CUpdateApplier::GetInstance()
{
    static CUpdateApplier applier;
    return applier;
}

// The journal starts with an empty directory because the real one is known only once GetModulePath
// has run, which replaces it.
CUpdateApplier::CUpdateApplier() : m_journal(QString())
{
    GetModulePath();
    bool number = false;
    const int stopBefore = qEnvironmentVariableIntValue(kStopBeforeStepVariable, &number);
    if (number && stopBefore > 0) {
        // Suspends the process just before the numbered step, leaving the files as a kill at that
        // point would. If the process is continued, the hook returns true and the install goes on.
        m_stepHook = [stopBefore](int step) {
            if (step == stopBefore)
                ::raise(SIGSTOP);
            return true;
        };
    }
}

// The directory must end in a slash, as GetModulePath makes it: paths are built by appending the
// file name directly to it.
CUpdateApplier::CUpdateApplier(const QString& programDirectory, const QString& ownFileName)
    : m_programDirectory(programDirectory), m_ownFileName(ownFileName), m_journal(programDirectory)
{
    m_log.SetProgramDirectory(m_programDirectory);
}

void CUpdateApplier::GetModulePath()
{
    const QFileInfo self(QCoreApplication::applicationFilePath());
    m_programDirectory = self.absolutePath() + '/';
    m_ownFileName = self.fileName();
    m_journal = InstallJournal(m_programDirectory);
    m_log.SetProgramDirectory(m_programDirectory);
}

// False comes only from a step hook that ended the run. Success, refusal and failed installs all
// return true, and their outcome is told through the log and the started program.
bool CUpdateApplier::Run()
{
    try {
        return RunSteps();
    } catch (const Stopped&) {
        return false; // as if killed: nothing more is done
    }
}

// The order matters: the lock comes before any file is touched, the journal before the manifest,
// and the manifest before any staged file. A journal means that files may be half replaced, so a
// new install must not start on top of them.
bool CUpdateApplier::RunSteps()
{
    m_log.Write(QStringLiteral("Refitter started in %1.").arg(m_programDirectory));
    UpdaterLock lock(m_programDirectory);
    switch (lock.Acquire()) {
    case UpdaterLock::State::Taken:
        break;
    case UpdaterLock::State::Held:
        m_log.Write(QStringLiteral("Another Refitter is running in %1: this one exits without touching any file.")
                        .arg(m_programDirectory));
        return true;
    case UpdaterLock::State::Unusable:
        // Without the lock no file may change, but the program must still start.
        m_notFinished = QStringLiteral("the updater's lock file %1 cannot be used (%2)").arg(lock.Path(), lock.Error());
        m_log.Write(QStringLiteral("Cannot take the lock: %1. No file is touched; the program is started and told why.")
                        .arg(m_notFinished));
        // The name must still be looked up, since neither the journal nor the manifest has been
        // read at this point.
        if (FindApplicationName())
            LaunchApplication();
        else
            m_log.Write(QStringLiteral("Neither an install journal nor UpdateInfo.xml names the program to start."));
        return true;
    }
    if (RecoverInterruptedInstall()) {
        // The manifest goes even when the recovery rolled back; left in place, the next start
        // would take it for a new update.
        DeleteUpdateInfo();
        LaunchApplication();
        return true;
    }
    if (!LoadUpdateInfo(QLatin1String(update_files::kManifest))) {
        m_log.Write(QStringLiteral("No update applied.Exiting."));
        return true;
    }
    if (!VerifyFiles()) {
        DiscardCopies(m_plan);
        // The plan may already hold steps for entries checked before the bad one. Their copies are
        // deleted first, because DiscardCopies finds them through the plan.
        m_plan.clear();
        DiscardStaged();
        DeleteUpdateInfo();
        m_log.Write(QStringLiteral("The staged files do not match the manifest: nothing replaced."));
        m_failed = QStringLiteral("the staged files do not match the %1's manifest, so nothing was replaced (%2)")
                       .arg(What(), m_problem);
    } else if (!ApplyUpdate()) {
        m_log.Write(QStringLiteral("The %1 failed: every file is back as it was.").arg(What()));
        m_failed = QStringLiteral("the %1 failed, so every file is back as it was (%2)").arg(What(), m_problem);
    } else {
        m_log.Write(QStringLiteral("The %1 is in place.").arg(What()));
    }
    LaunchApplication();
    return true;
}

bool CUpdateApplier::LoadUpdateInfo(const QString& fileName)
{
    // The node points into the document, so it is cleared before the document is emptied. A failed
    // load then leaves no stale root behind for VerifyFiles or DiscardStaged.
    m_root = pugi::xml_node();
    m_document.reset();
    const QString path = m_programDirectory + fileName;
    QByteArray bytes;
    QString reason;
    if (!file_sync::ReadPlainFile(path, kMaxManifestBytes, &bytes, &reason)) {
        m_log.Write(QStringLiteral("Could not open UpdateInfo File '%1'.Exiting.").arg(path));
        // No manifest is the ordinary case of having nothing to install, so it is logged but not
        // noted as a problem.
        if (reason != QLatin1String("missing"))
            NoteProblem(QStringLiteral("UpdateInfo.xml cannot be read: %1").arg(reason));
        return false;
    }
    const pugi::xml_parse_result result = m_document.load_buffer(bytes.constData(), size_t(bytes.size()));
    if (!result) {
        // Row and column of the error, counted from 1.
        int row = 1, column = 1;
        // Walks the bytes before the error. For the text "ab", a newline and "cd" with the error
        // at offset 4, the newline sets row 2, column 1, and the "c" moves on to column 2. Columns
        // count bytes, not characters.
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
        NoteProblem(QStringLiteral("UpdateInfo.xml is not well-formed: %1 at line %2, column %3")
                        .arg(QLatin1String(result.description()))
                        .arg(row)
                        .arg(column));
        m_document.reset();
        return false;
    }
    m_root = m_document.document_element();
    if (!m_root) {
        m_log.Write(QStringLiteral("Could not load UpdateInfo File root element.Exiting."));
        NoteProblem(QStringLiteral("UpdateInfo.xml has no root element"));
        return false;
    }
    const pugi::xml_node name = m_root.child("General").child("ApplicationName");
    if (!name) {
        m_log.Write(QStringLiteral("UpdateInfo File names no application.Exiting."));
        NoteProblem(QStringLiteral("UpdateInfo.xml names no application"));
        return false;
    }
    const QString applicationName = QString::fromUtf8(name.text().get()).trimmed();
    // The name is later appended to the program directory and started, so it has to be a bare file
    // name without a path.
    if (!update_names::IsBareFileName(applicationName)) {
        m_log.Write(QStringLiteral("UpdateInfo File refused: the application name \"%1\" is not a file name.Exiting.")
                        .arg(applicationName));
        NoteProblem(QStringLiteral("the application name \"%1\" in UpdateInfo.xml is not a file name").arg(applicationName));
        return false;
    }
    m_applicationName = applicationName;
    m_rollBack = QLatin1String(m_root.child("General").child("RollBack").text().get()) == QLatin1String("1");
    return true;
}

void CUpdateApplier::DeleteUpdateInfo()
{
    const QString path = m_programDirectory + QLatin1String(update_files::kManifest);
    if (QFile::exists(path) && !QFile::remove(path))
        m_log.Write(QStringLiteral("Could not delete %1.").arg(path));
}

// Tells whether a relative name, once links are resolved, stays below the program directory. The
// target need not exist yet, so the longest existing part of the path is resolved and the
// remainder is appended again.
bool CUpdateApplier::IsInsideProgramDirectory(const QString& name) const
{
    if (!update_names::IsPlainRelativeName(name))
        return false;
    // Folders or links on the way may still lead out of the directory.
    const QString base = QFileInfo(m_programDirectory).canonicalFilePath();
    if (base.isEmpty())
        return false;
    QString existing = m_programDirectory + name;
    QString rest;
    // For "lib/new/a.so" in /opt/app where only lib exists, rest grows to "/a.so" and then
    // "/new/a.so", and existing ends as /opt/app/lib. A link stops the walk even if it dangles, so
    // that it gets resolved below and not skipped as a missing name.
    while (!QFileInfo::exists(existing) && !QFileInfo(existing).isSymLink()) {
        const int slash = existing.lastIndexOf('/');
        rest = existing.mid(slash) + rest;
        existing.truncate(slash);
    }
    const QString resolved = QFileInfo(existing).canonicalFilePath();
    if (resolved.isEmpty())
        return false; // a dangling link
    const QString full = resolved + rest;
    // The slash after base keeps a neighbour such as /opt/app2 from passing as part of /opt/app.
    // The size test asks for at least one character after that slash.
    return full.startsWith(base + '/') && full.size() > base.size() + 1;
}

// Checks each folder leading to the file but not the file itself: for "lib/x/a.so" it looks at lib
// and then lib/x. Returns the first link found, or an empty string.
QString CUpdateApplier::FolderLinkOnTheWay(const QString& name) const
{
    for (int slash = name.indexOf('/'); slash > 0; slash = name.indexOf('/', slash + 1)) {
        const QString folder = Full(name.left(slash));
        if (QFileInfo(folder).isSymLink())
            return folder;
    }
    return {};
}

void CUpdateApplier::RefuseStaged(const QString& staged, const QString& why)
{
    m_log.Write(QStringLiteral("Staged file %1 refused: %2; it is deleted.").arg(staged, why));
    NoteProblem(QStringLiteral("the staged file %1 is refused: %2").arg(staged, why));
    // A folder under the staged name is left alone, since QFile::remove deletes only files.
    if (!QFileInfo(staged).isDir() && !QFile::remove(staged))
        m_log.Write(QStringLiteral("Could not delete %1.").arg(staged));
}

// Checks one add or patch entry and appends its step to the plan. True does not always mean that a
// step was added: an entry with nothing staged can be skipped. False refuses the whole update,
// since VerifyFiles stops at the first such entry.
bool CUpdateApplier::PlanStagedEntry(const pugi::xml_node& file, const QString& name)
{
    const QString staged = Full(Staged(name));
    const qint64 size = update_names::ParseSize(file.attribute("size").value());
    if (!Present(staged)) {
        // A missing download is an error only when the entry promises bytes. The updater's own
        // file is the exception, as it may have been put in place before this run.
        if (size > 0 && name != m_ownFileName) {
            m_log.Write(QStringLiteral("Staged file %1 is missing or not a plain file.").arg(staged));
            NoteProblem(QStringLiteral("the staged file %1 is missing or not a plain file").arg(staged));
            return false;
        }
        // Nothing was downloaded for it (size 0, or the updater the client put in place).
        m_log.Write(QStringLiteral("Nothing staged for %1.").arg(name));
        return true;
    }
    const QString sha256 = verified_copy::ParseSha256(QString::fromLatin1(file.attribute("sha256").value()));
    if (size <= 0 || sha256.isEmpty()) {
        RefuseStaged(staged, QStringLiteral("its entry gives no size or no SHA-256 to check it by"));
        return false;
    }
    QString reason;
    // The install uses this copy and not the staged file, so a change to the staged file after the
    // check does not reach the target.
    if (!verified_copy::CopyVerified(staged, Full(Copy(name)), Full(name), size, sha256, &reason)) {
        m_log.Write(QStringLiteral("Staged file refused: %1.").arg(reason));
        NoteProblem(reason);
        return false;
    }
    InstallStep step;
    // Decided now, before anything is moved, and stored in the journal. Undoing depends on it: a
    // Replace has an old file to bring back, while an Add has none.
    step.kind = Present(Full(name)) ? InstallStep::Kind::Replace : InstallStep::Kind::Add;
    step.target = name;
    step.size = size;
    step.sha256 = sha256;
    m_plan.push_back(step);
    return true;
}

// Builds the plan from the manifest without touching any target. One bad entry refuses the update
// as a whole, so files of two versions are not mixed. Entries without a name or with an unknown
// operation are passed over.
bool CUpdateApplier::VerifyFiles()
{
    m_plan.clear();
    if (!m_root)
        return false;
    QSet<QString> listed;
    for (const pugi::xml_node file : m_root.child("UpdatePackage").children("File")) {
        const QString name = QString::fromUtf8(file.attribute("name").value());
        if (name.isEmpty())
            continue;
        if (!IsInsideProgramDirectory(name)) {
            m_log.Write(QStringLiteral("Update refused: the file name \"%1\" is not a file of the program directory.")
                            .arg(name));
            NoteProblem(QStringLiteral("the file name \"%1\" is not a file of the program directory").arg(name));
            return false;
        }
        // The check above accepts a link that stays inside the directory; this one refuses it too,
        // so that each step acts on the folder its name spells out.
        if (const QString link = FolderLinkOnTheWay(name); !link.isEmpty()) {
            m_log.Write(QStringLiteral("Update refused: %1 is a link on the way to \"%2\".").arg(link, name));
            NoteProblem(QStringLiteral("%1 is a link: it is not followed").arg(link));
            return false;
        }
        // Two entries of one name would share the same copy and backup. The second step would
        // delete the backup holding the old file and leave nothing to roll back to.
        if (listed.contains(name)) {
            m_log.Write(QStringLiteral("Update refused: the file \"%1\" is listed twice.").arg(name));
            NoteProblem(QStringLiteral("the file \"%1\" is listed twice").arg(name));
            return false;
        }
        listed.insert(name);
        const QLatin1String operation(file.attribute("operation").value());
        if (operation == QLatin1String("remove")) {
            // A file already gone gets no step, because renaming it aside would fail and undo the
            // whole install.
            if (Present(Full(name)))
                m_plan.push_back({InstallStep::Kind::Remove, name, 0, {}});
        } else if ((operation == QLatin1String("add") || operation == QLatin1String("patch"))
                   && !PlanStagedEntry(file, name)) {
            return false;
        }
    }
    return true;
}

// Called just before each point where an interruption must be recoverable. A plan of one Replace
// calls it four times: before the backup is made, before the rename, before the manifest goes and
// before the journal goes. The exception skips all rollback up to Run, so the files stay as a kill
// would leave them.
void CUpdateApplier::CountStep()
{
    ++m_step;
    if (m_stepHook && !m_stepHook(m_step))
        throw Stopped{};
}

bool CUpdateApplier::Rename(const QString& from, const QString& to)
{
    const bool done = m_rename ? m_rename(from, to) : file_sync::RenameOver(from, to);
    if (!done) {
        // errno is turned into text before the log is written, as writing may change it. With a
        // replacement rename function errno means nothing and is left out.
        const QString why = m_rename ? QString() : QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        m_log.Write(QStringLiteral("Could not rename %1 to %2.").arg(from, to));
        NoteProblem(QStringLiteral("%1 could not be renamed to %2%3").arg(from, to, why));
    }
    return done;
}

// Carries out one step, both in a fresh install and when an interrupted one is rolled forward. It
// must be callable again for a step that stopped halfway, which is why old backups are cleared
// first. On false the step's target has not been changed, and the caller undoes the steps before
// it.
bool CUpdateApplier::DoStep(const InstallStep& step)
{
    const QString target = Full(step.target);
    const QString backup = Backup(target);
    switch (step.kind) {
    case InstallStep::Kind::Replace:
        // A leftover backup can be dropped because the target still holds the old file: it changes
        // only with the rename below, after which IsDone reports the step as done.
        RemoveIfPresent(backup);
        // The old file keeps a second name, then the new one takes its place in one
        // rename: the target's name never goes missing.
        CountStep();
        if (!file_sync::LinkOrCopy(target, backup)) {
            m_log.Write(QStringLiteral("Could not keep %1 as %2.").arg(target, backup));
            NoteProblem(QStringLiteral("%1 could not be kept as %2").arg(target, backup));
            return false;
        }
        CountStep();
        if (!Rename(Copy(target), target)) {
            RemoveIfPresent(backup); // the old file's second name; the file itself stays
            return false;
        }
        m_log.Write(QStringLiteral("Patched %1.").arg(step.target));
        return true;
    case InstallStep::Kind::Add:
        // Looked at again before the folders are made, since mkpath would otherwise create them on
        // the far side of a link.
        if (const QString link = FolderLinkOnTheWay(step.target); !link.isEmpty()) {
            m_log.Write(QStringLiteral("Could not add %1: %2 is a link.").arg(step.target, link));
            NoteProblem(QStringLiteral("%1 is a link: it is not followed").arg(link));
            return false;
        }
        QDir().mkpath(QFileInfo(target).absolutePath());
        CountStep();
        if (!Rename(Copy(target), target))
            return false;
        m_log.Write(QStringLiteral("Added %1.").arg(step.target));
        return true;
    case InstallStep::Kind::Remove:
        // Moved aside until the install is complete, so that a failure can put it back.
        RemoveIfPresent(backup);
        CountStep();
        if (!Rename(target, backup))
            return false;
        m_log.Write(QStringLiteral("Removed %1.").arg(step.target));
        return true;
    }
    return false;
}

// Reads progress from the disk, as the journal holds only the plan. The rename into place uses up
// the verified copy, so a missing copy means a Replace or Add is done. A Remove is done when its
// target is gone. Copies must therefore not be deleted while this answer is still needed.
bool CUpdateApplier::IsDone(const InstallStep& step) const
{
    const QString target = Full(step.target);
    return step.kind == InstallStep::Kind::Remove ? !Present(target) : !Present(Copy(target));
}

void CUpdateApplier::DiscardCopies(const std::vector<InstallStep>& steps) const
{
    for (const InstallStep& step : steps) {
        if (step.kind != InstallStep::Kind::Remove)
            RemoveIfPresent(Copy(Full(step.target)));
    }
}

// Deletes the downloads named by the manifest, including those the plan never reached. It works
// from the parsed document, so it does nothing when no manifest was loaded. Names are checked
// again because a refused manifest may hold names that lead outside the directory.
void CUpdateApplier::DiscardStaged() const
{
    if (!m_root)
        return;
    for (const pugi::xml_node file : m_root.child("UpdatePackage").children("File")) {
        const QString name = QString::fromUtf8(file.attribute("name").value());
        if (name.isEmpty() || !IsInsideProgramDirectory(name)
            || QLatin1String(file.attribute("operation").value()) == QLatin1String("remove"))
            continue;
        const QString staged = Full(Staged(name));
        if (Present(staged) && !QFileInfo(staged).isDir() && !QFile::remove(staged))
            m_log.Write(QStringLiteral("Could not delete %1.").arg(staged));
    }
}

// Undoes the finished steps, last one first, and then clears what the install left beside the
// targets. It takes the whole plan, not just the part carried out, because IsDone sorts out which
// steps need undoing. The caller deletes the journal afterwards, so an interrupted rollback is
// found again by the next run.
void CUpdateApplier::RollBack(const std::vector<InstallStep>& steps)
{
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
        // A step not done still has its old file in place, so there is nothing to put back.
        if (!IsDone(*step))
            continue;
        const QString target = Full(step->target);
        switch (step->kind) {
        case InstallStep::Kind::Replace:
        case InstallStep::Kind::Remove:
            // The rename puts the old file over the new one in one move, so a replaced target does
            // not go missing while it is undone.
            if (!Present(Backup(target)) || !Rename(Backup(target), target))
                m_log.Write(QStringLiteral("Could not put %1 back: its backup is gone.").arg(step->target));
            break;
        case InstallStep::Kind::Add:
            if (Present(target))
                Rename(target, Copy(target));
            break;
        }
    }
    // Only after the loop: deleting the copies earlier would make steps that never ran look done.
    DiscardCopies(steps);
    DiscardLeftovers(steps);
    SyncFolders(steps);
}

void CUpdateApplier::DiscardLeftovers(const std::vector<InstallStep>& steps) const
{
    for (const InstallStep& step : steps) {
        const QString target = Full(step.target);
        if (step.kind != InstallStep::Kind::Remove && Present(Staged(target)) && !QFileInfo(Staged(target)).isDir()
            && !QFile::remove(Staged(target)))
            m_log.Write(QStringLiteral("Could not delete %1.").arg(Staged(target)));
        // A backup equal to the target is a spare, for example when a Replace stopped between
        // keeping the old file and the rename. One that differs is kept, as it may be the only
        // copy of the old file.
        if (step.kind != InstallStep::Kind::Add && file_sync::SameContent(target, Backup(target))
            && !QFile::remove(Backup(target)))
            m_log.Write(QStringLiteral("Could not delete %1.").arg(Backup(target)));
    }
}

// A rename is a change to the folder, so the folders themselves are flushed. This comes before the
// journal is deleted, so that the journal does not vanish from disk ahead of the renames it
// describes. A failed flush is logged and does not stop the install.
void CUpdateApplier::SyncFolders(const std::vector<InstallStep>& steps) const
{
    QSet<QString> folders{m_programDirectory};
    for (const InstallStep& step : steps)
        folders.insert(QFileInfo(Full(step.target)).absolutePath());
    for (const QString& folder : folders) {
        if (!file_sync::SyncDirectory(folder))
            m_log.Write(QStringLiteral("Could not flush the folder %1.").arg(folder));
    }
}

// Writes the journal, runs the steps and finishes. On false the targets have been rolled back, or
// were never touched if the journal could not be written. An empty plan writes no journal but
// still goes through FinishInstall, which deletes the manifest.
bool CUpdateApplier::ApplyUpdate()
{
    if (!m_root)
        return false;
    QString error;
    const QString version = QString::fromUtf8(m_root.child("General").child("ApplicationVersion").text().get());
    if (!m_plan.empty() && !m_journal.Write(m_applicationName, version, m_rollBack, m_plan, &error)) {
        m_log.Write(QStringLiteral("Could not write the install journal %1: %2.").arg(m_journal.Path(), error));
        NoteProblem(QStringLiteral("the install journal %1 could not be written: %2").arg(m_journal.Path(), error));
        // No target has been moved yet, so dropping the copies and downloads is enough. Without a
        // journal no step may start, since an interruption could not be recovered.
        DiscardCopies(m_plan);
        DiscardStaged();
        DeleteUpdateInfo();
        return false;
    }
    for (const InstallStep& step : m_plan) {
        if (!DoStep(step)) {
            m_log.Write(QStringLiteral("Update of %1 failed: undoing the steps done.").arg(step.target));
            // The whole plan is passed, so the copies and downloads of steps that never ran are
            // cleared as well.
            RollBack(m_plan);
            // The journal goes last: a run cut short before finds it and tells the truth.
            DeleteUpdateInfo();
            if (!m_journal.Remove(&error))
                m_log.Write(QStringLiteral("Could not delete the install journal: %1.").arg(error));
            return false;
        }
    }
    SyncFolders(m_plan);
    FinishInstall(m_plan);
    return true;
}

// Cleans up after all steps are in place, for a fresh install and a recovered one alike. From here
// on the install counts as done, so failed deletes are only logged.
void CUpdateApplier::FinishInstall(const std::vector<InstallStep>& steps)
{
    // The journal goes last, after the manifest: a run cut short before it finds the
    // journal, rolls forward, deletes what is left here and says the install is finished
    // (a manifest left without its journal would read as an update never installed).
    for (const InstallStep& step : steps) {
        const QString target = Full(step.target);
        if (step.kind != InstallStep::Kind::Add) {
            // The program's own backup stays: the catch-up of skipped versions reads
            // its version. No other backup is needed once the install is whole.
            const bool program = step.kind == InstallStep::Kind::Replace && step.target == m_applicationName;
            if (!program && Present(Backup(target)) && !QFile::remove(Backup(target)))
                m_log.Write(QStringLiteral("Could not delete %1.").arg(Backup(target)));
        }
        if (step.kind != InstallStep::Kind::Remove)
            RemoveIfPresent(Staged(target));
    }
    if (!steps.empty())
        CountStep(); // an install without steps wrote no journal
    DeleteUpdateInfo();
    if (!steps.empty())
        CountStep();
    QString error;
    if (!m_journal.Remove(&error))
        m_log.Write(QStringLiteral("Could not delete the install journal: %1.").arg(error));
    // Last, as it needs the new files under their final names. It covers the program and the
    // updater, whether or not this install replaced them.
    MakeExecutable(m_applicationName);
    MakeExecutable(m_ownFileName);
}

// Checks every file of the install before the first further rename, so that a damaged copy is
// found while rolling back is still the only thing to do. A finished step is checked at its target
// and an open one at its copy. With a.so renamed and b.so still waiting, it hashes a.so itself and
// the copy of b.so. Remove steps have no content to check.
bool CUpdateApplier::CanRollForward(const std::vector<InstallStep>& steps) const
{
    for (const InstallStep& step : steps) {
        if (step.kind == InstallStep::Kind::Remove)
            continue;
        const QString target = Full(step.target);
        QString reason;
        if (!verified_copy::FileMatches(IsDone(step) ? target : Copy(target), step.size, step.sha256, &reason)) {
            m_log.Write(QStringLiteral("Cannot finish the install: %1.").arg(reason));
            NoteProblem(reason);
            return false;
        }
    }
    return true;
}

// True means a journal was found and acted on, whether forward or back, and the caller then starts
// the program. False means there was no usable journal, and the caller goes on to the manifest.
bool CUpdateApplier::RecoverInterruptedInstall()
{
    if (!m_journal.Exists())
        return false;
    m_recovered = true;
    QString application, version, error;
    std::vector<InstallStep> steps;
    if (!m_journal.Read(&application, &version, &m_rollBack, &steps, &error)) {
        m_log.Write(QStringLiteral("The install journal %1 cannot be read (%2): it is deleted and no file is moved.")
                        .arg(m_journal.Path(), error));
        m_failed = QStringLiteral("the journal of an install that was cut short cannot be read (%1), so no file of it "
                                  "was moved")
                       .arg(error);
        m_journal.Remove(&error);
        return false;
    }
    // All names are checked before any file is moved, because a single one outside the directory
    // rejects the journal as a whole.
    for (const InstallStep& step : steps) {
        if (!IsInsideProgramDirectory(step.target)) {
            m_log.Write(QStringLiteral("The install journal names \"%1\", not a file of the program directory: it is "
                                       "deleted and no file is moved.")
                            .arg(step.target));
            m_journal.Remove(&error);
            return false;
        }
    }
    m_applicationName = application;
    m_log.Write(QStringLiteral("Found the journal of %1 %2 that was cut short (%3 files).")
                    .arg(m_rollBack ? QStringLiteral("a roll back to version") : QStringLiteral("an install of version"),
                         version)
                    .arg(steps.size()));
    // Forward is tried first, as the remaining work is only renames of files already copied. Going
    // back is for when some content no longer matches, or when one of those renames fails.
    if (CanRollForward(steps)) {
        for (const InstallStep& step : steps) {
            if (!IsDone(step) && !DoStep(step)) {
                RollBack(steps);
                m_journal.Remove(&error);
                m_log.Write(QStringLiteral("Recovered: rolled back to the version before %1.").arg(version));
                FailRecovery(version);
                return true;
            }
        }
        SyncFolders(steps);
        FinishInstall(steps);
        m_log.Write(QStringLiteral("Recovered: rolled forward to version %1.").arg(version));
        m_finishedVersion = version;
        return true;
    }
    RollBack(steps);
    if (!m_journal.Remove(&error))
        m_log.Write(QStringLiteral("Could not delete the install journal: %1.").arg(error));
    m_log.Write(QStringLiteral("Recovered: rolled back to the version before %1.").arg(version));
    FailRecovery(version);
    return true;
}

// Uses m_rollBack as read from the journal, which describes the interrupted install and not a new
// one. The message also needs m_problem, so the cause must have been noted before this call.
void CUpdateApplier::FailRecovery(const QString& version)
{
    m_failed = m_rollBack ? QStringLiteral("a roll back to version %1 was cut short and could not be finished, so "
                                           "every file is back as it was before the roll back (%2)")
                                .arg(version, m_problem)
                          : QStringLiteral("an install of version %1 was cut short and could not be finished, so "
                                           "every file is back at the version before (%2)")
                                .arg(version, m_problem);
}

void CUpdateApplier::NoteProblem(const QString& reason) const
{
    // The first reason wins: later ones tend to follow from it, and the user is shown just one.
    if (m_problem.isEmpty())
        m_problem = reason;
}

// Used only when the lock could not be taken, so it reads and changes nothing on disk. The journal
// is asked first, as it names the program of an install already under way. Its other values go
// into locals and are dropped.
bool CUpdateApplier::FindApplicationName()
{
    QString application, version, error;
    std::vector<InstallStep> steps;
    bool rollBack = false;
    if (m_journal.Exists() && m_journal.Read(&application, &version, &rollBack, &steps, &error)) {
        m_applicationName = application;
        return true;
    }
    return LoadUpdateInfo(QLatin1String(update_files::kManifest));
}

void CUpdateApplier::MakeExecutable(const QString& name) const
{
    const QString path = m_programDirectory + name;
    // An empty name would make the path the program directory itself; the file test also keeps
    // folders out.
    if (name.isEmpty() || !QFileInfo(path).isFile())
        return;
    const QFile::Permissions mode = QFile::permissions(path);
    // The owner can always run the file; group and others can only if they may read it. Mode 0644
    // becomes 0755, 0640 becomes 0750 and 0600 becomes 0700.
    QFile::setPermissions(path, mode | QFile::ExeOwner | QFile::ExeUser
                                    | (mode & QFile::ReadGroup ? QFile::ExeGroup : QFile::Permissions())
                                    | (mode & QFile::ReadOther ? QFile::ExeOther : QFile::Permissions()));
}

// Starts the program on its own, so it outlives this process, and tells it through environment
// variables what happened. Each variable is set only when there is something to tell, so an
// ordinary update adds none of them. A replacement launch function gets just the path and no
// environment. A failed start is logged and not returned.
void CUpdateApplier::LaunchApplication()
{
    const QString program = m_programDirectory + m_applicationName;
    bool started = false;
    if (m_launch) {
        started = m_launch(program);
    } else {
        QProcess process;
        process.setProgram(program);
        process.setWorkingDirectory(m_programDirectory);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (m_recovered)
            environment.insert(QLatin1String(kRecoveredVariable), QStringLiteral("1"));
        if (!m_notFinished.isEmpty())
            environment.insert(QLatin1String(kNotFinishedVariable), m_notFinished);
        if (!m_failed.isEmpty())
            environment.insert(QLatin1String(kFailedVariable), m_failed);
        if (!m_finishedVersion.isEmpty())
            environment.insert(QLatin1String(kFinishedVariable), m_finishedVersion);
        if (m_rollBack)
            environment.insert(QLatin1String(kRollBackVariable), QStringLiteral("1"));
        if (!m_log.Problem().isEmpty())
            environment.insert(QLatin1String(kLogNotWrittenVariable), m_log.Problem());
        process.setProcessEnvironment(environment);
        started = process.startDetached();
    }
    m_log.Write(started ? QStringLiteral("Started %1.").arg(program) : QStringLiteral("Could not start %1.").arg(program));
}
