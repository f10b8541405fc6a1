/*
 * Checks a file against an expected size and SHA-256, either while copying it or in place.
 * CopyVerified and FileMatches share one path: file_sync::OpenPlainFile opens the file, HashStream
 * reads it and fills in digest and length, and Matches compares those two. Matches runs only after
 * HashStream succeeded, so its inputs are complete. CopyVerified also syncs the copy and unlinks
 * it when a later step fails.
 */
#include "refitter/VerifiedCopy.h"

#include "refitter/FileSync.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace verified_copy {

namespace {

constexpr qint64 kChunk = 64 * 1024;

// A descriptor closed on every way out.
class Fd
{
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return m_fd; }
    // Closes early so the caller sees an error that close reports; the destructor would drop it.
    // Setting m_fd to -1 keeps the destructor from closing the same number again.
    bool Close()
    {
        const bool closed = ::close(m_fd) == 0;
        m_fd = -1;
        return closed;
    }

private:
    int m_fd;
};

QString SystemError(const QString& what) { return what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)); }

// The permissions a copy that is to replace `target` is created with; `exact` when they
// stand as they are, else they are those of a new file and the umask applies.
mode_t CopyMode(const QString& target, bool* exact)
{
    struct stat info {};
    *exact = ::lstat(QFile::encodeName(target).constData(), &info) == 0 && S_ISREG(info.st_mode);
    if (*exact)
        return info.st_mode & 0777;
    struct stat folder {};
    if (::stat(QFile::encodeName(QFileInfo(target).absolutePath()).constData(), &folder) != 0)
        return 0600;
    // Execute bits of the folder are masked out: a 0775 folder gives 0600 | 0064 = 0664, which a
    // umask of 022 cuts to 0644 at open.
    return 0600 | (folder.st_mode & 0066);
}

bool WriteAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        // A signal before any byte was written is no failure; a partial write goes on from the
        // first unwritten byte.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

// Reads the open file to its end (at most `size` + 1 bytes), hashing and, when `out` is
// open, copying. False on a read or write error or when the file is longer than `size`.
bool HashStream(int in, int out, qint64 size, const QString& path, QByteArray* digest, qint64* length, QString* reason)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray buffer(kChunk, Qt::Uninitialized);
    *length = 0;
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), size_t(kChunk));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            *reason = SystemError(QStringLiteral("cannot read %1").arg(path));
            return false;
        }
        if (got == 0)
            break;
        *length += got;
        // Checked before the chunk is written, so the copy never grows past `size` and an
        // oversized file is not read to its end.
        if (*length > size) {
            *reason = QStringLiteral("%1 holds more than the %2 bytes the manifest lists").arg(path).arg(size);
            return false;
        }
        hash.addData(QByteArrayView(buffer.constData(), got));
        if (out >= 0 && !WriteAll(out, buffer.constData(), got)) {
            *reason = SystemError(QStringLiteral("cannot write the copy of %1").arg(path));
            return false;
        }
    }
    *digest = hash.result().toHex();
    return true;
}

bool Matches(const QString& path, qint64 size, const QString& sha256, const QByteArray& digest, qint64 length,
             QString* reason)
{
    if (length != size) {
        *reason = QStringLiteral("%1 holds %2 bytes, the manifest lists %3").arg(path).arg(length).arg(size);
        return false;
    }
    // The digest is lower-case hex, so `sha256` must be too, as ParseSha256 returns it; the empty
    // string it gives for bad text can never match.
    if (QString::fromLatin1(digest) != sha256) {
        *reason = QStringLiteral("%1: SHA-256 differs from the manifest").arg(path);
        return false;
    }
    return true;
}

} // namespace

QString ParseSha256(const QString& text)
{
    if (text.size() != 64)
        return {};
    for (const QChar c : text) {
        if (!c.isDigit() && !(c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')))
            return {};
        // QChar::isDigit also accepts decimal digits of other scripts, which are no hex digits
        // here; this refuses them.
        if (c.unicode() > 0x7f)
            return {};
    }
    return text.toLower();
}

bool CopyVerified(const QString& staged, const QString& copy, const QString& target, qint64 size,
                  const QString& sha256, QString* reason)
{
    Fd in(file_sync::OpenPlainFile(staged, reason));
    if (in.Get() < 0)
        return false;
    const QByteArray copyName = QFile::encodeName(copy);
    ::unlink(copyName.constData()); // a leftover of an earlier run, never followed
    bool exact = false;
    const mode_t mode = CopyMode(target, &exact);
    Fd out(::open(copyName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    // open applies the umask, so a replaced file's 0664 could arrive as 0644; fchmod restores the
    // exact mode. A new file skips this and keeps the umask's result.
    if (out.Get() < 0 || (exact && ::fchmod(out.Get(), mode) != 0)) {
        *reason = SystemError(QStringLiteral("cannot create %1").arg(copy));
        if (out.Get() >= 0)
            ::unlink(copyName.constData());
        return false;
    }
    QByteArray digest;
    qint64 length = 0;
    const bool copied = HashStream(in.Get(), out.Get(), size, staged, &digest, &length, reason)
                        && Matches(staged, size, sha256, digest, length, reason);
    const bool synced = copied && ::fsync(out.Get()) == 0;
    // The reason is built before Close runs, since close could overwrite the errno that fsync
    // left.
    if (copied && !synced)
        *reason = SystemError(QStringLiteral("cannot write %1").arg(copy));
    // Close stands first in the condition so that it runs on success and on failure alike.
    if (!out.Close() || !synced) {
        ::unlink(copyName.constData());
        return false;
    }
    return true;
}

bool FileMatches(const QString& path, qint64 size, const QString& sha256, QString* reason)
{
    Fd in(file_sync::OpenPlainFile(path, reason));
    if (in.Get() < 0)
        return false;
    QByteArray digest;
    qint64 length = 0;
    // With -1 for `out`, HashStream hashes without writing anything.
    return HashStream(in.Get(), -1, size, path, &digest, &length, reason)
           && Matches(path, size, sha256, digest, length, reason);
}

} // namespace verified_copy
