#include "ui/grid/GridGlyphText.h"

#include <QPainter>

#include <cmath>

namespace {

// Characters drawn one glyph each, without shaping: printable ASCII, Latin-1 and the
// Latin Extended-A and B blocks.
bool IsPlainLatin(char16_t c)
{
    return (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c < 0x250);
}

} // namespace

bool GridGlyphText::Layout(const QRawFont& font, const QString& text)
{
    if (!font.isValid())
        return false;
    for (const QChar c : text) {
        if (!IsPlainLatin(c.unicode()))
            return false;
    }
    int count = int(text.size());
    m_glyphs.resize(count);
    if (!font.glyphIndexesForChars(text.constData(), count, m_glyphs.data(), &count) || count != text.size())
        return false;
    for (quint32 glyph : m_glyphs) {
        if (glyph == 0)
            return false;
    }
    m_positions.resize(count);
    if (!font.advancesForGlyphIndexes(m_glyphs.constData(), m_positions.data(), count, QRawFont::SeparateAdvances))
        return false;
    qreal x = 0;
    for (QPointF& position : m_positions) {
        const qreal advance = position.x();
        position = QPointF(x, 0);
        x += advance;
    }
    m_width = int(std::ceil(x));
    m_run.setRawFont(font);
    // The run reads the buffers in place: they keep their storage from cell to cell.
    m_run.setRawData(m_glyphs.constData(), m_positions.constData(), count);
    return true;
}

void GridGlyphText::Draw(QPainter& painter, QPoint origin)
{
    painter.drawGlyphRun(origin, m_run);
}
