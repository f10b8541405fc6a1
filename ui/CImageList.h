#pragma once

#include <QPixmap>
#include <QPoint>
#include <QSize>

class QPainter;

// A row of equally sized images cut from one strip, drawn by index (the grids' cell
// images, the frames' caption buttons, the connection indicators).
class CImageList
{
public:
    CImageList() = default;
    // Takes images of `imageSize` from the strip, left to right; pixels of the colour
    // `transparent` (when given) are left out when drawing.
    bool Create(const QPixmap& strip, QSize imageSize, const QColor* transparent = nullptr);

    bool IsEmpty() const { return m_count == 0; }
    int GetImageCount() const { return m_count; }
    QSize GetImageSize() const { return m_size; }
    // The image's place in the strip; false for an index outside the list.
    bool GetImageRect(int index, QRect& rect) const;
    bool Draw(QPainter& painter, int index, QPoint at) const;
    const QPixmap& Strip() const { return m_strip; }

private:
    QPixmap m_strip;
    QSize m_size;
    int m_count = 0;
};
