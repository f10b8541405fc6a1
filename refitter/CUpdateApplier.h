#pragma once

#include "refitter/RefitterLog.h"

#include <pugixml.hpp>

#include <QString>

#include <functional>
#include <vector>

// Applies the update the client staged in the program directory: reads UpdateInfo.xml,
// deletes it, checks every staged file against it, swaps the staged files in with
// backup copies, and starts the client again. Any failed entry undoes the entries
// already applied, so the installation is either the new one or the old one.
class CUpdateApplier
{
public:
    // Renames a file; returns false when it fails (tests replace it to fail on cue).
    using RenameFunction = std::function<bool(const QString& from, const QString& to)>;
    // Starts a program by its absolute path without arguments.
    using LaunchFunction = std::function<bool(const QString& program)>;

    static CUpdateApplier& GetInstance();

    // An applier over the directory of the running program.
    CUpdateApplier();
    // An applier over `programDirectory` (ending with '/') as if its own file were `ownFileName`.
    CUpdateApplier(const QString& programDirectory, const QString& ownFileName);
    CUpdateApplier(const CUpdateApplier&) = delete;
    CUpdateApplier& operator=(const CUpdateApplier&) = delete;

    void SetRenameFunction(RenameFunction rename) { m_rename = std::move(rename); }
    void SetLaunchFunction(LaunchFunction launch) { m_launch = std::move(launch); }

    // The whole sequence: load, delete the manifest, check, apply, start the client.
    void Run();

    void GetModulePath();
    bool LoadUpdateInfo(const QString& fileName);
    void DeleteUpdateInfo();
    bool VerifyFiles();
    // Applies every entry in document order; on the first failure undoes what was
    // applied and returns false.
    bool ApplyUpdate();
    bool AddFile(const QString& directory, const QString& name);
    bool PatchFile(const QString& directory, const QString& name);
    bool RemoveFile(const QString& directory, const QString& name);
    void LaunchApplication();

    const QString& ProgramDirectory() const { return m_programDirectory; }
    const QString& ApplicationName() const { return m_applicationName; }
    const QString& OwnFileName() const { return m_ownFileName; }

    // The largest manifest read.
    static constexpr qint64 kMaxManifestBytes = 4 * 1024 * 1024;

private:
    struct AppliedEntry
    {
        enum class Kind { Added, Patched, Removed };
        Kind kind;
        QString target;
    };

    bool IsInsideProgramDirectory(const QString& name) const;
    bool VerifyStagedFile(const pugi::xml_node& file) const;
    bool Rename(const QString& from, const QString& to);
    void UndoApplied();
    void FinishApplied();
    void MakeExecutable(const QString& name) const;

    QString m_programDirectory;
    QString m_applicationName;
    QString m_ownFileName;
    pugi::xml_document m_document;
    pugi::xml_node m_root;
    std::vector<AppliedEntry> m_applied;
    RenameFunction m_rename;
    LaunchFunction m_launch;
    RefitterLog m_log;
};
