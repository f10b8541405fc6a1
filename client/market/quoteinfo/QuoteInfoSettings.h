#pragma once

#include "client/market/quoteinfo/QuoteInfoFields.h"
#include "ui/ColorRef.h"

#include <QString>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// How a quote information window looks: its six colours, the grid font and the flag
// word (bit 0 horizontal lines, bit 1 vertical lines, bits 8-15 the layout mode).
// Every window reads section QInfo when it is made; the dialog writes it back.
struct QuoteInfoLook
{
    static constexpr int32_t kHorzLines = 1;
    static constexpr int32_t kVertLines = 2;
    static constexpr size_t kMaxFont = 49;

    COLORREF background = 0; // the outer columns
    COLORREF item = 0;       // the name columns
    COLORREF value = 0;      // the value columns
    COLORREF up = 0;
    COLORREF down = 0;
    COLORREF text = 0; // the values' text
    std::string font;
    int32_t flag = 0;

    // 1 for one column pair; every other mode lays out as two.
    int Mode() const { return ModeOf(flag); }
    static int ModeOf(int32_t flag) { return ((flag >> 8) & 0xFF) == 1 ? 1 : 2; }

    static QuoteInfoLook Read();
    // Writes the eight keys (a key the file lacks is not created).
    void Write() const;

    bool operator==(const QuoteInfoLook&) const = default;
};

// The field table every quote information window and the dialog share: the position
// of each field (0 not shown, else 1, 2, 3 ... in display order).
namespace quoteinfo {

using Positions = std::array<int32_t, kQuoteInfoFieldCount>;

Positions& FieldPositions();
// Reads the "Field" elements of section QInfo into the table. Elements naming no
// field (id outside 0-24) and positions outside 1-25 or taken twice are skipped with
// a log line; the rest are numbered 1 to n again in their order.
void LoadFieldPositions();
// Puts `positions` in the table and writes them into the existing "Field" elements
// (none is created). True when the file was written.
bool SaveFieldPositions(const Positions& positions);
// The shown fields in display order.
std::vector<QuoteInfoField> ShownFields(const Positions& positions);
// The name a field shows: its language text when there is one.
QString FieldName(QuoteInfoField field);

} // namespace quoteinfo
