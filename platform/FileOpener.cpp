/*
 * Checks a path or address before QDesktopServices gets it, and keeps one replaceable pointer to
 * the opener in force. A null pointer stands for the desktop opener, which is built on first use.
 */
#include "platform/FileOpener.h"

#include <QDesktopServices>
#include <QFileInfo>

bool FileOpener::OpenFile(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

bool FileOpener::OpenWebPage(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    return QDesktopServices::openUrl(url);
}

namespace {
FileOpener& DesktopOpener()
{
    static FileOpener opener;
    return opener;
}

FileOpener*& Current()
{
    static FileOpener* current = nullptr;
    return current;
}
} // namespace

FileOpener& CurrentFileOpener()
{
    return Current() ? *Current() : DesktopOpener();
}

FileOpener* SetFileOpener(FileOpener* opener)
{
    // Null here means the desktop opener was in force, so handing the result back to this function
    // restores the earlier state exactly.
    FileOpener* previous = Current();
    Current() = opener;
    return previous;
}
