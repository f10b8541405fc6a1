#pragma once

#include <QString>

// Durability helpers of the install: what is renamed or written must be on disk before
// the next step depends on it.
namespace file_sync {

// Flushes a folder's entries (renames, new and deleted names) to disk.
bool SyncDirectory(const QString& directory);
// Flushes a file's bytes to disk.
bool SyncFile(const QString& path);
// Renames `from` to `to` in one step, replacing what `to` names (rename(2)).
bool RenameOver(const QString& from, const QString& to);
// Both are plain files (not links) with the same bytes: two names of one file, or a
// file and its copy.
bool SameContent(const QString& a, const QString& b);
// A second name for `existing` (a hard link), or where links are not possible a copy
// written beside `link` and renamed onto it; `link` must not exist.
bool LinkOrCopy(const QString& existing, const QString& link);

} // namespace file_sync
