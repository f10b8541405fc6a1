#include "client/update/UpdateVersionMarker.h"

#include "VersionInfo.h"

#include "core/RegularFile.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include <elf.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view kKey = "VarentaFileVersion=";
// The longest version text read after the key ("65535.65535.65535.65535").
constexpr size_t kMaxVersionLength = 23;
// The most a marker section can hold: the key, the version and its NUL.
constexpr size_t kMaxMarkerBytes = kKey.size() + kMaxVersionLength + 1;
// The largest program file whose marker is read.
constexpr size_t kMaxProgramBytes = size_t(1) << 30;
// Far more sections than a program file has.
constexpr size_t kMaxSections = 4096;

#define VARENTA_TEXT(x) #x
#define VARENTA_NUMBER_TEXT(x) VARENTA_TEXT(x)

// This program's own marker; kept by the compiler and the linker although nothing reads it here.
[[gnu::used, gnu::retain, gnu::section("varenta_version")]] const char kProgramMarker[] =
    "VarentaFileVersion=" VARENTA_NUMBER_TEXT(VARENTA_VERSION_MAJOR) "." VARENTA_NUMBER_TEXT(
        VARENTA_VERSION_MINOR) "." VARENTA_NUMBER_TEXT(VARENTA_VERSION_PATCH) "." VARENTA_NUMBER_TEXT(VARENTA_VERSION_TWEAK);
static_assert(sizeof kProgramMarker <= kMaxMarkerBytes);

#undef VARENTA_NUMBER_TEXT
#undef VARENTA_TEXT

// Exactly `size` bytes at `offset`, inside a file of `fileSize` bytes.
bool ReadAt(int fd, uint64_t fileSize, uint64_t offset, void* to, size_t size)
{
    if (offset > fileSize || size > fileSize - offset)
        return false;
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, static_cast<char*>(to) + got, size - got, static_cast<off_t>(offset + got));
        if (n <= 0)
            return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

// The version of marker bytes: the key, digits and points, a NUL.
std::optional<std::string> VersionOf(std::string_view bytes)
{
    if (bytes.substr(0, kKey.size()) != kKey)
        return std::nullopt;
    const std::string_view rest = bytes.substr(kKey.size());
    const size_t end = rest.find('\0');
    if (end == 0 || end == std::string_view::npos || end > kMaxVersionLength)
        return std::nullopt;
    const std::string_view version = rest.substr(0, end);
    if (version.find_first_not_of("0123456789.") != std::string_view::npos)
        return std::nullopt;
    return std::string(version);
}

} // namespace

std::optional<std::string> ReadVersionMarker(const std::string& path)
{
    // Only a plain file (a pipe or a device never ends), reached without a link another
    // user may have put there, and never past what it held when it was opened.
    std::string error;
    std::FILE* opened = OpenRegularFile(path, kMaxProgramBytes, &error);
    if (!opened)
        return std::nullopt;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(opened, &std::fclose);
    const int fd = ::fileno(file.get());
    struct stat info{};
    if (::fstat(fd, &info) != 0)
        return std::nullopt;
    const auto size = static_cast<uint64_t>(info.st_size);

    Elf64_Ehdr header{};
    constexpr unsigned char kOwnOrder = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;
    if (!ReadAt(fd, size, 0, &header, sizeof header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0
        || header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != kOwnOrder
        || header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shnum > kMaxSections
        || header.e_shstrndx >= header.e_shnum)
        return std::nullopt;
    std::unique_ptr<Elf64_Shdr[]> sections(new Elf64_Shdr[header.e_shnum]);
    if (!ReadAt(fd, size, header.e_shoff, sections.get(), sizeof(Elf64_Shdr) * header.e_shnum))
        return std::nullopt;
    const Elf64_Shdr& names = sections[header.e_shstrndx];
    const size_t nameBytes = std::strlen(kVersionSection) + 1;
    for (size_t i = 0; i < header.e_shnum; ++i) {
        const Elf64_Shdr& section = sections[i];
        char name[64];
        if (section.sh_name > names.sh_size || nameBytes > names.sh_size - section.sh_name
            || !ReadAt(fd, size, names.sh_offset + section.sh_name, name, nameBytes)
            || std::memcmp(name, kVersionSection, nameBytes) != 0)
            continue;
        char marker[kMaxMarkerBytes];
        if (section.sh_type != SHT_PROGBITS || section.sh_size > sizeof marker
            || !ReadAt(fd, size, section.sh_offset, marker, section.sh_size))
            return std::nullopt;
        return VersionOf(std::string_view(marker, section.sh_size));
    }
    return std::nullopt;
}
