#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// A number a user typed into a box, read from the whole text, never from a leading part
// of it: blanks and tabs around it, one optional sign, decimal digits that may be grouped
// in thousands with ',' ("1,000", "12,345,678": every group after the first has three
// digits), and for a decimal one '.' with fraction digits. No exponent, no other
// separator ("2 000", "1e3", "12abc", "1,00" are not numbers). The same in every locale.
// Empty when the text is empty, anything else, or past the type's range.
std::optional<int64_t> TypedWhole(std::string_view text);
std::optional<double> TypedDecimal(std::string_view text);
