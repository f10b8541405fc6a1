/*
 * Reads and writes stock lists as text and checks the symbols a user enters. Reading goes from the
 * file's bytes through ParseStockList to one trimmed text per row, and writing joins the rows
 * again through FormatStockList. Blank rows are kept in both directions, since a line's position
 * is its row.
 */
#include "client/market/minder/StockListFile.h"

#include "core/FileReplace.h"
#include "core/RegularFile.h"
#include "core/text/strfuncs.h"

#include <QFile>

#include <algorithm>

// A byte above 127 fails whether char is signed or not, being either negative or greater than '~'.
// An empty text passes.
bool IsMinderSymbolText(std::string_view text)
{
    // Printable ASCII without the comma, which separates the fields of lists and links.
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= ' ' && c <= '~' && c != ','; });
}

std::optional<std::string> MinderSymbolEntry(std::string_view text)
{
    std::string symbol = TrimSpaces(text);
    // The length is checked after trimming, so surrounding spaces don't count towards the limit.
    // An empty entry is accepted and gives an empty symbol, not nullopt.
    if (symbol.size() > kMinderSymbolMax || !IsMinderSymbolText(symbol))
        return std::nullopt;
    return UpperAscii(symbol);
}

std::vector<std::string> ParseStockList(std::string_view bytes)
{
    std::vector<std::string> lines;
    while (!bytes.empty()) {
        const size_t end = bytes.find('\n');
        // Without a further LF, `end` is npos and the line takes all that is left. "A\r\n\r\nB"
        // gives "A", "" and "B", and an LF at the very end adds no extra line.
        const std::string_view line = bytes.substr(0, end);
        lines.push_back(TrimSpaces(line.substr(0, kStockListLineMax)));
        if (end == std::string_view::npos)
            break;
        bytes.remove_prefix(end + 1);
    }
    return lines;
}

std::optional<std::vector<std::string>> ReadStockList(const std::string& path)
{
    // A list holds at most a window's rows; a megabyte is far beyond any.
    std::string bytes, error;
    FinishInterruptedSaves(QFile::encodeName(QString::fromStdString(path)).toStdString());
    if (!ReadRegularTextFile(QFile::encodeName(QString::fromStdString(path)).toStdString(), 1 << 20, bytes, &error))
        return std::nullopt;
    return ParseStockList(bytes);
}

std::string FormatStockList(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

bool WriteStockList(const std::string& path, const std::vector<std::string>& lines)
{
    std::string error;
    return ReplaceFileContent(path, FormatStockList(lines), &error);
}
