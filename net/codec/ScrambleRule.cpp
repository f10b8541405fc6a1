/*
 * Loads the scrambler's seven numbers from one settings section and hands them out only as a
 * complete, checked rule. Each key is parsed straight into its member through a table, and the
 * first bad one ends the read; the range checks then run on the rule as a whole.
 */
#include "net/codec/ScrambleRule.h"

#include "core/DBHelper.h"

#include <charconv>

namespace {

constexpr const char* kScramblerSection = "Scrambler";

bool ReadNumber(const DBHelper& settings, const char* key, uint32_t& value, std::string* error)
{
    const std::string text = settings.GetValue(kScramblerSection, key);
    size_t begin = text.find_first_not_of(" \t\r\n");
    size_t end = text.find_last_not_of(" \t\r\n");
    if (begin == std::string::npos)
        begin = end = 0;
    else
        ++end;
    const auto [ptr, ec] = std::from_chars(text.data() + begin, text.data() + end, value);
    // The whole trimmed text must be one uint32: " 42 " gives 42, while blank text, "42x", "-1"
    // and 4294967296 fail.
    if (begin == end || ec != std::errc() || ptr != text.data() + end) {
        if (error)
            *error = std::string(kScramblerSection) + "/" + key + " is not a number: \"" + text + "\"";
        return false;
    }
    return true;
}

} // namespace

std::optional<ScrambleRule> ReadScrambleRule(const DBHelper& settings, std::string* error)
{
    ScrambleRule rule;
    const struct
    {
        const char* key;
        uint32_t* value;
    } keys[] = {
        {"SeedBase", &rule.seedBase},     {"SeedSpan", &rule.seedSpan},     {"Multiplier", &rule.multiplier},
        {"Increment", &rule.increment},   {"Modulus", &rule.modulus},       {"OffsetBase", &rule.offsetBase},
        {"OffsetSpan", &rule.offsetSpan},
    };
    for (const auto& k : keys) {
        if (!ReadNumber(settings, k.key, *k.value, error))
            return std::nullopt;
    }
    const char* problem = nullptr;
    // Zeros are ruled out first because these three are divisors. Each span is held to 256 before
    // 256 - span is taken, since the unsigned subtraction would wrap. Seed base 1 with span 255
    // passes (highest seed 1 + 254 = 255); with span 256 it fails.
    if (rule.seedSpan == 0 || rule.modulus == 0 || rule.offsetSpan == 0)
        problem = "a span or the modulus is 0";
    else if (rule.seedBase == 0 || rule.seedSpan > 256 || rule.seedBase > 256 - rule.seedSpan)
        problem = "the seed would not always be a byte other than 0";
    else if (rule.offsetSpan > 256 || rule.offsetBase > 256 - rule.offsetSpan)
        problem = "an offset could be more than 255";
    if (problem) {
        if (error)
            *error = std::string(kScramblerSection) + ": " + problem;
        return std::nullopt;
    }
    return rule;
}
