/*
 * Lets the caller's function fill a buffer in memory and passes the finished bytes to
 * ReplaceFileContent, so the file is not touched while they are still being made.
 */
#include "core/WholeFile.h"

#include "core/FileReplace.h"

#include <QBuffer>
#include <QFile>

bool WriteWholeFile(const QString& path, const std::function<void(QIODevice&)>& write, QString* reason)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    write(buffer);
    buffer.close();
    std::string error;
    if (ReplaceFileContent(QFile::encodeName(path).toStdString(), std::string_view(bytes.constData(), size_t(bytes.size())),
                           &error))
        return true;
    if (reason)
        *reason = QString::fromStdString(error);
    return false;
}

// An empty reason adds no line break after the message.
std::string WriteFailureText(const char* message, const QString& reason)
{
    return reason.isEmpty() ? std::string(message) : std::string(message) + "\n" + reason.toStdString();
}
