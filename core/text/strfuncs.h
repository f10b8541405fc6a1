#pragma once

#include "core/text/LogFont.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Shared text helpers: numbers as the grids and edit boxes show them, prices typed by
// users, trimming and splitting, clearing-file codes and fonts kept as one-line texts.

// Number to text

// "0" within 0.000001 of zero, "%d" for a whole number in the signed 32-bit range,
// else "%.10g".
std::string FormatNumber(double value);
// "0" within 0.000001 of zero, else "%.10g".
std::string FormatNumberG(double value);
// Thousands groups and a fraction by mode: 2 two decimals, 4 four, -1 six with trailing
// zeros removed, any other six.
std::string FormatNumberGrouped(double value, int mode);
// Thousands groups; 0 gives an empty text.
std::string FormatIntGrouped(int64_t value);
// "%.<decimals>f" ("%f" for 0 decimals) with trailing zeros removed.
std::string FormatFixed(double value, int decimals);
// The application object takes the user's locale for the whole process, and with it,
// under a German or French one, a decimal comma in the C library's number texts ("%.2f"
// as "2,50") and other names of months and of AM/PM in its times ("%b", "%p"). Called
// right after the application object is made: the C library's numbers and times keep
// the C locale's forms, so the grids, the clocks, the files and the packets show and
// read them the same under every user language.
void KeepCNumbersAndTimes();

struct ChangeText
{
    int direction = 0; // 1 up, -1 down, 0 unchanged or no prices
    std::string text;
};
// The change from base to current: mode 1 the change, 2 the percent ("7.5%"), 3 both
// ("1.5(7.5%)"), other modes no text. Both prices must be above 0.00000001.
ChangeText FormatChangeText(double base, double current, int mode);

// Text to number

// The value of a price text the program wrote, read from the whole text: "whole num/den"
// or a number as the program writes one ("12.25", "1e-05"); 0 for any other text. A
// typed price is read by the order price rule instead.
double WrittenPriceValue(std::string_view text);
bool HasFraction(std::string_view text);
// A price entry of at most 10 characters: digits, digits '.' digits, or digits ' '
// num '/' den with both above 0; the empty text passes. Trailing blanks are cut from
// the text in place.
bool IsPriceText(std::string& text);

// Text tests and edits

// Without space, tab, CR and LF at both ends.
std::string TrimSpaces(std::string_view text);
// A text holding '.' loses its trailing '0's, and the '.' when nothing follows it.
std::string TrimTrailingZeros(std::string_view text);
// The same text with letter case ignored (ASCII letters), as the order server compares
// logins and short names.
bool EqualNoCase(std::string_view a, std::string_view b);
// The ASCII letters a-z as capitals, every other byte as it is, under every locale (the
// C library's toupper leaves 'i' as it is under a Turkish one).
char UpperAscii(char c);
std::string UpperAscii(std::string_view text);
// Only A-Z, a-z and '_' (the empty text too).
bool IsLetterText(std::string_view text);
bool HasPlusPrefix(std::string_view text);
// The pieces of the text between separators, at most maxPieces (at least 1) of them;
// the last piece keeps the rest of the text, separators included. The pieces point
// into the caller's text.
std::vector<std::string_view> SplitInPlace(std::string_view text, char separator, std::size_t maxPieces);

// Codes of the clearing files

// plusForm: "+" and the text without blanks. Otherwise the six-character field of a
// "+" option code of 4 to 7 characters: root padded to 4 places, then the last two
// characters ("+IBMAB" -> "IBM AB"); empty for any other text.
std::string FormatOptionCode(std::string_view text, bool plusForm);
// direction 'A': "5.25" -> "+525", "12.50" -> "+1250", other five characters -> "+"
// and the five. Any other letter the reverse, by length 4, 5 or 6. Empty for an
// unsupported length.
std::string ConvertPriceCode(std::string_view text, char direction);

// Fonts as one line of settings

// The font text that stands for "no font chosen".
inline constexpr const char* kDefaultFontText = "Arial,-11,0,400,0,0,1240048";
// Reads "face,height,width,weight,italic,underline,n" (empty: the default font text).
// False when one of the first six fields is missing or a number of them does not read
// whole ("12x"); the fields before it stay set.
bool ParseFontText(LogFont& font, std::string_view text);
// The font text of a font, cut to maxLength characters.
std::string FormatFontText(const LogFont& font, std::size_t maxLength);
