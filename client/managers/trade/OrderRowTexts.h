#pragma once

#include <QString>

struct itemOrder;

// The texts of an order's row in the orders tab (no widgets).
namespace ordertab {

// One cell's text as an update formats it. A text in ASCII that fits (numbers, prices,
// times, the record's own character fields, the fixed words) is written as Latin-1
// into `chars`, making no QString; the others come in `text`.
struct FormattedText
{
    char chars[32];
    qsizetype size = -1; // -1: the text is `text`
    QString text;

    bool IsLatin1() const { return size >= 0; }
    QLatin1StringView Latin1() const { return QLatin1StringView(chars, size); }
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
