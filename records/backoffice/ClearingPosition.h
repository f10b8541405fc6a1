#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// One position line of a clearing firm's end-of-day file (or of a saved positions
// file) in the system's terms.
struct ClearingPosition
{
    static constexpr size_t kMaxAccount = 19, kMaxSymbol = 25;

    std::string account;
    std::string symbol; // the system's form; options as "+ROOT\YYMDD\STRIKE"
    int type = 0;       // 1 cash, 2 margin, 3 short; a file may give other values
    int32_t quantity = 0;
    double price = 0;
    // For a refused line: the field that does not read or fit ("Quantity") and why.
    const char* refusedField = "";
    std::string refusedWhy;
    // While the line is read: how many number fields held a number, and the first that
    // held text without a digit ("Quantity" in a title line) with why it is no number.
    int numbersRead = 0;
    const char* wordField = nullptr;
    std::string wordWhy;
};

// The option month letters: calls "A" to "L" for January to December, puts "M" to "X".
class OptionMonthCodes
{
public:
    // The letter of a two-digit month and a kind ("C" or "P"), both compared without
    // regard to case; empty when none matches.
    std::string_view Letter(std::string_view month, std::string_view kind) const;
};

// The file layouts a position line is read by.
enum class ClearingLayout : uint8_t
{
    Comma,          // account, symbol, -, type, quantity, price
    CommaWide,      // quantity in field 7, price in 10; refuses a numeric field 5
    CommaNarrow,    // quantity in field 6, price in 9; refuses a non-numeric field 5
    Bar,            // '|' separated detail records, options spelled in fields 58 to 62
    FixedWidth,     // lines of 202 characters or more
    SemicolonOsi,   // "POSITION" records with symbols converted, options spelled out
    Semicolon,      // "POSITION" records taken as they stand
    Saved,          // the program's own saved positions file
};
inline constexpr int kClearingLayoutCount = 8;

// What a reader makes of one line.
enum ClearingLineResult : int
{
    kLineWrongFile = 0, // the file is not of the chosen layout
    kLinePosition = 1,  // `out` holds the line's position
    kLineSkipped = 2,   // a header, trailer, other record kind or unknown account
    kLineRefused = 3,   // a number does not read whole, or the account or symbol does not fit a
                        // position: the record's refusedField and refusedWhy say which
    kLineTitle = 4,     // a title line: its number fields hold words and no digit
};

// What a reader needs besides the line: the month letters and whether an account
// name is known to the client (the semicolon-with-options and saved layouts skip
// unknown accounts).
struct ClearingReadContext
{
    OptionMonthCodes months;
    std::function<bool(std::string_view)> accountKnown;
};
