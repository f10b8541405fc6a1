#pragma once

#include <QRect>

#include <cstdint>
#include <string>
#include <vector>

// The layout records of the ticker screens, little-endian: the frame rectangle (16
// bytes), a name field of `nameBytes` (the level-1 ticker's group; none for the 52-week
// list) and `columns` int32 column widths. Each part is read only when the record
// holds it whole.
struct TickerLayout
{
    TickerLayout(int nameBytes, int columns) : nameBytes(nameBytes), columns(columns) {}

    int nameBytes;
    int columns;
    QRect rect; // invalid when empty or inverted
    std::string name;
    // As read: a negative width takes the previous column's (0 before the first).
    std::vector<int32_t> widths;

    int Size() const { return 16 + nameBytes + 4 * columns; }
    // Writes Size() bytes; a longer name is cut to the field.
    void Write(uint8_t* buffer) const;
    // The bytes read: 0 without a whole rectangle, 16 with the rectangle alone,
    // 16 + nameBytes with the name too, Size() with the widths.
    int Read(const uint8_t* buffer, int length);
    bool HasName(int used) const { return nameBytes > 0 && used >= 16 + nameBytes; }
    bool HasWidths(int used) const { return used >= Size(); }
};
