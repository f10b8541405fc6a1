#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The number at the start of a text the program or a peer wrote (a setting, a stored file's
// field, a wire text), as the C library's atoi/atof read it. Never for a text a user types:
// that is read whole by core/text/TypedNumber.h, or refused.
//
// leading blanks skipped, an optional sign, then digits. Independent of the
// locale, so "0.05" reads the same under every user language. Whatever follows the
// number is ignored; `used` (when given) receives the characters consumed.
// Integers beyond 32 bits are held at the nearest limit; a number too large for a
// double reads as infinity, one too small as 0. Empty when no number starts the text.
std::optional<int32_t> StoredTextInt(std::string_view text, size_t* used = nullptr);
std::optional<double> StoredTextDouble(std::string_view text);
