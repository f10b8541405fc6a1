/*
 * Cuts a strip into equal cells and paints one by index; the count is 0 until Create succeeds, so
 * GetImageRect and Draw refuse every index before that.
 */
#include "ui/CImageList.h"

#include <QBitmap>
#include <QPainter>

bool CImageList::Create(const QPixmap& strip, QSize imageSize, const QColor* transparent)
{
    m_strip = strip;
    m_size = imageSize;
    m_count = 0;
    if (strip.isNull() || imageSize.width() <= 0 || imageSize.height() <= 0)
        return false;
    if (transparent)
        m_strip.setMask(m_strip.createMaskFromColor(*transparent, Qt::MaskInColor));
    // A remainder narrower than one image is dropped: 50 pixels at 16 each give 3 images.
    m_count = strip.width() / imageSize.width();
    return m_count > 0;
}

bool CImageList::GetImageRect(int index, QRect& rect) const
{
    if (index < 0 || index >= m_count)
        return false;
    rect = QRect(QPoint(index * m_size.width(), 0), m_size);
    return true;
}

bool CImageList::Draw(QPainter& painter, int index, QPoint at) const
{
    QRect source;
    if (!GetImageRect(index, source))
        return false;
    painter.drawPixmap(at, m_strip, source);
    return true;
}
