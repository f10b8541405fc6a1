#pragma once

#include <QString>

#include <functional>

class QIODevice;

// Writes a whole file as ReplaceFileContent (FileReplace.h) does: `write` fills the
// file's new bytes, which replace the earlier file only once all of them reached the
// disk, never through a link another user may have put there. On any failure (the file
// cannot be made, a full disk, not a plain file) the earlier file is left whole and
// false is returned.
bool WriteWholeFile(const QString& path, const std::function<void(QIODevice&)>& write);
