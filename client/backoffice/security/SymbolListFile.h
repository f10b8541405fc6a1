#pragma once

#include <QByteArray>

#include <string>
#include <vector>

// The text file of the untradable (or tradeable) symbol list: one symbol a line. Read
// leniently: each line is trimmed at both ends (so CR LF, LF and CR CR LF endings all
// do), blank lines are passed over, and a line that cannot be a symbol (more than 19
// characters, or any character outside printable ASCII) is skipped and counted.
// Written with "\r\n" after every symbol.
namespace symbollist {

inline constexpr size_t kSymbolMax = 19;

struct Loaded
{
    std::vector<std::string> symbols;
    int skipped = 0;
};

// Whether the text can be a listed symbol.
bool IsListable(const std::string& symbol);
Loaded Parse(const QByteArray& text);
QByteArray Write(const std::vector<std::string>& symbols);

} // namespace symbollist
