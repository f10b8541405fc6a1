#pragma once

#include <QString>

#include <functional>
#include <string>

class QIODevice;

// Writes a whole file as ReplaceFileContent (FileReplace.h) does: `write` fills the
// file's new bytes, which replace the earlier file only once all of them reached the
// disk, never through a link another user may have put there. On any failure (the file
// cannot be made, a full disk, not a plain file) the earlier file is left whole and
// false is returned, with `reason` (when given) naming the file and why.
bool WriteWholeFile(const QString& path, const std::function<void(QIODevice&)>& write, QString* reason = nullptr);

// The text of a box that tells a failed write: the program's own message, then the reason.
std::string WriteFailureText(const char* message, const QString& reason);
