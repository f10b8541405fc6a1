#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A market-watch stock list: a text file with one line per row of the list in row
// order, the row's symbol or an empty line for a blank row; lines end with CR LF.

// The longest line a reader takes; the rest of a longer line is dropped.
inline constexpr size_t kStockListLineMax = 499;
// The longest symbol a user may enter.
inline constexpr size_t kMinderSymbolMax = 10;

// Characters a symbol may hold: printable ASCII other than the comma.
bool IsMinderSymbolText(std::string_view text);
// The symbol as a row takes it: trimmed and upper case; nothing for a text longer than
// 10 characters or holding a character a symbol may not hold.
std::optional<std::string> MinderSymbolEntry(std::string_view text);

// The lines of a stock list's bytes, trimmed; LF ends a line (a CR before it is
// trimmed away), a last line without LF counts.
std::vector<std::string> ParseStockList(std::string_view bytes);
// The file's bytes: each line followed by CR LF.
std::string FormatStockList(const std::vector<std::string>& lines);
// Nothing when the file cannot be opened, is no plain file or holds more than a megabyte.
std::optional<std::vector<std::string>> ReadStockList(const std::string& path);
// The lines, each followed by CR LF; false when the file cannot be written.
bool WriteStockList(const std::string& path, const std::vector<std::string>& lines);
