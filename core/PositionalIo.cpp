/*
 * Repeats pread and pwrite until the whole range is moved, advancing the buffer position and the
 * file offset by what each call did. The descriptor's own file position is neither used nor
 * changed.
 */
#include "core/PositionalIo.h"

#include <cerrno>
#include <unistd.h>

bool ReadAllAt(int fd, off_t offset, size_t length, std::string& bytes)
{
    bytes.resize(length);
    size_t got = 0;
    while (got < length) {
        const ssize_t n = ::pread(fd, bytes.data() + got, length - got, offset + off_t(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // The end of the file sets no errno, so an old value is cleared to tell it from an
            // error.
            if (n == 0)
                errno = 0;
            bytes.resize(got);
            return false;
        }
        got += size_t(n);
    }
    return true;
}

bool WriteAllAt(int fd, off_t offset, std::string_view bytes)
{
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + written, bytes.size() - written, offset + off_t(written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        written += size_t(n);
    }
    return true;
}
