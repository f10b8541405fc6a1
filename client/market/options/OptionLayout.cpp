/*
 * Turns an OptionLayout into a run of little-endian bytes and back. Write and Read walk the fields
 * in the same order, so a change to one needs the same change in the other. The Put helpers move
 * the caller's pointer past what they write, while PartReader keeps its own position and length.
 */
#include "client/market/options/OptionLayout.h"

#include <algorithm>
#include <cstring>

namespace {

void PutInt(uint8_t*& at, int32_t value)
{
    // Lowest byte first: 0x01020304 becomes 04 03 02 01. Shifting the unsigned form works for
    // negative values too, so -2 becomes FE FF FF FF.
    for (int b = 0; b < 4; ++b)
        *at++ = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * b));
}

void PutDouble(uint8_t*& at, double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int b = 0; b < 8; ++b)
        *at++ = static_cast<uint8_t>(bits >> (8 * b));
}

void PutText(uint8_t*& at, const std::string& text)
{
    // With its NUL a text takes at most 50 bytes, which is the room kMaxSize counts for each of
    // the two.
    const std::string cut = text.substr(0, OptionLayout::kFontTextMax);
    std::memcpy(at, cut.c_str(), cut.size() + 1);
    at += cut.size() + 1;
}

// Every read checks the bytes left first.
class PartReader
{
public:
    PartReader(const uint8_t* data, int length) : m_data(data), m_length(std::max(0, length)) {}
    // Int, Double and Take do not check by themselves, so the caller must ask this first for the
    // bytes it is about to read.
    bool Has(int bytes) const { return m_at + bytes <= m_length; }
    int Used() const { return m_at; }
    int32_t Int()
    {
        uint32_t value = 0;
        for (int b = 0; b < 4; ++b)
            value |= static_cast<uint32_t>(m_data[m_at + b]) << (8 * b);
        m_at += 4;
        return static_cast<int32_t>(value);
    }
    double Double()
    {
        uint64_t bits = 0;
        for (int b = 0; b < 8; ++b)
            bits |= static_cast<uint64_t>(m_data[m_at + b]) << (8 * b);
        m_at += 8;
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    const uint8_t* Take(int bytes)
    {
        const uint8_t* at = m_data + m_at;
        m_at += bytes;
        return at;
    }
    // A NUL-terminated text; nothing when no NUL lies within the part.
    std::optional<std::string> Text()
    {
        const uint8_t* start = m_data + m_at;
        const void* end = std::memchr(start, 0, static_cast<size_t>(m_length - m_at));
        if (!end)
            return std::nullopt;
        const auto size = static_cast<size_t>(static_cast<const uint8_t*>(end) - start);
        // The position passes the whole text even when the result is cut: 60 characters move it by
        // 61 bytes but return 49, so the next field still starts in the right place.
        m_at += static_cast<int>(size) + 1;
        return std::string(reinterpret_cast<const char*>(start), std::min(size, OptionLayout::kFontTextMax));
    }

private:
    const uint8_t* m_data;
    int m_length;
    int m_at = 0;
};

} // namespace

int OptionLayout::Read(const uint8_t* data, int length)
{
    PartReader part(data, length);
    // One check covers all 83 fixed bytes. It comes before any assignment, so a part that is too
    // short leaves the object unchanged.
    if (!part.Has(kFixedSize))
        return 0;
    for (int32_t& value : rect)
        value = part.Int();
    number = part.Int();
    link = part.Int();
    for (auto& row : rows)
        for (int32_t& value : row)
            value = part.Int();
    for (int32_t& value : column)
        value = part.Int();
    side = static_cast<char>(*part.Take(1));
    const auto* text = reinterpret_cast<const char*>(part.Take(kSymbolBytes));
    // Stops at the first NUL or after 25 characters, so a field filled to the end without a NUL
    // stays within its 26 bytes.
    symbol.assign(text, strnlen(text, kSymbolBytes - 1));
    // The second font is looked for only when the first was found, and the two steps only when
    // both were.
    if ((level1Font = part.Text()) && (level2Font = part.Text())) {
        if (part.Has(8))
            bigStep = part.Double();
        if (part.Has(8))
            smallStep = part.Double();
    }
    if (part.Has(11 * 4)) {
        colours.emplace();
        for (int32_t& value : *colours)
            value = part.Int();
    }
    if (part.Has(8))
        fineStep = part.Double();
    if (part.Has(4))
        shareStep = part.Int();
    return part.Used();
}

// The buffer is not checked here. It needs room for kMaxSize, 255 bytes: 83 fixed, 100 for the
// fonts, 24 for the three steps as doubles, 44 for the colours and 4 for the share step.
int OptionLayout::Write(uint8_t* buffer) const
{
    uint8_t* at = buffer;
    for (const int32_t value : rect)
        PutInt(at, value);
    PutInt(at, number);
    PutInt(at, link);
    for (const auto& row : rows)
        for (const int32_t value : row)
            PutInt(at, value);
    for (const int32_t value : column)
        PutInt(at, value);
    *at++ = static_cast<uint8_t>(side);
    // Zero-filled, so a short symbol is padded to the full width and even a 25-character one ends
    // in a NUL.
    uint8_t name[kSymbolBytes] = {};
    const std::string cut = symbol.substr(0, kSymbolBytes - 1);
    std::memcpy(name, cut.data(), cut.size());
    std::memcpy(at, name, kSymbolBytes);
    at += kSymbolBytes;
    PutText(at, level1Font.value_or(std::string()));
    PutText(at, level2Font.value_or(std::string()));
    PutDouble(at, bigStep.value_or(0));
    PutDouble(at, smallStep.value_or(0));
    for (const int32_t value : colours.value_or(std::array<int32_t, 11>{}))
        PutInt(at, value);
    PutDouble(at, fineStep.value_or(0));
    PutInt(at, shareStep.value_or(0));
    return static_cast<int>(at - buffer);
}
