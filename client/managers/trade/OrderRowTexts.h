#pragma once

#include <QString>

#include <cstdint>
#include <string_view>

struct itemOrder;

// The texts of an order's row in the orders tab (no widgets).
namespace ordertab {

// One cell's text as an update formats it. A text in ASCII that fits (numbers, prices,
// times, the record's own character fields, the fixed words) is written as Latin-1
// into `chars`, making no QString; the others come in `text`. The order lists of the
// back office write their cells through it too.
struct FormattedText
{
    char chars[48]; // room for "RM:" and two prices of 15 significant digits
    qsizetype size = -1; // -1: the text is `text`
    QString text;

    bool IsLatin1() const { return size >= 0; }
    QLatin1StringView Latin1() const { return QLatin1StringView(chars, size); }
    QString ToQString() const;

    // Latin-1 characters (cut to the buffer).
    void SetLatin1(std::string_view latin1);
    void SetNumber(int64_t value);
    // A price, stop or trail as its box shows it: whole, with the decimals it carries.
    void SetPrice(double value);
    void SetText(QString other);
    // UTF-8 text: as Latin-1 characters when it is ASCII and fits.
    void SetUtf8(std::string_view utf8);
};

// Formats one column (ordertab::Column) of the order's row into `out`.
void FormatCell(const itemOrder& order, int column, FormattedText& out);
// The text of one column of the order's row.
QString CellText(const itemOrder& order, int column);
// Whether the column's text is the same for both orders: the fields it is made of are
// equal (the account column also takes the account's name, which can change alone:
// it counts as the same only while AccountsStamp stands, which the caller checks).
bool SameText(const itemOrder& a, const itemOrder& b, int column);
// "C" for a buy with the short flag, "Y" for a short sale, else empty.
QString ShortMarker(const itemOrder& order);
// "TM:2%", "TM:$0.5", "RM:..", "SM:..", "SL:..", "M" or "L".
QString TypeText(const itemOrder& order);
// "RangeOrder", "CoverOrder|Loss", "CoverOrder|Profit" or "NonRangeOrder".
QString RangeKindText(const itemOrder& order);
// For range rows: "NoneCovered", "PartialCovered", "TotalCovered" or empty.
QString RangeStatusText(const itemOrder& order);

} // namespace ordertab
