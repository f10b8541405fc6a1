#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// A Unicode text file read one line at a time as 16-bit characters. The byte-order
// mark chooses UTF-16 little-endian, UTF-16 big-endian or UTF-8; a file without a mark
// is UTF-16 little-endian. The language files are read with it.
class TextFile
{
public:
    enum Encoding : int32_t { NoMark = 0, Utf16BigEndian = 1, Utf16LittleEndian = 2, Utf8 = 3 };

    static constexpr int kBlockSize = 1024;
    // Largest file read: a language file is a few hundred kilobytes.
    static constexpr size_t kMaxFileBytes = 16u << 20;
    // Characters of a line buffer, the terminating zero included.
    static constexpr int kLineSize = 1024;

    virtual ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    bool IsOpen() const { return m_file != nullptr; }
    // Why the file is not open (missing, not a plain file, too large), for the log.
    const std::string& OpenError() const { return m_openError; }
    bool IsEof() const { return m_eof; }
    virtual void Close();

protected:
    TextFile() = default;

    Encoding m_encoding = NoMark;
    std::FILE* m_file = nullptr;
    std::string m_openError;
    size_t m_bytesLeft = 0; // what may still be read of the file
    bool m_eof = false;
    uint8_t m_block[kBlockSize] = {};
    int32_t m_position = -1;   // index of the byte returned last; -1 before the first read
    int32_t m_blockSize = 0;
    bool m_pushedBack = false;
    bool m_firstLine = true;
    char16_t m_pushedChar = 0; // the terminator of the previous line
};

class TextFileReader final : public TextFile
{
public:
    // Opens the file and reads its byte-order mark. A file that cannot be opened, that
    // is not a plain file (a pipe, a device, a folder), that is a link another user may
    // have put in its place (FolderLinks.h) or that is larger than `maxBytes` gives a
    // reader that is not open and is at its end. A file that grows while it is read ends
    // at maxBytes.
    explicit TextFileReader(const std::string& path, size_t maxBytes = kMaxFileBytes);

    // Stores the next line, without its line end and followed by a zero character.
    // CR LF, LF and CR each end a line. A line of more than kLineSize - 1 characters
    // keeps only what follows its last whole kLineSize - 1 characters. Returns false,
    // leaving `line` as it was, once the file is at its end.
    bool ReadLine(char16_t (&line)[kLineSize]);

private:
    void DetectEncoding();
    uint8_t ReadByte();
    char16_t ReadChar();
};
