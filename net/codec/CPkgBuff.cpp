/*
 * Encodes and decodes packet fields one after another at a single moving position that building
 * and reading share. Init opens a packet, the puts ask Room before touching the buffer, and Finish
 * fills in the length left open at the front; the getters go through Take instead. A failure
 * sticks until the next Init or Attach, so a run of calls needs no check in between. The compact
 * forms keep a tag in the low bits of their first byte, and a put must agree with its getter on
 * tag, bias, range and base.
 */
#include "net/codec/CPkgBuff.h"

#include "core/DeferredMessage.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace {

// Longest string the one- and two-byte prefixes describe; longer ones are cut to this.
constexpr uint16_t kStringCut = 510;

using CPkgBuffBytes::ReadU16;
using CPkgBuffBytes::ReadU32;

// Relative forms add in 32-bit wrap-around, as the server's encoder does.
int32_t AddWrapped(int32_t base, int64_t delta)
{
    // Unsigned addition wraps by definition where signed overflow would be undefined: 2147483647
    // plus 1 gives -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(base) + static_cast<uint32_t>(delta));
}

} // namespace

// --- building ---

int CPkgBuff::Init(uint8_t* buffer, uint16_t capacity)
{
    m_out = buffer;
    m_in = nullptr;
    m_capacity = capacity == 0 ? kMaxPacket : std::min(capacity, kMaxPacket);
    m_length = 2;
    m_position = 2;
    m_failed = false;
    return 0;
}

bool CPkgBuff::Room(uint16_t bytes)
{
    // The sum is made in int, so it cannot wrap at 65536. After one failure even a smaller put
    // that would fit is refused, so no later field can slide into the place of a lost one.
    if (m_failed || !m_out || m_position + bytes > m_capacity) {
        m_failed = true;
        return false;
    }
    return true;
}

void CPkgBuff::PutByte(uint8_t value)
{
    if (!Room(1))
        return;
    m_out[m_position++] = value;
}

void CPkgBuff::PutShort(uint16_t value)
{
    if (!Room(2))
        return;
    m_out[m_position++] = static_cast<uint8_t>(value);
    m_out[m_position++] = static_cast<uint8_t>(value >> 8);
}

void CPkgBuff::PutU32(uint32_t value)
{
    if (!Room(4))
        return;
    for (int shift = 0; shift < 32; shift += 8)
        m_out[m_position++] = static_cast<uint8_t>(value >> shift);
}

void CPkgBuff::PutInt(int32_t value)
{
    PutU32(static_cast<uint32_t>(value));
}

void CPkgBuff::PutDouble(double value)
{
    if (!Room(8))
        return;
    const auto bits = std::bit_cast<uint64_t>(value);
    for (int shift = 0; shift < 64; shift += 8)
        m_out[m_position++] = static_cast<uint8_t>(bits >> shift);
}

void CPkgBuff::PutBytes(const void* bytes, uint16_t length)
{
    if (!Room(length))
        return;
    // PutString passes a null pointer on for a null text, and memcpy must not be given one even
    // for zero bytes.
    if (length > 0)
        std::memcpy(m_out + m_position, bytes, length);
    m_position += length;
}

void CPkgBuff::PutRawString(const char* bytes, uint16_t length)
{
    const uint16_t carried = std::min(length, kStringCut);
    const uint16_t prefix = length < 255 ? 1 : 2;
    // Prefix and text are checked together, so a string that does not fit leaves no lone prefix
    // behind.
    if (!Room(prefix + carried))
        return;
    if (length < 255) {
        PutByte(static_cast<uint8_t>(length));
    } else if (length < kStringCut) {
        // 300 characters give 0xFF 0x2D (255 + 45). 509 gives 0xFF 0xFE, which leaves 0xFF 0xFF
        // free to mark the cut.
        PutByte(0xFF);
        PutByte(static_cast<uint8_t>(length - 255));
    } else {
        PutByte(0xFF);
        PutByte(0xFF);
    }
    PutBytes(bytes, carried);
}

void CPkgBuff::PutString(const char* text)
{
    const size_t length = text ? std::strlen(text) : 0;
    // Clamped before narrowing: a length of 65537 would otherwise turn into 1.
    PutRawString(text, static_cast<uint16_t>(std::min<size_t>(length, 0xFFFF)));
}

const uint8_t* CPkgBuff::Finish()
{
    if (m_failed || !m_out)
        return nullptr;
    // The position is taken as the length, so a caller that went back to fill in a count must
    // restore the position first.
    m_out[0] = static_cast<uint8_t>(m_position);
    m_out[1] = static_cast<uint8_t>(m_position >> 8);
    return m_out;
}

uint16_t CPkgBuff::SetPosition(uint16_t position)
{
    const uint16_t previous = m_position;
    // A reader's position is not checked here; Take refuses the next get if it lies past the end.
    if (m_out && position > m_capacity)
        m_failed = true;
    else
        m_position = position;
    return previous;
}

// --- reading ---

void CPkgBuff::GetBytes(void* destination, uint16_t length)
{
    const uint8_t* p = Take(length);
    if (length == 0)
        return;
    if (p)
        std::memcpy(destination, p, length);
    else
        std::memset(destination, 0, length);
}

// Reads a string prefix and returns the count of bytes that follow it.
uint16_t CPkgBuff::ReadStringLength()
{
    // If either byte is missing GetByte gives 0, and the count returned then does not matter,
    // because Take refuses everything once the reader has failed.
    const uint8_t first = GetByte();
    if (first < 255)
        return first;
    const uint8_t second = GetByte();
    if (second < 255)
        return static_cast<uint16_t>(255 + second);
    // Our writers put the first 510 bytes behind this prefix; the message still shows,
    // after the handler, because the server sent a string too long to describe.
    if (!m_failed)
        ShowMessageLater("RawStr is too long!");
    return kStringCut;
}

std::string CPkgBuff::GetString()
{
    const uint16_t length = ReadStringLength();
    const uint8_t* p = Take(length);
    if (!p)
        return {};
    return std::string(reinterpret_cast<const char*>(p), length);
}

std::string_view CPkgBuff::GetStringViewChecked()
{
    const uint16_t length = ReadStringLength();
    const uint8_t* p = Take(length);
    if (!p)
        return {};
    return std::string_view(reinterpret_cast<const char*>(p), length);
}

char* CPkgBuff::GetStringBuf(char* destination, int size)
{
    const uint16_t length = ReadStringLength();
    const uint8_t* p = Take(length);
    if (size <= 0)
        return destination;
    // A 7-byte string with size 5 stores 4 bytes and the zero; a failed read stores just the zero.
    const int copied = p ? std::min<int>(length, size - 1) : 0;
    if (copied > 0)
        std::memcpy(destination, p, static_cast<size_t>(copied));
    destination[copied] = '\0';
    return destination;
}

// --- compact numbers ---


void CPkgBuff::PutRelPrice(double& base, double price)
{
    // Within a millionth of zero, bounds included, is the zero form.
    if (price >= -0.000001 && price <= 0.000001) {
        // The base stays as it was, here and in GetRelPrice, so the next price is still measured
        // from the last non-zero one.
        PutByte(7);
        return;
    }
    const double previous = base;
    base = price;
    if (price < -0.000001) {
        PutByte(3);
        PutDouble(price);
        return;
    }
    const double delta = (price - previous) * 100;
    const double k = std::trunc(delta);
    // From 10.00 to 10.25 the step is 25 cents, sent as (25 + 64) << 1 = 178; the even byte is the
    // tag. Anything but a whole step from -64 to 63 takes a longer form.
    if (std::fabs(delta - k) < 0.0000001 && k >= -64 && k <= 63) {
        PutByte(static_cast<uint8_t>((static_cast<int>(k) + 64) << 1));
        return;
    }
    const double cents = price * 100;
    const double m = std::trunc(cents);
    // The price itself in cents, without the base: 150.25 goes as 15025 << 2 | 1 = 60101. Two tag
    // bits leave 14 for the cents, hence the bound.
    if (std::fabs(cents - m) < 0.00001 && m < 16383) {
        PutShort(static_cast<uint16_t>(static_cast<int>(m) << 2 | 1));
        return;
    }
    PutByte(3);
    PutDouble(price);
}


void CPkgBuff::PutCompactQty(uint32_t quantity)
{
    // Bit 0 tells the reader to multiply by 100, which lets round quantities use shorter forms:
    // 5000 becomes 50 and goes as the byte 50 << 2 | 1 = 201, while 5001 needs two bytes.
    uint32_t hundreds = 0;
    if (quantity % 100 == 0) {
        quantity /= 100;
        hundreds = 1;
    }
    // The first clear bit from bit 1 up gives the width: bit 1 one byte, bit 2 two, bit 3 four,
    // and none a u32 behind the tag. That leaves 6, 13 and 28 bits for the number.
    if (quantity < 64) {
        PutByte(static_cast<uint8_t>(quantity << 2 | hundreds));
    } else if (quantity < 8192) {
        PutShort(static_cast<uint16_t>(quantity << 3 | 2 | hundreds));
    } else if (quantity < (1u << 28)) {
        PutU32(quantity << 4 | 6 | hundreds);
    } else {
        PutByte(static_cast<uint8_t>(0x0E | hundreds));
        PutU32(quantity);
    }
}

int32_t CPkgBuff::GetRelInt(int32_t base)
{
    const uint16_t tagAt = m_position;
    const uint8_t tag = GetByte();
    if (m_failed)
        return 0;
    int32_t value = 0;
    if ((tag & 1) == 0) {
        value = AddWrapped(base, (tag >> 1) - 64);
    } else if ((tag & 2) == 0) {
        // The tag is also the low byte of the u16, so the reader steps back and takes both bytes
        // together.
        m_position = tagAt;
        value = AddWrapped(base, (GetShort() >> 2) - 511);
    } else {
        value = GetInt();
    }
    // After a short read the value would be the base less the bias, so 0 is returned instead.
    return m_failed ? 0 : value;
}

void CPkgBuff::PutRelInt(int32_t base, int32_t value)
{
    // Taken in 64 bits, since two 32-bit values can lie further apart than an int32_t holds.
    const int64_t delta = static_cast<int64_t>(value) - base;
    // With base 100, value 97 goes as (-3 + 64) << 1 = 122 and value 300 as (200 + 511) << 2 | 1 =
    // 2845.
    if (delta >= -63 && delta <= 63) {
        PutByte(static_cast<uint8_t>((delta + 64) << 1));
    } else if (delta >= -510 && delta <= 511) {
        PutShort(static_cast<uint16_t>((delta + 511) << 2 | 1));
    } else {
        PutByte(3);
        PutInt(value);
    }
}

int32_t CPkgBuff::GetRelIntWide(int32_t base)
{
    const uint16_t tagAt = m_position;
    const uint8_t tag = GetByte();
    if (m_failed)
        return 0;
    int32_t value = 0;
    if ((tag & 1) == 0) {
        value = AddWrapped(base, (tag >> 1) - 64);
    } else if ((tag & 2) == 0) {
        m_position = tagAt;
        value = AddWrapped(base, (GetShort() >> 2) - 8192);
    } else if ((tag & 4) == 0) {
        // Here low bits 011 mean a four-byte difference, where GetRelInt reads a plain value, and
        // the two-byte bias differs too, so the two encodings cannot be mixed.
        m_position = tagAt;
        value = AddWrapped(base, static_cast<int64_t>(GetU32() >> 3) - (int64_t{1} << 28));
    } else {
        value = GetInt();
    }
    return m_failed ? 0 : value;
}

void CPkgBuff::PutRelIntWide(int32_t base, int32_t value)
{
    constexpr int64_t kWide = int64_t{1} << 28;
    const int64_t delta = static_cast<int64_t>(value) - base;
    if (delta >= -63 && delta <= 63) {
        PutByte(static_cast<uint8_t>((delta + 64) << 1));
    } else if (delta >= -8191 && delta <= 8191) {
        PutShort(static_cast<uint16_t>((delta + 8192) << 2 | 1));
    } else if (delta >= -(kWide - 1) && delta <= kWide - 1) {
        // The biased difference fits the 29 bits beside the tag: 10000 from base 0 goes as (10000
        // + 268435456) << 3 | 3 = 2147563651.
        PutU32(static_cast<uint32_t>((delta + kWide) << 3 | 3));
    } else {
        PutByte(7);
        PutInt(value);
    }
}
