/*
 * Paints the stored colour inside a one-pixel black frame and lets a left click change it. A
 * release inside the swatch opens the picker on a copy, so a cancelled dialog leaves the stored
 * colour alone; an accepted one goes through SetColor, which repaints.
 */
#include "ui/controls/CColorPickStatic.h"

#include "ui/GdiQt.h"
#include "ui/controls/IPickDialogs.h"

#include <QMouseEvent>
#include <QPainter>

CColorPickStatic::CColorPickStatic(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CColorPickStatic::SetColor(COLORREF colour)
{
    m_crColor = colour;
    update();
}

void CColorPickStatic::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.fillRect(rect().adjusted(1, 1, -1, -1), ToQColor(m_crColor));
}

void CColorPickStatic::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    COLORREF chosen = m_crColor;
    if (PickDialogs().PickColor(chosen, this))
        SetColor(chosen);
}
