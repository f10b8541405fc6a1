/*
 * Reads whole files up to a size limit, once LinkRefusal has raised no objection and the path has
 * proved to be a plain file. The functions build on one another: OpenRegularFile checks,
 * ReadRegularFile loads the bytes, ReadRegularTextFile drops a byte order mark and
 * ReadRegularFileLines splits the text. A missing file gives a failure with an empty error, which
 * ReadFailureText turns into the system's wording.
 */
#include "core/RegularFile.h"

#include "core/FolderLinks.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::FILE* OpenRegularFile(const std::string& path, size_t maxBytes, std::string* error)
{
    error->clear();
    *error = LinkRefusal(path);
    if (!error->empty())
        return nullptr;
    // O_NONBLOCK lets the open of a pipe return at once, so that the check below can refuse it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno != ENOENT)
            *error = std::strerror(errno);
        return nullptr;
    }
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *error = "not a plain file";
        return nullptr;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        *error = "file of " + std::to_string(st.st_size) + " bytes, more than the " + std::to_string(maxBytes)
                 + " allowed";
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        *error = std::strerror(errno);
        ::close(fd);
    }
    return file;
}

bool ReadRegularFile(const std::string& path, size_t maxBytes, std::string& bytes, std::string* error)
{
    bytes.clear();
    std::FILE* file = OpenRegularFile(path, maxBytes, error);
    if (!file)
        return false;
    char block[65536];
    size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) {
        // The size was checked at opening, but the file can grow while it is read, so the limit is
        // tested again before each block is added.
        if (bytes.size() + got > maxBytes) {
            *error = "file grew past the " + std::to_string(maxBytes) + " bytes allowed";
            break;
        }
        bytes.append(block, got);
    }
    // errno is read before fclose, which may change it.
    if (error->empty() && std::ferror(file))
        *error = std::strerror(errno);
    std::fclose(file);
    // After a failure the caller gets no partial content.
    if (!error->empty())
        bytes.clear();
    return error->empty();
}

std::string ReadFailureText(const char* message, const std::string& path, const std::string& error)
{
    const std::string why = error.empty() ? std::strerror(ENOENT) : error;
    // An error that already begins with the path does not get the path a second time.
    return std::string(message) + "\n" + (why.rfind(path, 0) == 0 ? why : "cannot read " + path + ": " + why);
}

std::string_view WithoutByteOrderMark(std::string_view text)
{
    constexpr std::string_view kMark = "\xEF\xBB\xBF";
    return text.starts_with(kMark) ? text.substr(kMark.size()) : text;
}

bool ReadRegularTextFile(const std::string& path, size_t maxBytes, std::string& text, std::string* error)
{
    if (!ReadRegularFile(path, maxBytes, text, error))
        return false;
    // Erases the difference in length: 3 bytes with a mark, 0 without.
    text.erase(0, text.size() - WithoutByteOrderMark(text).size());
    return true;
}

bool ReadRegularFileLines(const std::string& path, size_t maxBytes, std::vector<std::string>& lines,
                          std::string* error)
{
    lines.clear();
    std::string bytes;
    if (!ReadRegularTextFile(path, maxBytes, bytes, error))
        return false;
    size_t from = 0;
    // A line feed at the end starts no further line: the six bytes a, CR, LF, LF, b, LF give the
    // lines "a", "" and "b", and then from is 6, the size, which ends the loop.
    while (from < bytes.size()) {
        size_t end = bytes.find('\n', from);
        if (end == std::string::npos)
            end = bytes.size();
        size_t last = end;
        while (last > from && bytes[last - 1] == '\r')
            --last;
        lines.emplace_back(bytes, from, last - from);
        from = end + 1;
    }
    return true;
}
