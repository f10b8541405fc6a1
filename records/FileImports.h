#pragma once

#include <string>
#include <vector>

// The administrator's imports of clearing-firm position files and trader-note files.
// The caller reads the file into lines (without their line ends).

// Sends a position update for every line "x,account,symbol,type,shares,x,x,price".
// A line with fewer than eight fields is skipped and named in one message after the
// last line, with the lines before and after it imported. Then reports
// "Successful imported %d postions" with the count the position records took.
// 1 when every line was well formed, else 0.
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

