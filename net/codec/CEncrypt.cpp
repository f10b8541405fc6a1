/*
 * Scrambles passwords by adding a generated offset to each byte, with the constants taken from a
 * rule in the settings. The seed comes from the password's own bytes and travels as the form's
 * first byte, so the wide form can be undone by running the same generator again. The methods
 * share the cached rule in g_rule; when none can be loaded, the scrambling methods zero their
 * output and return 0.
 */
#include "net/codec/CEncrypt.h"

#include "core/ActionLog.h"
#include "core/DBHelper.h"

#include <cstring>

namespace {

// Characters carried by the scrambled forms, and the size of the password buffer.
constexpr int kCarried = 18;
constexpr int kPasswordBuffer = 20;

std::optional<ScrambleRule> g_rule;

// The rule in force, read from the settings at the first use.
const ScrambleRule* Rule()
{
    // A failed load leaves g_rule empty, so the next use tries the settings again.
    if (!g_rule)
        CEncrypt::LoadRule();
    return g_rule ? &*g_rule : nullptr;
}

// The password as the 20-byte zero-filled buffer the rule works on.
struct PasswordBuffer
{
    unsigned char bytes[kPasswordBuffer] = {};

    explicit PasswordBuffer(const char* text)
    {
        if (text)
            std::memcpy(bytes, text, strnlen(text, kPasswordBuffer));
    }

    // All 20 bytes count. With a seedBase of 20 and a seedSpan of 100, say, "AB" sums to 131 and
    // gives 20 + 31 = 51.
    uint32_t Seed(const ScrambleRule& rule) const
    {
        uint32_t sum = 0;
        for (unsigned char b : bytes)
            sum += b;
        return rule.seedBase + sum % rule.seedSpan;
    }
};

// The current arithmetic: unsigned 32-bit with wrap-around.
class Generator
{
public:
    Generator(const ScrambleRule& rule, uint32_t seed) : m_rule(rule), m_value(seed) {}
    int NextOffset()
    {
        m_value = (m_value * m_rule.multiplier + m_rule.increment) % m_rule.modulus;
        return static_cast<int>(m_rule.offsetBase + m_value % m_rule.offsetSpan);
    }

private:
    const ScrambleRule& m_rule;
    uint32_t m_value;
};

// The legacy arithmetic: signed 32-bit with wrap-around, so after an overflow the
// remainders take the dividend's sign.
class LegacyGenerator
{
public:
    LegacyGenerator(const ScrambleRule& rule, uint32_t seed) : m_rule(rule), m_value(static_cast<int32_t>(seed)) {}
    int NextOffset()
    {
        // Multiplied as unsigned because signed overflow is undefined in C++.
        const auto product = static_cast<int32_t>(static_cast<uint32_t>(m_value) * m_rule.multiplier + m_rule.increment);
        // A modulus above the signed range reads as negative in this arithmetic;
        // a remainder by -1 would overflow.
        const auto modulus = static_cast<int32_t>(m_rule.modulus);
        m_value = modulus == -1 ? 0 : product % modulus;
        // m_value may be negative, which puts the offset below offsetBase: -7 % 5 is -2.
        return static_cast<int>(m_rule.offsetBase) + m_value % static_cast<int32_t>(m_rule.offsetSpan);
    }

private:
    const ScrambleRule& m_rule;
    int32_t m_value;
};

template<class Gen>
int Scramble(const char* password, char (&out)[CEncrypt::kScrambledSize])
{
    std::memset(out, 0, sizeof out);
    const ScrambleRule* rule = Rule();
    if (!rule)
        return 0;
    if (!password || password[0] == '\0')
        return 1;
    const PasswordBuffer in(password);
    const uint32_t seed = in.Seed(*rule);
    out[0] = static_cast<char>(seed);
    Gen generator(*rule, seed);
    // The zero bytes after the password get offsets too, so all 18 places are written whatever the
    // password's length.
    for (int i = 0; i < kCarried; ++i)
        out[1 + i] = static_cast<char>(static_cast<unsigned char>(in.bytes[i] + generator.NextOffset()));
    return 1;
}

} // namespace

void CEncrypt::SetRule(const std::optional<ScrambleRule>& rule)
{
    g_rule = rule;
}

bool CEncrypt::LoadRule()
{
    std::string error;
    g_rule = ReadScrambleRule(DBHelper::GetInstance(), &error);
    if (!g_rule)
        GetActionLog().Write(1, "Password scrambler: %s; no password can be sent", error.c_str());
    return g_rule.has_value();
}

bool CEncrypt::CanSendPassword(const char* password)
{
    char form[kScrambledSize];
    if (!ScramblePassword(password, form))
        return false;
    // An empty password gives an all-zero form, which passes. Otherwise a scrambled byte that came
    // out as 0 would cut the form short as a C string, so its length must reach the last place.
    return form[0] == '\0' || strnlen(form, sizeof form) == kScrambledSize - 1;
}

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
    const ScrambleRule* rule = Rule();
    if (!rule)
        return 0;
    if (!password || password[0] == '\0')
        return 1;
    const PasswordBuffer in(password);
    const uint32_t seed = in.Seed(*rule);
    out[0] = static_cast<char>(seed);
    Generator generator(*rule, seed);
    for (int i = 0; i < kCarried; ++i) {
        const int shifted = in.bytes[i] + generator.NextOffset();
        // Two halves hold a sum too large for one byte: 65 + 236 = 301 is stored as 150 and 151.
        // Sums from 2 to 510 leave neither half zero; a zero would end the text early.
        out[1 + 2 * i] = static_cast<char>(shifted >> 1);
        out[2 + 2 * i] = static_cast<char>(shifted - (shifted >> 1));
    }
    return 1;
}

int CEncrypt::UnscramblePasswordWide(const char* remembered, char (&out)[kScrambledSize])
{
    std::memset(out, 0, sizeof out);
    const ScrambleRule* rule = Rule();
    if (!rule)
        return 0;
    if (!remembered)
        return 1;
    unsigned char form[kRememberedSize] = {};
    std::memcpy(form, remembered, strnlen(remembered, kRememberedSize));
    if (form[0] == 0)
        return 1;
    // The seed is read back from one byte, so the round trip needs a rule whose seeds lie from 1
    // to 255.
    Generator generator(*rule, form[0]);
    // 150 + 151 - 236 gives 65 back; the offsets must be drawn in the same order as when
    // scrambling.
    for (int i = 0; i < kCarried; ++i)
        out[i] = static_cast<char>(static_cast<unsigned char>(form[1 + 2 * i] + form[2 + 2 * i] - generator.NextOffset()));
    return 1;
}
