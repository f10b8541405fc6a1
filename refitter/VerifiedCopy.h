#pragma once

#include <QString>

// The checks of a staged file against its manifest entry. The install never trusts a
// name twice: the staged file is opened once (never through a link), its bytes are
// hashed while they are copied into a private file, and that private file is what
// gets installed, so a file swapped after the check is never the one installed.
namespace verified_copy {

// Copies `staged` into `copy` (created afresh) while hashing; true when the bytes are
// exactly `size` long and their SHA-256 is `sha256` (lower-case hex). On false nothing
// is left under `copy` and `reason` says why. The copy gets the permissions of
// `target`, the file it is to replace, so that every user who could read that file
// (another user's updater finishing a cut-short install among them) can read the copy;
// for a new file, those a new file of the folder gets: read and write for the owner,
// the folder's read and write rights for its group and for others, under the umask.
bool CopyVerified(const QString& staged, const QString& copy, const QString& target, qint64 size,
                  const QString& sha256, QString* reason);
// `path` is a plain file (not a link) of `size` bytes whose SHA-256 is `sha256`.
bool FileMatches(const QString& path, qint64 size, const QString& sha256, QString* reason);
// 64 hex digits, lower-cased; empty when the text is not one.
QString ParseSha256(const QString& text);

} // namespace verified_copy
