#pragma once

#include <QString>

// The checks of a staged file against its manifest entry. The install never trusts a
// name twice: the staged file is opened once (never through a link), its bytes are
// hashed while they are copied into a private file, and that private file is what
// gets installed, so a file swapped after the check is never the one installed.
namespace verified_copy {

// Copies `staged` into `copy` (created afresh, owner-only) while hashing; true when the
// bytes are exactly `size` long and their SHA-256 is `sha256` (lower-case hex). On
// false nothing is left under `copy` and `reason` says why.
bool CopyVerified(const QString& staged, const QString& copy, qint64 size, const QString& sha256, QString* reason);
// `path` is a plain file (not a link) of `size` bytes whose SHA-256 is `sha256`.
bool FileMatches(const QString& path, qint64 size, const QString& sha256, QString* reason);
// 64 hex digits, lower-cased; empty when the text is not one.
QString ParseSha256(const QString& text);

} // namespace verified_copy
