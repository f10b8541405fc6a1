#pragma once

// The names of every file the update cycle creates, reads or deletes in the program
// directory. The updater keeps its own copy of this table (refitter/UpdateFileNames.h):
// the two programs share no source, only these names, and a test keeps the two
// blocks below word for word the same.
namespace update_files {

// --- file names: begin ---
// The current manifest, downloaded by the client and read by both programs.
inline constexpr const char* kManifest = "UpdateInfo.xml";
// The manifest of one past version, filled with its four version components.
inline constexpr const char* kVersionedManifestFormat = "UpdateInfo.%d.%d.%d.%d.xml";
// A listed file's staged copy and its backup copy: the file name followed directly
// by the suffix, with no separator.
inline constexpr const char* kStagedSuffix = "tmp";
inline constexpr const char* kBackupSuffix = "backup";
// The updater's private copy of a staged file: the bytes it checked and installs.
inline constexpr const char* kVerifiedSuffix = "verified";
// The install journal: every planned step of a running install, deleted last.
inline constexpr const char* kInstallJournal = "UpdateJournal.xml";
// Held by the running updater: one updater per program directory.
inline constexpr const char* kUpdaterLock = "Refitter.lock";
// The updater program, which swaps the staged files in.
inline constexpr const char* kUpdater = "Refitter";
// The present version's files, kept by the install for a roll-back.
inline constexpr const char* kBackupFolder = "QuillanBackup/";
// The settings changes an install (the update's patches) or a roll back (their
// reversal) brings, put in place with its files and applied to the settings file as it
// then is by the first start of the version they belong to.
inline constexpr const char* kSettingsPatches = "SettingsPatches.xml";
// --- file names: end ---

} // namespace update_files
