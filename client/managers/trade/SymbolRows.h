#pragma once

#include <QString>

#include <array>

struct SecInfo;

// The symbols tab's rows: what a typed symbol becomes, and the attribute texts of a
// security record.
namespace SymbolRows {

inline constexpr int kSymbolMax = 10;
inline constexpr int kColumnCount = 6;

struct Entry
{
    enum Kind { Cleared, TooLong, Symbol } kind;
    QString symbol; // upper-cased, for Kind::Symbol
};
// The typed text trimmed at both ends: empty clears the row, more than 10 characters
// is refused, anything else is the upper-cased symbol.
Entry Typed(const QString& text);

// Market, HiRisk, ShortSize, Is Marginable, Is Tradable.
std::array<QString, kColumnCount - 1> AttributeTexts(const SecInfo& record);

} // namespace SymbolRows
