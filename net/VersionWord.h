#pragma once

#include <cstdint>
#include <string_view>

// The version word both logons send: the four numbers of a product version text
// ("3, 12, 6, 6"), each cut to its low 4 bits, packed high nibble first (0x3C66).
// Missing numbers, and numbers that do not read whole, count as 0.
uint16_t PackVersionWord(std::string_view productVersion);
// The word of this program's own product version.
uint16_t ApplicationVersionWord();
