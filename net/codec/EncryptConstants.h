#pragma once

#include <cstdint>

// The password scrambler's rule, in the one place that the client and the test
// servers share. The order server applies the same rule to check a logon, so these
// values are part of the protocol and change only together with the server.
namespace EncryptConstants {

// Seed: a printable character from the byte sum of the 20-byte password buffer.
inline constexpr uint32_t kSeedBase = 33;
inline constexpr uint32_t kSeedSpan = 94;

// Linear congruential generator run from the seed, one step per character.
inline constexpr uint32_t kMultiplier = 1103515245u;
inline constexpr uint32_t kIncrement = 12345u;
inline constexpr uint32_t kModulus = 2147483647u;

// Offset added to each character: kOffsetBase + generator value mod kOffsetSpan.
// With printable characters this keeps every scrambled byte non-zero and every byte
// of the remembered form printable.
inline constexpr int kOffsetBase = 64;
inline constexpr int kOffsetSpan = 63;

// Characters carried by the scrambled forms, and the size of the password buffer.
inline constexpr int kCarried = 18;
inline constexpr int kPasswordBuffer = 20;

} // namespace EncryptConstants
