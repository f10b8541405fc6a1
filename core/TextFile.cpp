/*
 * Reads a text file as zero-terminated lines of 16-bit characters. The constructor checks and
 * opens the file and reads its mark; ReadLine then takes characters from ReadChar, which builds
 * them from single bytes that ReadByte serves out of a block. They share m_eof, which ReadByte
 * sets when a byte is asked for past the last one, so the last whole character still gets into its
 * line. The character that ends a line is pushed back and consumed by the next ReadLine.
 */
#include "core/TextFile.h"

#include "core/FolderLinks.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char16_t kCr = 0x0D;
constexpr char16_t kLf = 0x0A;
constexpr char16_t kReplacement = 0xFFFD;

} // namespace

TextFile::~TextFile()
{
    TextFile::Close();
}

void TextFile::Close()
{
    if (!m_file)
        return;
    std::fclose(m_file);
    m_file = nullptr;
}

TextFileReader::TextFileReader(const std::string& path, size_t maxBytes)
{
    // Every early return below leaves a reader at its end, so ReadLine gives false at once; only a
    // file that passes all the checks clears this.
    m_eof = true;
    m_openError = LinkRefusal(path);
    if (!m_openError.empty())
        return;
    // Non-blocking, so that a pipe put where the file should be cannot hold the program.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        m_openError = std::strerror(errno);
        return;
    }
    // The checks look at the open descriptor, not the path, so they hold for the very file that is
    // then read.
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        m_openError = "not a plain file";
        return;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        m_openError = "file of " + std::to_string(st.st_size) + " bytes, more than the " + std::to_string(maxBytes)
                      + " allowed";
        return;
    }
    m_file = ::fdopen(fd, "rb");
    if (!m_file) {
        // The error text is taken first, as close may change errno.
        m_openError = std::strerror(errno);
        ::close(fd);
        return;
    }
    m_bytesLeft = maxBytes;
    m_eof = false;
    DetectEncoding();
}

void TextFileReader::DetectEncoding()
{
    if (!IsOpen())
        return;
    const uint8_t first = ReadByte();
    const uint8_t second = ReadByte();
    if (first == 0xFF && second == 0xFE) {
        m_encoding = Utf16LittleEndian;
        return;
    }
    if (first == 0xFE && second == 0xFF) {
        m_encoding = Utf16BigEndian;
        return;
    }
    if (first == 0xEF && second == 0xBB && ReadByte() == 0xBF) {
        m_encoding = Utf8;
        return;
    }
    // No mark: the bytes read belong to the text, so start again from the first one.
    m_encoding = NoMark;
    m_pushedBack = false;
    std::fseek(m_file, 0, SEEK_SET);
    // The block goes back into the allowance, or a file near maxBytes would end too early: 5,000
    // less 1,024 is 3,976, and 5,000 again here.
    m_bytesLeft += static_cast<size_t>(m_blockSize);
    m_position = -1;
    m_firstLine = true;
    m_eof = false;
}

uint8_t TextFileReader::ReadByte()
{
    // Only a full block is followed by another. A file of 1,030 bytes gives blocks of 1,024 and 6;
    // after index 5 of the second the test below reports the end.
    if (m_position == -1 || m_position == kBlockSize - 1) {
        const size_t want = std::min<size_t>(kBlockSize, m_bytesLeft);
        const size_t got = m_file && want > 0 ? std::fread(m_block, 1, want, m_file) : 0;
        m_bytesLeft -= got;
        if (got == 0) {
            m_eof = true;
            return 0;
        }
        m_blockSize = static_cast<int32_t>(got);
        m_position = 0;
        return m_block[0];
    }
    if (m_position + 1 >= m_blockSize) {
        m_eof = true;
        return 0;
    }
    return m_block[++m_position];
}

char16_t TextFileReader::ReadChar()
{
    if (m_pushedBack) {
        m_pushedBack = false;
        return m_pushedChar;
    }
    if (m_encoding != Utf8) {
        const uint8_t first = ReadByte();
        const uint8_t second = ReadByte();
        return m_encoding == Utf16BigEndian ? static_cast<char16_t>(first << 8 | second)
                                            : static_cast<char16_t>(second << 8 | first);
    }
    // Characters above FFFF are not produced: every byte of a four-byte sequence
    // gives one replacement character.
    const uint8_t lead = ReadByte();
    // The number of leading one bits is the length of the sequence: C3 A9 gives 00E9, E2 82 AC
    // gives 20AC. A stray continuation byte has one such bit and falls to the default.
    switch (std::countl_one(lead)) {
    case 0:
        return lead;
    case 2: {
        const uint8_t next = ReadByte();
        return static_cast<char16_t>((lead & 0x1F) << 6 | (next & 0x3F));
    }
    case 3: {
        const uint8_t second = ReadByte();
        const uint8_t third = ReadByte();
        return static_cast<char16_t>((lead & 0x0F) << 12 | (second & 0x3F) << 6 | (third & 0x3F));
    }
    default:
        return kReplacement;
    }
}

bool TextFileReader::ReadLine(char16_t (&line)[kLineSize])
{
    if (m_eof)
        return false;
    // A file that ends with a line end gives one more, empty line: the read past that line end
    // sets m_eof, yet the call still returns true.
    char16_t ch = ReadChar();
    if (m_firstLine) {
        m_firstLine = false;
    } else if (ch == kCr) {
        // The pushed-back terminator of the previous line, and the LF of a CR LF pair.
        ch = ReadChar();
        if (ch == kLf)
            ch = ReadChar();
    } else if (ch == kLf) {
        ch = ReadChar();
    }

    int length = 0;
    while (!m_eof && ch != kCr && ch != kLf) {
        // Starting over keeps room for the zero: a line of 1,500 characters comes out as its last
        // 477.
        if (length == kLineSize - 1)
            length = 0;
        line[length++] = ch;
        ch = ReadChar();
    }
    line[length] = 0;
    m_pushedChar = ch;
    m_pushedBack = true;
    return true;
}
