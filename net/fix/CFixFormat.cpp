#include "net/fix/CFixFormat.h"

#include "core/text/TypedNumber.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>

namespace {

// The sum of the bytes modulo 256, added up in a byte (which vectorises well).
unsigned Checksum(const char* data, int length)
{
    uint8_t sum = 0;
    for (int i = 0; i < length; ++i)
        sum = static_cast<uint8_t>(sum + static_cast<unsigned char>(data[i]));
    return sum;
}

// The high bit of byte i set where data[i] is a SOH, for the `count` (up to eight)
// bytes at `data`: the bytes as a little-endian word (missing ones zero) XOR a SOH
// in every byte are zero exactly there.
uint64_t SohBits(const char* data, int count)
{
    constexpr uint64_t kLows = 0x7F7F7F7F7F7F7F7F;
    constexpr uint64_t kSohs = 0x0101010101010101 * static_cast<unsigned char>(CFixFormat::kSoh);
    uint64_t word = 0;
    if (count == 8) {
        for (int i = 0; i < 8; ++i) // one load
            word |= uint64_t{static_cast<unsigned char>(data[i])} << (8 * i);
    } else {
        for (int i = 0; i < count; ++i)
            word |= uint64_t{static_cast<unsigned char>(data[i])} << (8 * i);
    }
    word ^= kSohs;
    const uint64_t bits = ~(((word & kLows) + kLows) | word | kLows);
    return count == 8 ? bits : bits & ((uint64_t{1} << (8 * count)) - 1);
}

// Sets the bit; true when it was clear.
bool FirstSeen(uint64_t& seen, int bit)
{
    const uint64_t mask = uint64_t{1} << bit;
    const bool first = !(seen & mask);
    seen |= mask;
    return first;
}

// Reads "[-]digits[.digits]" with at most 15 digits, the whole text: such a number is
// a whole number below 2^53 over a power of ten, both exact, so one division gives
// the nearest double, as std::from_chars does. False for any other text.
bool ReadPlainReal(std::string_view text, double& number)
{
    static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    constexpr int kMostFigures = 15;
    const bool negative = !text.empty() && text[0] == '-';
    int64_t digits = 0;
    int figures = 0;
    int decimals = -1; // none until the point
    for (size_t pos = negative ? 1 : 0; pos < text.size(); ++pos) {
        const unsigned digit = static_cast<unsigned char>(text[pos]) - '0';
        if (digit <= 9) {
            if (++figures > kMostFigures)
                return false;
            digits = digits * 10 + digit;
            if (decimals >= 0)
                ++decimals;
        } else if (text[pos] == '.' && decimals < 0 && figures > 0) {
            decimals = 0;
        } else {
            return false;
        }
    }
    if (figures == 0 || decimals == 0)
        return false;
    const double magnitude = static_cast<double>(digits) / kPowers[std::max(decimals, 0)];
    number = negative ? -magnitude : magnitude;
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
    // The version is a few bytes: a byte loop beats a memchr call.
    const int searched = std::min(length, kLongestVersion);
    int pos = 2;
    while (pos < searched && data[pos] != CFixFormat::kSoh)
        ++pos;
    if (pos == searched)
        return length < kLongestVersion ? 0 : -1;
    ++pos;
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
    m_otherCount = 0;
    std::fill(std::begin(m_tagSeen), std::end(m_tagSeen), 0);
}

char* CFixFormat::StartField(int tag)
{
    static_assert(kNumberRoom <= kMaxValue, "the room behind the body takes a number");
    char* p = m_body + m_bodyLength;
    p = std::to_chars(p, p + kTagRoom, tag).ptr;
    *p++ = '=';
    return p;
}

void CFixFormat::EndField(char* valueEnd)
{
    const int length = static_cast<int>(valueEnd - m_body) + 1;
    if (length > kMaxBody) {
        m_dropped = true;
        return;
    }
    *valueEnd = kSoh;
    m_bodyLength = length;
}

void CFixFormat::AddText(int tag, std::string_view text)
{
    char* p = StartField(tag);
    const size_t length = std::min<size_t>(text.size(), kMaxValue);
    for (size_t i = 0; i < length; ++i)
        *p++ = text[i] == kSoh ? ' ' : text[i];
    EndField(p);
}

void CFixFormat::AddInt(int tag, int64_t value)
{
    char* p = StartField(tag);
    EndField(std::to_chars(p, p + kNumberRoom, value).ptr);
}

void CFixFormat::AddReal(int tag, double value)
{
    char* p = StartField(tag);
    // Whole, with the decimals it carries: a FIX price has no exponent and no digit cut.
    char* end = WriteDecimalText(p, p + kMaxValue, value, kBoxDigits);
    if (!end) {
        m_dropped = true; // infinite, not a number, or past any value's room
        return;
    }
    EndField(end);
}

void CFixFormat::AddChar(int tag, char value)
{
    char* p = StartField(tag);
    *p++ = value == kSoh ? ' ' : value;
    EndField(p);
}

int CFixFormat::Finish(std::string_view version)
{
    if (m_dropped || !m_out)
        return 0;
    static_assert(kMaxBody < 1000, "the body length has at most three digits");
    const int lengthDigits = m_bodyLength < 10 ? 1 : m_bodyLength < 100 ? 2 : 3;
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
    char* const lengthText = p;
    p = std::to_chars(p, p + lengthDigits, m_bodyLength).ptr;
    *p++ = kSoh;
    std::memcpy(p, m_body, static_cast<size_t>(m_bodyLength));
    p += m_bodyLength;
    // Summed from the sources rather than the bytes just copied out.
    const unsigned sum = ('8' + '=' + Checksum(version.data(), static_cast<int>(version.size())) + kSoh + '9' + '=' +
                          Checksum(lengthText, lengthDigits) + kSoh + Checksum(m_body, m_bodyLength)) &
                         0xFF;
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
    m_otherCount = 0;
    std::fill(std::begin(m_tagSeen), std::end(m_tagSeen), 0);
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

    return SplitFields(message, length);
}

// A field runs up to its SOH, and the message ends in one (checked by Parse). The SOHs
// are found eight bytes at a time, ahead of the fields they end. The count and the
// seen bits live in locals while the loop runs; the fields read before a fault stay
// readable.
CFixFormat::ParseResult CFixFormat::SplitFields(const char* message, int length)
{
    static_assert(kIndexedTags == 128, "the seen bits are two words");
    int count = 0;
    int others = 0;
    uint64_t seenLow = 0;
    uint64_t seenHigh = 0;
    const auto done = [&](ParseResult result) {
        m_fieldCount = count;
        m_otherCount = others;
        m_tagSeen[0] = seenLow;
        m_tagSeen[1] = seenHigh;
        return result;
    };
    int pos = 0;
    for (int base = 0; base < length; base += 8) {
        for (uint64_t sohs = SohBits(message + base, std::min(8, length - base)); sohs; sohs &= sohs - 1) {
            if (count == kMaxFields)
                return done(ParseResult::TooManyFields);
            const int end = base + std::countr_zero(sohs) / 8;
            // The tag: one to nine digits, then '='.
            const int first = pos;
            int tag = 0;
            for (unsigned digit; (digit = static_cast<unsigned char>(message[pos]) - '0') <= 9; ++pos) {
                if (pos - first == 9)
                    return done(ParseResult::Garbled);
                tag = tag * 10 + static_cast<int>(digit);
            }
            if (pos == first || message[pos] != '=')
                return done(ParseResult::Garbled);
            ++pos;
            const Span value = {pos, end - pos};
            if (tag >= kIndexedTags)
                m_otherFields[others++] = {tag, value};
            else if (tag < 64 ? FirstSeen(seenLow, tag) : FirstSeen(seenHigh, tag - 64))
                m_firstValue[tag] = value;
            ++count;
            pos = end + 1;
        }
    }
    return done(ParseResult::Ok);
}

bool CFixFormat::Find(int tag, std::string_view& value) const
{
    const Span* span = nullptr;
    if (tag >= 0 && tag < kIndexedTags) {
        if ((m_tagSeen[tag / 64] >> (tag % 64)) & 1)
            span = &m_firstValue[tag];
    } else {
        const Field* end = m_otherFields + m_otherCount;
        const Field* field = std::find_if(m_otherFields, end, [tag](const Field& f) { return f.tag == tag; });
        if (field != end)
            span = &field->value;
    }
    value = span ? std::string_view(m_message + span->start, static_cast<size_t>(span->length)) : std::string_view();
    return span;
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

// An absent field reads as empty text, which is not a number.
int CFixFormat::GetInt(int tag) const
{
    const std::string_view value = GetText(tag);
    int number = 0;
    std::from_chars(value.data(), value.data() + value.size(), number);
    return number;
}

double CFixFormat::GetReal(int tag) const
{
    const std::string_view value = GetText(tag);
    double number = 0;
    if (!ReadPlainReal(value, number))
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
