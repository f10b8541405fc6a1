/*
 * Reads, writes, compares and renames files through POSIX and Qt calls for code that needs each
 * step on disk before the next. Reading goes through OpenPlainFile, whose descriptor ReadPlainFile
 * hands to a QFile. WriteWholeFile flushes a temporary and renames it, but leaves flushing the
 * folder to its caller, who uses SyncDirectory. Nothing is kept between calls.
 */
#include "refitter/FileSync.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace file_sync {

namespace {

bool SyncPath(const QString& path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The result is kept so that the descriptor is closed whether or not the flush worked.
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

} // namespace

int OpenPlainFile(const QString& path, QString* reason)
{
    // Without O_NONBLOCK, opening a pipe that has no writer would wait here; with it the open
    // returns and the type check below refuses the pipe.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        *reason = QStringLiteral("cannot open %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return -1;
    }
    struct stat info {};
    // The type is asked of the open descriptor, not of the path, so it holds for the very file
    // that is read later, even if the name is changed meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        *reason = QStringLiteral("%1 is not a plain file").arg(path);
        return -1;
    }
    return fd;
}

bool ReadPlainFile(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* reason)
{
    bytes->clear();
    // exists() follows links, so a link to nothing looks absent; the second test keeps it from
    // being reported as "missing" and lets OpenPlainFile refuse it.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
        *reason = QStringLiteral("missing");
        return false;
    }
    const int fd = OpenPlainFile(path, reason);
    if (fd < 0)
        return false;
    QFile file;
    // Once this open succeeds the QFile owns the descriptor and closes it; only on failure must it
    // be closed by hand.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *reason = file.errorString();
        return false;
    }
    if (file.size() > maxBytes) {
        *reason = QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(maxBytes);
        return false;
    }
    *bytes = file.read(maxBytes + 1);
    // One byte more than the limit was asked for, so a file that grew after the size check is
    // still caught: with a limit of 10, 11 bytes read means too large.
    if (bytes->size() > maxBytes) {
        *reason = QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(maxBytes);
        bytes->clear();
        return false;
    }
    return true;
}

bool SyncDirectory(const QString& directory) { return SyncPath(directory, O_RDONLY | O_DIRECTORY); }

bool SyncFile(const QString& path) { return SyncPath(path, O_RDONLY | O_NOFOLLOW); }

bool RenameOver(const QString& from, const QString& to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* reason)
{
    // The temporary lies in the target's folder because rename cannot cross file systems. mkstemp
    // overwrites the six X in place, so this array then holds the real name.
    QByteArray temp = QFile::encodeName(path) + kTemporaryMark + "XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        *reason = QStringLiteral("cannot create a file beside %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // The umask can only be read by setting it, so it is put back at once. mkstemp makes the file
    // private; with a umask of 022 the fchmod below widens it to 0644.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    bool ok = ::fchmod(fd, 0666 & ~mask) == 0;
    for (qsizetype done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        // A short write goes on from the new offset and an interrupted one is repeated from the
        // same offset; any other result ends the loop as a failure.
        ok = n > 0 || (n < 0 && errno == EINTR);
        done += n > 0 ? n : 0;
    }
    ok = ok && ::fsync(fd) == 0;
    // Saved because close may change errno; the message below uses the fresh errno only when the
    // rename is what failed.
    const int error = errno;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temp.constData(), QFile::encodeName(path).constData()) != 0) {
        *reason = QStringLiteral("cannot write %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(ok ? errno : error)));
        ::unlink(temp.constData());
        return false;
    }
    return true;
}

void RemoveLeftTemporaries(const QString& path)
{
    const QFileInfo file(path);
    // The file name is escaped so that its dots match only dots, and the whole name must match:
    // for "a.xml", "a.xml.varenta-save.Ab3dE9" is removed but "a.xml.varenta-save.Ab3" stays.
    const QRegularExpression left(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(file.fileName() + QLatin1String(kTemporaryMark)) + QStringLiteral("[A-Za-z0-9]{6}")));
    const QDir folder = file.dir();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (left.match(name).hasMatch() && !QFileInfo(folder.filePath(name)).isSymLink())
            QFile::remove(folder.filePath(name));
}

bool SameContent(const QString& a, const QString& b)
{
    const QFileInfo first(a), second(b);
    if (first.isSymLink() || second.isSymLink() || !first.isFile() || !second.isFile()
        || first.size() != second.size())
        return false;
    QFile one(a), two(b);
    if (!one.open(QIODevice::ReadOnly) || !two.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 kChunk = 64 * 1024;
    while (!one.atEnd()) {
        const QByteArray bytes = one.read(kChunk);
        // An empty chunk before the end means the read failed, which counts as different content.
        if (bytes.isEmpty() || bytes != two.read(kChunk))
            return false;
    }
    return two.atEnd();
}

bool LinkOrCopy(const QString& existing, const QString& link)
{
    if (::link(QFile::encodeName(existing).constData(), QFile::encodeName(link).constData()) == 0)
        return true;
    // Any failure of the hard link leads here. The copy is flushed under another name before it is
    // renamed, so `link` never names a half-written file.
    const QString part = link + QStringLiteral(".part");
    // QFile::copy does not overwrite, so a part left by an earlier run would make it fail.
    QFile::remove(part);
    if (!QFile::copy(existing, part) || !SyncFile(part) || !RenameOver(part, link)) {
        QFile::remove(part);
        return false;
    }
    return true;
}

} // namespace file_sync
