#pragma once

#include "records/itemOrder.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

// The basket file: a header line and one line per basket line, in fixed columns as the
// basket writes them, or separated by commas, semicolons, bars or tabs when made by
// hand, mixed as they come (on a line that uses a semicolon, a bar or a tab, a comma
// between two digits belongs to its number). No widgets: the basket view hands in its grid texts and takes orders back.
class BasketFile
{
public:
    static constexpr int kColumns = 16;
    static constexpr int kLineWidth = 153;
    static constexpr size_t kMaxParsedLine = 1000;
    // A file of more lines than this is read only that far.
    static constexpr size_t kMaxLines = 100000;
    // What separates the fields of a hand-made line.
    static constexpr std::string_view kSeparators = ",;|\t";

    using Cells = std::array<std::string, kColumns>;

    struct Column
    {
        const char* title;
        int width;
    };
    static const std::array<Column, kColumns>& Columns();

    // "#" and the titles padded to their widths: 153 characters, no line break.
    static std::string Header();
    // One blank and the cells cut and padded to their widths; when a cell does not fit
    // its column the cells are joined by commas instead, so that nothing is lost.
    static std::string DataLine(const Cells& cells);

    struct ReadResult
    {
        bool isBasket = false;
        std::vector<itemOrder> orders;
        // "Error Line:\n" and one entry per refused line ("<file>, line <n>: " and the
        // entry of ParseLine); empty when none was refused.
        std::string errors;
    };
    // The whole file: the header must match exactly; every later line is parsed.
    static ReadResult Read(std::string_view content, std::string_view fileName);

    // One data line into `order` (cleared first): 1 accepted, 0 refused with one entry
    // ("<prefix><line as read>\n") appended to `errors`. Every column the writer writes
    // is read back but the order status: a line of more than kColumns fields, or one
    // whose Open, Time or Token column does not hold what the writer writes for a line
    // not yet sent (no open shares, a clock, no token) is refused, so that a field left
    // out or a grouped number ("1,000") never moves a value into its neighbour's place.
    static int ParseLine(itemOrder& order, std::string_view line, std::string& errors);

    // The texts of a line's cells as the basket grid shows them, for state `state`
    // ("EDIT", "SEND" or four blanks).
    static Cells LineTexts(const itemOrder& order, std::string_view state);
    // The B/S cell: the language text of buy, sell or short for the side code.
    static std::string SideText(std::string_view code);
};
