#pragma once

#include <QString>

#include <functional>

class QIODevice;

// Writes a file through a temporary one renamed over it: `write` fills the open
// temporary file, and only when every byte reached the disk does the rename happen.
// On any failure (the file cannot be made, a full disk) the earlier file is left
// whole and false is returned.
bool WriteWholeFile(const QString& path, const std::function<void(QIODevice&)>& write);
