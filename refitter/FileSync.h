#pragma once

#include <QString>

// Durability helpers of the install: what is renamed or written must be on disk before
// the next step depends on it. And the one way the updater opens a file to read it.
namespace file_sync {

// Opens a plain file for reading without following a link at its last component and
// without waiting on a pipe; -1 with `reason` set when it is not one.
int OpenPlainFile(const QString& path, QString* reason);
// The whole of such a file when it holds at most `maxBytes`; false, with `reason` set
// (to "missing" for a file that does not exist), otherwise.
bool ReadPlainFile(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* reason);

// Flushes a folder's entries (renames, new and deleted names) to disk.
bool SyncDirectory(const QString& directory);
// Flushes a file's bytes to disk.
bool SyncFile(const QString& path);
// Renames `from` to `to` in one step, replacing what `to` names (rename(2)).
bool RenameOver(const QString& from, const QString& to);
// Both are plain files (not links) with the same bytes: two names of one file, or a
// file and its copy.
bool SameContent(const QString& a, const QString& b);
// Writes `bytes` as the whole file `path` through a new file beside it, flushed and
// renamed over whatever `path` names (a link there is replaced, never followed), with
// the rights a new file gets under the umask. False with `reason` set on failure, and
// nothing changed. The new file's name is `path` + kTemporaryMark + six letters or digits.
bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* reason);
inline constexpr const char* kTemporaryMark = ".varenta-save.";
// Removes the new files of WriteWholeFile for `path` that a killed updater left; only
// while this updater holds the updater's lock, so that none is still being written.
void RemoveLeftTemporaries(const QString& path);
// A second name for `existing` (a hard link), or where links are not possible a copy
// written beside `link` and renamed onto it; `link` must not exist.
bool LinkOrCopy(const QString& existing, const QString& link);

} // namespace file_sync
