#include "net/codec/CEncrypt.h"

#include "net/codec/EncryptConstants.h"

#include <cstring>

namespace {

using namespace EncryptConstants;

// The password as the 20-byte zero-filled buffer the rule works on.
struct PasswordBuffer
{
    unsigned char bytes[kPasswordBuffer] = {};

    explicit PasswordBuffer(const char* text)
    {
        if (text)
            std::memcpy(bytes, text, strnlen(text, kPasswordBuffer));
    }

    uint32_t Seed() const
    {
        uint32_t sum = 0;
        for (unsigned char b : bytes)
            sum += b;
        return kSeedBase + sum % kSeedSpan;
    }
};

// The current arithmetic: unsigned 32-bit with wrap-around.
class Generator
{
public:
    explicit Generator(uint32_t seed) : m_value(seed) {}
    int NextOffset()
    {
        m_value = (m_value * kMultiplier + kIncrement) % kModulus;
        return kOffsetBase + static_cast<int>(m_value % kOffsetSpan);
    }

private:
    uint32_t m_value;
};

// The legacy arithmetic: signed 32-bit with wrap-around, so after an overflow the
// remainders take the dividend's sign.
class LegacyGenerator
{
public:
    explicit LegacyGenerator(uint32_t seed) : m_value(static_cast<int32_t>(seed)) {}
    int NextOffset()
    {
        const auto product = static_cast<int32_t>(static_cast<uint32_t>(m_value) * kMultiplier + kIncrement);
        m_value = product % static_cast<int32_t>(kModulus);
        return kOffsetBase + m_value % kOffsetSpan;
    }

private:
    int32_t m_value;
};

template<class Gen>
int Scramble(const char* password, char (&out)[CEncrypt::kScrambledSize])
{
    std::memset(out, 0, sizeof out);
    if (!password || password[0] == '\0')
        return 1;
    const PasswordBuffer in(password);
    const uint32_t seed = in.Seed();
    out[0] = static_cast<char>(seed);
    Gen generator(seed);
    for (int i = 0; i < kCarried; ++i)
        out[1 + i] = static_cast<char>(static_cast<unsigned char>(in.bytes[i] + generator.NextOffset()));
    return 1;
}

} // namespace

int CEncrypt::ScramblePassword(const char* password, char (&out)[kScrambledSize])
{
    return Scramble<Generator>(password, out);
}

int CEncrypt::ScramblePasswordLegacy(const char* password, char (&out)[kScrambledSize])
{
    return Scramble<LegacyGenerator>(password, out);
}

int CEncrypt::ScramblePasswordWide(const char* password, char (&out)[kRememberedSize])
{
    std::memset(out, 0, sizeof out);
    if (!password || password[0] == '\0')
        return 1;
    const PasswordBuffer in(password);
    const uint32_t seed = in.Seed();
    out[0] = static_cast<char>(seed);
    Generator generator(seed);
    for (int i = 0; i < kCarried; ++i) {
        const int shifted = in.bytes[i] + generator.NextOffset();
        out[1 + 2 * i] = static_cast<char>(shifted >> 1);
        out[2 + 2 * i] = static_cast<char>(shifted - (shifted >> 1));
    }
    return 1;
}

int CEncrypt::UnscramblePasswordWide(const char* remembered, char (&out)[kScrambledSize])
{
    std::memset(out, 0, sizeof out);
    if (!remembered)
        return 1;
    unsigned char form[kRememberedSize] = {};
    std::memcpy(form, remembered, strnlen(remembered, kRememberedSize));
    if (form[0] == 0)
        return 1;
    Generator generator(form[0]);
    for (int i = 0; i < kCarried; ++i)
        out[i] = static_cast<char>(static_cast<unsigned char>(form[1 + 2 * i] + form[2 + 2 * i] - generator.NextOffset()));
    return 1;
}
