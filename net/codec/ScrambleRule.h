#pragma once

#include <cstdint>
#include <optional>
#include <string>

class DBHelper;

// The password scrambler's rule. The order server applies the same rule to check a
// logon, so the values belong to the installation, not to the program: they are
// kept in the settings section "Scrambler" (shipped in QelConfig.xml) and change only
// together with the server.
struct ScrambleRule
{
    // Seed: seedBase + (byte sum of the 20-byte password buffer) mod seedSpan.
    uint32_t seedBase = 0;
    uint32_t seedSpan = 0;
    // Linear congruential generator run from the seed, one step per character.
    uint32_t multiplier = 0;
    uint32_t increment = 0;
    uint32_t modulus = 0;
    // Offset added to each character: offsetBase + generator value mod offsetSpan.
    uint32_t offsetBase = 0;
    uint32_t offsetSpan = 0;
};

// The rule of the settings, or nothing when a key is missing, not a number, or the
// rule could not work (a seed that may be 0 or more than a byte, a zero span or
// modulus, an offset over 255); `error` then says which.
std::optional<ScrambleRule> ReadScrambleRule(const DBHelper& settings, std::string* error = nullptr);
