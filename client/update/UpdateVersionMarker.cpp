#include "client/update/UpdateVersionMarker.h"

#include "VersionInfo.h"

#include <QFile>

namespace {

constexpr std::string_view kKey = "VarentaFileVersion=";
// The longest version text read after the key ("65535.65535.65535.65535").
constexpr size_t kMaxVersionLength = 23;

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
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Read in blocks; the tail of each block is kept so that a marker across two
    // blocks is still found. The key's own text in this program (followed by a NUL
    // and no version) is passed over.
    constexpr qint64 kBlock = 1 << 20;
    const qsizetype keep = static_cast<qsizetype>(kKey.size() + kMaxVersionLength + 1);
    const QByteArray key(kKey.data(), static_cast<qsizetype>(kKey.size()));
    QByteArray window;
    while (true) {
        const QByteArray block = file.read(kBlock);
        const bool last = block.size() < kBlock;
        window += block;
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
