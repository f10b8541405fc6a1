#pragma once

// Where a drawing left ink, as the screen tests read it back.
#include <QColor>
#include <QImage>
#include <QRect>

// The smallest rectangle holding every pixel of `image` that is not `background`; an
// empty one when there is none.
inline QRect InkBounds(const QImage& image, QColor background = Qt::white)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != background)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}
