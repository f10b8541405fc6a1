/*
 * Writes text to an append stream and counts the bytes asked for. When the file could not be
 * opened, m_stream stays null and append, Flush and Close write nothing, though the count still
 * grows.
 */
#include "core/QelLogFile.h"

#include "core/LogFolder.h"

#include <unistd.h>

CQelLogFile::CQelLogFile(const std::string& name)
{
    std::string error;
    m_stream = OpenAppendFile(name, &error);
    if (!m_stream) {
        std::fprintf(stderr, "The debug log %s cannot be written.\n", error.c_str());
        return;
    }
    // This must come before the first write. The buffer is a member, so it lasts until the
    // destructor has closed the stream.
    std::setvbuf(m_stream, m_buffer, _IOFBF, sizeof m_buffer);
}

CQelLogFile::~CQelLogFile()
{
    Close();
}

void CQelLogFile::append(const char* data, size_t length)
{
    m_total += static_cast<uint32_t>(length);
    if (!m_stream)
        return;
    size_t done = 0;
    while (done < length) {
        const size_t written = std::fwrite(data + done, 1, length - done, m_stream);
        if (written == 0) {
            if (std::ferror(m_stream))
                std::fputs("CQelLogFile::append() failed.\n", stderr);
            return;
        }
        done += written;
    }
}

void CQelLogFile::Flush()
{
    if (!m_stream)
        return;
    // The stream's buffer goes to the system first, since fsync commits only what the system
    // already has.
    std::fflush(m_stream);
    ::fsync(::fileno(m_stream));
}

void CQelLogFile::Close()
{
    if (!m_stream)
        return;
    std::fclose(m_stream);
    m_stream = nullptr;
}
