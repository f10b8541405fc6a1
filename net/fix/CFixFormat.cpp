#include "net/fix/CFixFormat.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

// The sum of the bytes modulo 256.
unsigned Checksum(const char* data, int length)
{
    unsigned sum = 0;
    for (int i = 0; i < length; ++i)
        sum += static_cast<unsigned char>(data[i]);
    return sum & 0xFF;
}

// Reads the digits at data[pos..] up to `stop`; false when there are none, another
// byte comes first, or the number runs over nine digits.
bool Digits(const char* data, int length, int& pos, char stop, int& value)
{
    const int first = pos;
    value = 0;
    while (pos < length && data[pos] >= '0' && data[pos] <= '9') {
        if (pos - first == 9)
            return false;
        value = value * 10 + (data[pos] - '0');
        ++pos;
    }
    if (pos == first || pos >= length || data[pos] != stop)
        return false;
    ++pos;
    return true;
}

// Reads the head "8=<version><SOH>9=<n><SOH>": the body's start and length. 1 when
// read, 0 while more bytes are needed, -1 when the bytes cannot start a message.
int ReadHead(const char* data, int length, int& bodyStart, int& bodyLength)
{
    constexpr int kLongestVersion = 32;
    static constexpr char kBegin[] = "8=";
    for (int i = 0; i < 2; ++i) {
        if (i >= length)
            return 0;
        if (data[i] != kBegin[i])
            return -1;
    }
    const int searched = std::min(length, kLongestVersion);
    const char* soh = static_cast<const char*>(std::memchr(data, CFixFormat::kSoh, static_cast<size_t>(searched)));
    if (!soh)
        return length < kLongestVersion ? 0 : -1;
    int pos = static_cast<int>(soh - data) + 1;
    static constexpr char kLength[] = "9=";
    for (int i = 0; i < 2; ++i, ++pos) {
        if (pos >= length)
            return 0;
        if (data[pos] != kLength[i])
            return -1;
    }
    const int first = pos;
    bodyLength = 0;
    while (pos < length && data[pos] >= '0' && data[pos] <= '9') {
        if (pos - first == 6)
            return -1;
        bodyLength = bodyLength * 10 + (data[pos] - '0');
        ++pos;
    }
    if (pos == length)
        return 0;
    if (pos == first || data[pos] != CFixFormat::kSoh)
        return -1;
    bodyStart = pos + 1;
    return 1;
}

constexpr int kTrailerLength = 7; // "10=nnn<SOH>"

} // namespace

void CFixFormat::Init(char* out, int capacity)
{
    m_out = out;
    m_capacity = capacity;
    m_bodyLength = 0;
    m_dropped = false;
    m_message = nullptr;
    m_fieldCount = 0;
}

void CFixFormat::Append(int tag, const char* value, int length)
{
    length = std::min(length, kMaxValue);
    char tagText[16];
    const auto [tagEnd, ec] = std::to_chars(tagText, tagText + sizeof tagText, tag);
    (void)ec;
    const int tagLength = static_cast<int>(tagEnd - tagText);
    if (m_bodyLength + tagLength + 1 + length + 1 > kMaxBody) {
        m_dropped = true;
        return;
    }
    char* p = m_body + m_bodyLength;
    std::memcpy(p, tagText, static_cast<size_t>(tagLength));
    p += tagLength;
    *p++ = '=';
    std::memcpy(p, value, static_cast<size_t>(length));
    std::replace(p, p + length, kSoh, ' ');
    p += length;
    *p++ = kSoh;
    m_bodyLength = static_cast<int>(p - m_body);
}

void CFixFormat::AddText(int tag, std::string_view text)
{
    Append(tag, text.data(), static_cast<int>(std::min<size_t>(text.size(), kMaxValue)));
}

void CFixFormat::AddInt(int tag, int64_t value)
{
    char text[24];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    (void)ec;
    Append(tag, text, static_cast<int>(end - text));
}

void CFixFormat::AddReal(int tag, double value)
{
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
    Append(tag, text, ec == std::errc() ? static_cast<int>(end - text) : 0);
}

void CFixFormat::AddChar(int tag, char value)
{
    Append(tag, &value, 1);
}

int CFixFormat::Finish(std::string_view version)
{
    if (m_dropped || !m_out)
        return 0;
    char lengthText[12];
    const auto [lengthEnd, ec] = std::to_chars(lengthText, lengthText + sizeof lengthText, m_bodyLength);
    (void)ec;
    const int lengthDigits = static_cast<int>(lengthEnd - lengthText);
    const int total = 2 + static_cast<int>(version.size()) + 1 + 2 + lengthDigits + 1 + m_bodyLength + kTrailerLength;
    if (total > m_capacity)
        return 0;
    char* p = m_out;
    *p++ = '8';
    *p++ = '=';
    std::memcpy(p, version.data(), version.size());
    p += version.size();
    *p++ = kSoh;
    *p++ = '9';
    *p++ = '=';
    std::memcpy(p, lengthText, static_cast<size_t>(lengthDigits));
    p += lengthDigits;
    *p++ = kSoh;
    std::memcpy(p, m_body, static_cast<size_t>(m_bodyLength));
    p += m_bodyLength;
    const unsigned sum = Checksum(m_out, static_cast<int>(p - m_out));
    *p++ = '1';
    *p++ = '0';
    *p++ = '=';
    *p++ = static_cast<char>('0' + sum / 100);
    *p++ = static_cast<char>('0' + sum / 10 % 10);
    *p++ = static_cast<char>('0' + sum % 10);
    *p++ = kSoh;
    return total;
}

int CFixFormat::FrameLength(const char* data, int length)
{
    int bodyStart = 0;
    int bodyLength = 0;
    const int head = ReadHead(data, length, bodyStart, bodyLength);
    if (head <= 0)
        return head;
    const int total = bodyStart + bodyLength + kTrailerLength;
    return total <= length ? total : 0;
}

CFixFormat::ParseResult CFixFormat::Parse(const char* message, int length)
{
    m_message = message;
    m_fieldCount = 0;
    int bodyStart = 0;
    int bodyLength = 0;
    if (ReadHead(message, length, bodyStart, bodyLength) <= 0)
        return ParseResult::Garbled;
    const int trailer = bodyStart + bodyLength;
    if (trailer + kTrailerLength != length)
        return ParseResult::Garbled;
    const char* t = message + trailer;
    if (t[0] != '1' || t[1] != '0' || t[2] != '=' || t[6] != kSoh)
        return ParseResult::Garbled;
    int stated = 0;
    for (int i = 3; i < 6; ++i) {
        if (t[i] < '0' || t[i] > '9')
            return ParseResult::Garbled;
        stated = stated * 10 + (t[i] - '0');
    }
    if (static_cast<unsigned>(stated) != Checksum(message, trailer))
        return ParseResult::Garbled;

    int pos = 0;
    while (pos < length) {
        if (m_fieldCount == kMaxFields)
            return ParseResult::TooManyFields;
        int tag = 0;
        if (!Digits(message, length, pos, '=', tag))
            return ParseResult::Garbled;
        const char* soh = static_cast<const char*>(std::memchr(message + pos, kSoh, static_cast<size_t>(length - pos)));
        if (!soh)
            return ParseResult::Garbled;
        const int end = static_cast<int>(soh - message);
        m_fields[m_fieldCount++] = {tag, pos, end - pos};
        pos = end + 1;
    }
    return ParseResult::Ok;
}

bool CFixFormat::Find(int tag, std::string_view& value) const
{
    for (int i = 0; i < m_fieldCount; ++i) {
        if (m_fields[i].tag == tag) {
            value = std::string_view(m_message + m_fields[i].start, static_cast<size_t>(m_fields[i].length));
            return true;
        }
    }
    value = {};
    return false;
}

bool CFixFormat::GetValue(int tag, char* destination, int capacity, int& length) const
{
    std::string_view value;
    if (!Find(tag, value) || static_cast<int>(value.size()) > capacity)
        return false;
    std::memcpy(destination, value.data(), value.size());
    length = static_cast<int>(value.size());
    return true;
}

int CFixFormat::GetInt(int tag) const
{
    std::string_view value;
    int number = 0;
    if (Find(tag, value))
        std::from_chars(value.data(), value.data() + value.size(), number);
    return number;
}

double CFixFormat::GetReal(int tag) const
{
    std::string_view value;
    double number = 0;
    if (Find(tag, value))
        std::from_chars(value.data(), value.data() + value.size(), number);
    return number;
}

std::string_view CFixFormat::GetText(int tag) const
{
    std::string_view value;
    Find(tag, value);
    return value;
}

char CFixFormat::GetMsgType() const
{
    const std::string_view type = GetText(35);
    return type.empty() ? '\0' : type[0];
}
