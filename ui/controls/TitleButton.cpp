/*
 * Keeps the hover and pressed state of a caption button and paints the image that goes with it.
 * Press and Release ask the owner to repaint the button's place; ClearHover only resets the state,
 * so its caller must see to the repaint.
 */
#include "ui/controls/TitleButton.h"

#include "ui/CImageList.h"
#include "ui/GdiQt.h"

#include <QPainter>
#include <QWidget>

namespace {

constexpr COLORREF kLinkHover = RGB(98, 184, 255);

} // namespace

void TitleButton::ClearHover()
{
    m_hover = false;
    m_pressed = false;
}

void TitleButton::Press()
{
    m_hover = true;
    m_pressed = true;
    Repaint();
}

void TitleButton::Release()
{
    if (!m_pressed)
        return;
    m_pressed = false;
    Repaint();
}

void TitleButton::Repaint() const
{
    if (m_owner)
        m_owner->update(m_rect);
}

void TitleButton::Draw(QPainter& painter, int windowState) const
{
    const bool restore = (m_id == 1 && windowState == kMaximized) || (m_id == 2 && windowState == kMinimized);
    const CImageList* images = restore && m_restoreImages ? m_restoreImages : m_images;
    if (!images)
        return;
    // Pressed wins over hover, as Press sets both.
    const int index = m_fixed ? 0 : m_pressed ? 2 : m_hover ? 1 : 0;
    images->Draw(painter, index, m_rect.topLeft());
}

void TitleButton::DrawLink(QPainter& painter, int linkGroup) const
{
    if (m_hover)
        painter.fillRect(m_rect, ToQColor(kLinkHover));
    if (m_images && linkGroup >= 0 && linkGroup < m_imageCount)
        m_images->Draw(painter, linkGroup, m_rect.topLeft());
    if (m_hover) {
        painter.setPen(ToQColor(kLinkHover));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen draws the right and bottom edges one pixel outside the rectangle given,
        // so it is shrunk to stay within the button.
        painter.drawRect(m_rect.adjusted(0, 0, -1, -1));
    }
}
