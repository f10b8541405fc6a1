#include "core/WholeFile.h"

#include "core/FileReplace.h"

#include <QBuffer>
#include <QFile>

bool WriteWholeFile(const QString& path, const std::function<void(QIODevice&)>& write)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    write(buffer);
    buffer.close();
    std::string error;
    return ReplaceFileContent(QFile::encodeName(path).toStdString(), std::string_view(bytes.constData(), size_t(bytes.size())),
                              &error);
}
