#include "core/WholeFile.h"

#include <QSaveFile>

bool WriteWholeFile(const QString& path, const std::function<void(QIODevice&)>& write)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    write(file);
    // QSaveFile buffers: a write that failed on the way shows only at the flush, and a
    // cut file must never be committed.
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
