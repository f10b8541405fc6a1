#include "net/LocalListReader.h"

#include "core/WorkerThread.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString CantOpenText(const QString& path, int error)
{
    return QStringLiteral("Can't open the list file %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error)));
}

// Closes a descriptor when it goes out of scope.
struct Descriptor
{
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

LocalListReader::LocalListReader(const QString& path, const SymbolListSource::Limits& limits, Done done)
    : ListReader(std::move(done))
{
    auto outcome = std::make_shared<SymbolListLines>();
    m_thread = std::make_unique<WorkerThread>([path, limits, outcome] { *outcome = Read(path, limits); },
                                              [this, outcome] { Finish(std::move(*outcome)); });
}

LocalListReader::~LocalListReader() = default;

SymbolListLines LocalListReader::Read(const QString& path, const SymbolListSource::Limits& limits)
{
    // Opened without waiting, so a pipe or a device never holds the worker; the type
    // is then checked on what was opened, not on the name.
    const Descriptor file{::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0)
        return SymbolListLines::Refused(CantOpenText(path, errno));
    struct stat status = {};
    if (::fstat(file.fd, &status) != 0)
        return SymbolListLines::Refused(CantOpenText(path, errno));
    if (!S_ISREG(status.st_mode))
        return SymbolListLines::Refused(QStringLiteral("The list file %1 is not a regular file").arg(path));
    if (status.st_size > limits.maxBytes)
        return SymbolListLines::Refused(ListTooLargeText(limits.maxBytes));

    // Read up to one byte past the cap, so a file that grew since is still caught.
    QByteArray body;
    body.reserve(qsizetype(status.st_size));
    char chunk[65536];
    while (body.size() <= limits.maxBytes) {
        const ssize_t got = ::read(file.fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return SymbolListLines::Refused(QStringLiteral("Can't read the list file %1: %2")
                                                .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        if (got == 0)
            break;
        body.append(chunk, got);
    }
    return SymbolListLines::Split(body, limits.maxBytes, limits.maxLineLength);
}
