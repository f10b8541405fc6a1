#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A number a user typed into a box, read from the whole text, never from a leading part
// of it: blanks and tabs around it, one optional sign, decimal digits that may be grouped
// in thousands with ',' ("1,000", "12,345,678": every group after the first has three
// digits, the first has no leading 0), and for a decimal one '.' with fraction digits.
// No exponent, no other separator ("2 000", "1e3", "12abc", "1,00", "0,500" are not
// numbers). The same in every locale.
// Empty when the text is empty, anything else, or past the type's range.
std::optional<int64_t> TypedWhole(std::string_view text);
std::optional<double> TypedDecimal(std::string_view text);
// A price typed as a fraction, read from the whole text: blanks around it, a whole number,
// one blank and num/den ("141 1/2"), or num/den alone ("3/8"), every part plain digits and
// num and den above 0. Empty for anything else ("141 1/2x", "1/0", "-1/2", "1 1/2 3").
std::optional<double> TypedFraction(std::string_view text);
// TypedFraction with its whole part only ("141 1/2"): "3/8" alone is empty.
std::optional<double> TypedMixedFraction(std::string_view text);

// A number of a file a person or another program writes (a position file's quantity, a
// database cell, a basket's stop): read as above, but a ',' in it makes it no number, for
// a file's numbers are never grouped and "1,500" may well mean one and a half.
std::optional<int64_t> PlainWhole(std::string_view text);
std::optional<double> PlainDecimal(std::string_view text);

// A number the program writes into a box or a file, in the form the reader above takes
// back: plain digits, '-' when negative, '.' and the fraction when there is one; no
// exponent, no groups ("0.00005", "1234567", "12345.67"). The shortest such text that
// reads back as the same double; with `significant` (1 to 17) the value is first rounded
// to that many significant digits, so that a sum shows 0.3, not 0.30000000000000004.
// Empty for infinity and NaN.
std::string DecimalText(double value, int significant = 0);
// DecimalText written into [first, last), making no string: the end of the text, or
// null when it does not fit (and for infinity and NaN).
char* WriteDecimalText(char* first, char* last, double value, int significant = 0);

// The significant digits of a number the program writes into a box, and of a price, stop
// or trail shown anywhere (a grid cell, a message): every number of up to 15 significant
// digits (any price typed or stored) reads back as itself, whole, with the decimals it
// carries (9999999999, 100.1234, 0.123456789), and the noise a sum or a quote leaves
// past them goes (10.05, not 10.049999999999999).
inline constexpr int kBoxDigits = 15;

// The decimals DecimalText(value, kBoxDigits) writes: 2 for 10.05, 0 for 12.
int DecimalPlaces(double value);
// a + b rounded to the decimals of the operand that has more of them, so that a step
// on a price leaves no float noise: 0.011 - 0.01 is 0.001, 10.05 - 10.04 is 0.01.
double SumAtDecimals(double a, double b);
