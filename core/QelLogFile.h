#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// The debug log's file, opened for appending with its own stream buffer (never through
// a link, never a pipe: OpenAppendFile); a flush also commits the data to the disk.
class CQelLogFile
{
public:
    explicit CQelLogFile(const std::string& name);
    ~CQelLogFile();
    CQelLogFile(const CQelLogFile&) = delete;
    CQelLogFile& operator=(const CQelLogFile&) = delete;

    // Writes all of `data`; a write that stores nothing ends the attempt. The length
    // counts towards the total in every case.
    void append(const char* data, size_t length);
    void Flush();
    void Close();

    // Bytes asked to be written so far.
    uint32_t Total() const { return m_total; }

private:
    std::FILE* m_stream = nullptr;
    char m_buffer[65536];
    uint32_t m_total = 0;
};
