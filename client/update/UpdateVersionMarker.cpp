#include "client/update/UpdateVersionMarker.h"

#include "VersionInfo.h"

#include "core/RegularFile.h"

#include <QByteArray>

#include <algorithm>
#include <cstdio>
#include <memory>

#include <sys/stat.h>

namespace {

constexpr std::string_view kKey = "VarentaFileVersion=";
// The longest version text read after the key ("65535.65535.65535.65535").
constexpr size_t kMaxVersionLength = 23;
// The largest program file searched for its marker.
constexpr size_t kMaxProgramBytes = size_t(1) << 30;

#define VARENTA_TEXT(x) #x
#define VARENTA_NUMBER_TEXT(x) VARENTA_TEXT(x)

// This program's own marker; kept by the linker although nothing reads it here.
[[gnu::used]] const char kProgramMarker[] =
    "VarentaFileVersion=" VARENTA_NUMBER_TEXT(VARENTA_VERSION_MAJOR) "." VARENTA_NUMBER_TEXT(
        VARENTA_VERSION_MINOR) "." VARENTA_NUMBER_TEXT(VARENTA_VERSION_PATCH) "." VARENTA_NUMBER_TEXT(VARENTA_VERSION_TWEAK);

#undef VARENTA_NUMBER_TEXT
#undef VARENTA_TEXT

// The version that follows a key at `at`: digits and points closed by a NUL.
std::optional<std::string> VersionAt(const QByteArray& bytes, qsizetype at)
{
    std::string version;
    for (qsizetype i = at; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\0')
            return version.empty() ? std::nullopt : std::optional<std::string>(version);
        if ((c < '0' || c > '9') && c != '.')
            return std::nullopt;
        if (version.size() == kMaxVersionLength)
            return std::nullopt;
        version += c;
    }
    return std::nullopt;
}

} // namespace

std::string VersionMarkerBytes(std::string_view version)
{
    std::string bytes(kKey);
    bytes += version;
    bytes += '\0';
    return bytes;
}

std::optional<std::string> ReadVersionMarker(const std::string& path)
{
    // Only a plain file (a pipe or a device never ends), reached without a link another
    // user may have put there, and never more of it than it held when it was opened.
    std::string error;
    std::FILE* opened = OpenRegularFile(path, kMaxProgramBytes, &error);
    if (!opened)
        return std::nullopt;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(opened, &std::fclose);
    struct stat info{};
    if (::fstat(::fileno(file.get()), &info) != 0)
        return std::nullopt;
    qint64 left = info.st_size;
    // Read in blocks; the tail of each block is kept so that a marker across two
    // blocks is still found. The key's own text in this program (followed by a NUL
    // and no version) is passed over.
    constexpr qint64 kBlock = 1 << 20;
    const qsizetype keep = static_cast<qsizetype>(kKey.size() + kMaxVersionLength + 1);
    const QByteArray key(kKey.data(), static_cast<qsizetype>(kKey.size()));
    QByteArray window;
    QByteArray block(kBlock, Qt::Uninitialized);
    while (true) {
        const size_t got = std::fread(block.data(), 1, static_cast<size_t>(std::min(kBlock, left)), file.get());
        left -= static_cast<qint64>(got);
        const bool last = got == 0 || left <= 0;
        window.append(block.constData(), static_cast<qsizetype>(got));
        qsizetype from = 0;
        for (qsizetype at = window.indexOf(key, from); at >= 0; at = window.indexOf(key, from)) {
            const qsizetype versionAt = at + key.size();
            if (!last && window.size() - versionAt <= static_cast<qsizetype>(kMaxVersionLength))
                break; // complete it with the next block
            if (std::optional<std::string> version = VersionAt(window, versionAt))
                return version;
            from = at + 1;
        }
        if (last)
            return std::nullopt;
        window = window.right(keep);
    }
}
