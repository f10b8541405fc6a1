#pragma once

#include "client/shell/ScreenLimits.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

class QMimeData;

// The data format a dragged symbol travels in between the client's windows is
// SymbolDragFormat, defined once in ScreenLimits.h.

// The 24-byte record of a dragged symbol, little-endian: int32 1, int32 window serial
// of the source frame, char[12] symbol (NUL-terminated), int32 link group of the source.
struct SymbolDragRecord
{
    static constexpr int kSize = 24;
    static constexpr int kSymbolSize = 12;

    int32_t kind = 1;
    int32_t windowSerial = 0;
    char symbol[kSymbolSize] = {};
    int32_t linkGroup = 0;

    // Keeps at most 11 characters and the NUL.
    void SetSymbol(const QString& text);
    QString Symbol() const;

    QByteArray Encode() const;
    // False for fewer than 24 bytes; the symbol field is always terminated.
    static bool Decode(const QByteArray& bytes, SymbolDragRecord& record);

    // Data offering the record under SymbolDragFormat only.
    QMimeData* MakeMimeData() const;
};
