/*
 * Paints two kinds of push button. An order button draws its face, edge and caption from the
 * colours given at construction; a state button draws one of two shared images. The setters store
 * a flag and request a repaint, and the next paintEvent reads it.
 */
#include "client/trading/tradewnd/TradeOrderButton.h"

#include "ui/CImageList.h"
#include "ui/UIResources.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionFocusRect>

TradeOrderButton::TradeOrderButton(const QString& caption, QColor face, QColor text, QWidget* parent)
    : QPushButton(caption, parent), m_face(face), m_text(text)
{
}

void TradeOrderButton::SetArmed(bool armed)
{
    // An unchanged flag asks for no repaint.
    if (armed == m_armed)
        return;
    m_armed = armed;
    update();
}

void TradeOrderButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& palette = QApplication::palette();
    const bool pressed = isDown();
    const QColor face = isEnabled() ? m_face : palette.color(QPalette::Button);
    QRect inner = rect();
    painter.fillRect(inner, face);
    // The edge: light above and left, dark below and right; the reverse while pressed.
    const QColor light = palette.color(QPalette::Light);
    const QColor dark = palette.color(QPalette::Dark);
    painter.setPen(pressed ? dark : light);
    painter.drawLine(inner.topLeft(), inner.topRight());
    painter.drawLine(inner.topLeft(), inner.bottomLeft());
    painter.setPen(pressed ? light : dark);
    painter.drawLine(inner.bottomLeft(), inner.bottomRight());
    painter.drawLine(inner.topRight(), inner.bottomRight());
    if (pressed)
        inner.translate(1, 1);
    if (isEnabled()) {
        painter.setPen(m_text);
        painter.drawText(inner, Qt::AlignCenter | Qt::TextSingleLine, text());
    } else {
        // The light copy, one pixel down and right, goes first; drawn second it would cover parts
        // of the dark caption.
        painter.setPen(palette.color(QPalette::Light));
        painter.drawText(inner.translated(1, 1), Qt::AlignCenter | Qt::TextSingleLine, text());
        painter.setPen(palette.color(QPalette::Dark));
        painter.drawText(inner, Qt::AlignCenter | Qt::TextSingleLine, text());
    }
    if (m_armed) {
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        // drawRect with a one-pixel pen covers one pixel more than the rectangle's width, hence -4
        // against 3: on a button 80 wide the frame runs from 3 to 76, three pixels clear on either
        // side.
        painter.drawRect(rect().adjusted(3, 3, -4, -4));
    }
}

TradeStateButton::TradeStateButton(const QString& letter, int imageOn, int imageOff, QWidget* parent)
    : QPushButton(letter, parent), m_imageOn(imageOn), m_imageOff(imageOff)
{
}

void TradeStateButton::SetState(bool on)
{
    m_on = on;
    update();
}

void TradeStateButton::paintEvent(QPaintEvent* event)
{
    const CImageList* images = GetUIImageList();
    const int index = m_on ? m_imageOn : m_imageOff;
    // Without the list, or with a list too short, the letter is shown. The base class opens its
    // own painter on the widget, so this branch returns before one is opened here.
    if (!images || index >= images->GetImageCount()) {
        QPushButton::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.fillRect(rect(), QApplication::palette().color(QPalette::Button));
    if (isDown())
        painter.setOpacity(0.6);
    images->Draw(painter, index, QPoint(0, 0));
}
