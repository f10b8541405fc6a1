/*
 * Converts a dragged symbol's record to and from its fixed byte layout and wraps it as mime data.
 * Encode and Decode must keep the same offsets: kind 0, serial 4, symbol 8, link group 20.
 */
#include "client/shell/frame/SymbolDragRecord.h"

#include "client/shell/frame/LayoutBytes.h"

#include <QMimeData>

#include <cstring>

void SymbolDragRecord::SetSymbol(const QString& text)
{
    // Clearing first supplies the terminator and leaves no tail of a longer earlier symbol. A
    // 13-character text keeps its first 11.
    std::memset(symbol, 0, sizeof symbol);
    const QByteArray bytes = text.toLatin1();
    std::memcpy(symbol, bytes.constData(), std::min<size_t>(size_t(bytes.size()), sizeof symbol - 1));
}

QString SymbolDragRecord::Symbol() const
{
    return QString::fromLatin1(symbol, qsizetype(strnlen(symbol, sizeof symbol)));
}

QByteArray SymbolDragRecord::Encode() const
{
    QByteArray bytes(kSize, '\0');
    auto* at = reinterpret_cast<uint8_t*>(bytes.data());
    PutInt32LE(at, kind);
    PutInt32LE(at + 4, windowSerial);
    std::memcpy(at + 8, symbol, sizeof symbol);
    PutInt32LE(at + 20, linkGroup);
    return bytes;
}

bool SymbolDragRecord::Decode(const QByteArray& bytes, SymbolDragRecord& record)
{
    if (bytes.size() < kSize)
        return false;
    const auto* at = reinterpret_cast<const uint8_t*>(bytes.constData());
    record.kind = GetInt32LE(at);
    record.windowSerial = GetInt32LE(at + 4);
    std::memcpy(record.symbol, at + 8, sizeof record.symbol);
    // The bytes may come without a NUL, so the last one is forced.
    record.symbol[sizeof record.symbol - 1] = '\0';
    record.linkGroup = GetInt32LE(at + 20);
    return true;
}

QMimeData* SymbolDragRecord::MakeMimeData() const
{
    auto* data = new QMimeData;
    data->setData(SymbolDragFormat, Encode());
    return data;
}
