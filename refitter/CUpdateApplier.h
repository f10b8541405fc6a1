#pragma once

#include "refitter/InstallJournal.h"
#include "refitter/RefitterLog.h"

#include <pugixml.hpp>

#include <QString>

#include <functional>
#include <vector>

// Applies the update the client staged in the program directory (or the version kept
// before an install, which Roll Back Updates stages the same way, its manifest marked
// with General/RollBack 1): reads UpdateInfo.xml,
// checks every staged file against it by copying it into a private file while hashing,
// writes the install journal, swaps the checked copies in with backup copies, deletes
// the journal and then the manifest, and starts the client again. A failed step undoes
// the steps already done; an install cut short (the process killed) is found by its
// journal on the next run and brought back to the old version, or forward to the new
// one when every copy still to be installed is present and right. Only one updater
// runs per program directory.
class CUpdateApplier
{
public:
    // Renames a file over whatever has the new name; returns false when it fails
    // (tests replace it to fail on cue).
    using RenameFunction = std::function<bool(const QString& from, const QString& to)>;
    // Starts a program by its absolute path without arguments.
    using LaunchFunction = std::function<bool(const QString& program)>;
    // Called before every change of a file of the install and before its journal is
    // deleted, numbered from 1; false stops the run right there, as if the process had
    // been killed (tests and fuzzing).
    using StepHook = std::function<bool(int step)>;

    static CUpdateApplier& GetInstance();

    // An applier over the directory of the running program.
    CUpdateApplier();
    // An applier over `programDirectory` (ending with '/') as if its own file were `ownFileName`.
    CUpdateApplier(const QString& programDirectory, const QString& ownFileName);
    CUpdateApplier(const CUpdateApplier&) = delete;
    CUpdateApplier& operator=(const CUpdateApplier&) = delete;

    void SetRenameFunction(RenameFunction rename) { m_rename = std::move(rename); }
    void SetLaunchFunction(LaunchFunction launch) { m_launch = std::move(launch); }
    void SetStepHook(StepHook hook) { m_stepHook = std::move(hook); }

    // The whole sequence: the lock, a recovery when a journal is left, load, check,
    // apply, start the client. A lock held by another updater ends the run at once; a
    // lock file that cannot be used changes nothing but starts the client, told why.
    // False when a step hook stopped it.
    bool Run();

    void GetModulePath();
    bool LoadUpdateInfo(const QString& fileName);
    void DeleteUpdateInfo();
    // Checks every entry and prepares the plan: each staged file is copied into its
    // verified copy. An entry whose staged file cannot be checked (no size, no digest)
    // is refused and its staged file deleted.
    bool VerifyFiles();
    // Writes the journal, performs the plan, deletes the journal and the manifest; on
    // the first failure undoes what was done and returns false.
    bool ApplyUpdate();
    // Brings an install left by a killed run to one version; false when none was left.
    bool RecoverInterruptedInstall();
    void LaunchApplication();

    const QString& ProgramDirectory() const { return m_programDirectory; }
    const QString& ApplicationName() const { return m_applicationName; }
    const QString& OwnFileName() const { return m_ownFileName; }
    // Why the run could not install, as the started client is told; empty after a run
    // that held the lock.
    const QString& NotFinishedReason() const { return m_notFinished; }
    // Why an update (or the recovery of one cut short) was refused or failed, as the
    // started client is told: what happened to the files, and the first problem met.
    const QString& FailureReason() const { return m_failed; }
    // The version a recovery finished the install of; empty when none did.
    const QString& FinishedVersion() const { return m_finishedVersion; }

    // The largest manifest read.
    static constexpr qint64 kMaxManifestBytes = 4 * 1024 * 1024;
    // Set in the client's environment by an updater that recovered an install, so that
    // the client does not hand over to the updater again for the same journal.
    static constexpr const char* kRecoveredVariable = "VARENTA_UPDATE_RECOVERED";
    // Set in the client's environment, to why, by an updater that could not take its
    // lock: the client then starts without handing over and tells the user.
    static constexpr const char* kNotFinishedVariable = "VARENTA_UPDATE_NOT_FINISHED";
    // Set in the client's environment, to the log's path and the reason, by an updater
    // that could not write its log: the client tells the user.
    static constexpr const char* kLogNotWrittenVariable = "VARENTA_UPDATE_LOG_NOT_WRITTEN";
    // Set in the client's environment, to FailureReason(), by an updater whose update or
    // recovery was refused or failed: the client tells the user why.
    static constexpr const char* kFailedVariable = "VARENTA_UPDATE_FAILED";
    // Set in the client's environment, to the version, by an updater that finished an
    // install that was cut short: the client tells the user.
    static constexpr const char* kFinishedVariable = "VARENTA_UPDATE_FINISHED";
    // Set in the client's environment by an updater whose run (or recovered journal) was
    // a roll back, so that the client tells of a roll back, not of an update.
    static constexpr const char* kRollBackVariable = "VARENTA_UPDATE_ROLLBACK";
    // When set to N, the updater stops itself (SIGSTOP) before change N of the install,
    // for the test that kills it there.
    static constexpr const char* kStopBeforeStepVariable = "VARENTA_REFITTER_STOP_BEFORE_STEP";

private:
    struct Stopped
    {
    };

    bool RunSteps();
    bool IsInsideProgramDirectory(const QString& name) const;
    // The first folder on the way from the program directory to `name` that is a link,
    // or empty: no folder is made and no file written through a link.
    QString FolderLinkOnTheWay(const QString& name) const;
    bool PlanStagedEntry(const pugi::xml_node& file, const QString& name);
    void RefuseStaged(const QString& staged, const QString& why);
    void CountStep();
    bool Rename(const QString& from, const QString& to);
    bool DoStep(const InstallStep& step);
    bool IsDone(const InstallStep& step) const;
    bool CanRollForward(const std::vector<InstallStep>& steps) const;
    void RollBack(const std::vector<InstallStep>& steps);
    void DiscardCopies(const std::vector<InstallStep>& steps) const;
    // The staged files of a refused update: without its manifest nothing installs them.
    void DiscardStaged() const;
    // After a roll back: the staged files of the steps (the manifest goes with the
    // journal, so nothing would install them) and every backup that only repeats the
    // file it backs up (a second name made before a step that never ran).
    void DiscardLeftovers(const std::vector<InstallStep>& steps) const;
    void SyncFolders(const std::vector<InstallStep>& steps) const;
    void FinishInstall(const std::vector<InstallStep>& steps);
    void MakeExecutable(const QString& name) const;
    // Keeps the first problem of the run, for the client's message.
    void NoteProblem(const QString& reason) const;
    void FailRecovery(const QString& version);
    // The program to start, read from the journal or the manifest without changing a file.
    bool FindApplicationName();
    QString Full(const QString& name) const { return m_programDirectory + name; }
    // What the run installs, for its messages: "update", or "roll back".
    QString What() const { return m_rollBack ? QStringLiteral("roll back") : QStringLiteral("update"); }

    QString m_programDirectory;
    QString m_applicationName;
    QString m_ownFileName;
    pugi::xml_document m_document;
    pugi::xml_node m_root;
    InstallJournal m_journal;
    std::vector<InstallStep> m_plan;
    int m_step = 0;
    bool m_recovered = false;
    bool m_rollBack = false; // the manifest (or the journal) puts a kept version back
    QString m_notFinished;
    mutable QString m_problem; // the first problem met, also by the const checks
    QString m_failed;
    QString m_finishedVersion;
    RenameFunction m_rename;
    LaunchFunction m_launch;
    StepHook m_stepHook;
    RefitterLog m_log;
};
