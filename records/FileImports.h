#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The administrator's imports of clearing-firm position files and trader-note files.
// The caller reads the file into lines (without their line ends).

// One line of a position file, "x,account,symbol,type,shares,x,x,price", read whole: its
// eight fields (a trailing separator adds none; more is a grouped number, "1,000", or a
// field too many, which moved the fields after it), the type 1, 2 or 3, the shares a whole number (either sign, within 32
// bits) and the price a number, each with blanks around it at most (no group separator,
// no no-break space, no exponent).
struct PositionImportLine
{
    std::string_view account, symbol;
    int type = 0;
    int32_t shares = 0;
    double price = 0;
    // Empty when the line reads; else the field that does not ("Shares", empty for the
    // line as a whole) and why.
    std::string field, why;
};
PositionImportLine ReadPositionImportLine(std::string_view line);

// Sends a position update for every line that reads (ReadPositionImportLine). A line that
// does not is skipped and named in one message after the last line, with the lines before
// and after it imported. Then reports "Successful imported %d postions" with the
// count the position records took. 1 when every line read, else 0.
int ImportPositionFile(const std::vector<std::string>& lines);

// Sends the note change of every line "logon,note" whose note differs from the
// trader's. After 100 changes the lines that follow go to the trader-import timer,
// which brings them back about a tenth of a second later. A line without a comma is
// skipped and named in one message at the end of the call; a line whose logon is
// empty is passed over. 1 when every line it read was well formed, else 0.
int ImportTraderFile(const std::vector<std::string>& lines);
// Note changes sent per portion, and the pause between portions.
inline constexpr int kTraderImportPortion = 100;
inline constexpr int kTraderImportDelayMs = 100;

