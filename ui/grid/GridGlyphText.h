#pragma once

#include <QGlyphRun>
#include <QPoint>
#include <QRawFont>
#include <QString>

// One line of plain text in one font, laid out straight from the font's character map:
// Latin text needs no shaping, so the grid draws its cells' numbers, symbols and names
// this way and leaves every other text to Qt's full layout.
class GridGlyphText
{
public:
    // False when the text has a character outside plain Latin or one the font lacks.
    bool Layout(const QRawFont& font, const QString& text);
    int Width() const { return m_width; }
    // Draws with the painter's pen, the baseline starting at `origin`.
    void Draw(QPainter& painter, QPoint origin);

private:
    QGlyphRun m_run;
    QList<quint32> m_glyphs;
    QList<QPointF> m_positions;
    int m_width = 0;
};
