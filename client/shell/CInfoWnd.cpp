/*
 * Shows a text box and holds the mouse and keyboard until the user acts. Create must come first,
 * because ShowText does nothing without an owner. A press or key calls Hide, which gives up both
 * grabs, and is then passed on; mouse moves are passed on while the box stays up.
 */
#include "client/shell/CInfoWnd.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace {

QFont TipFont()
{
    QFont font(QStringLiteral("MS Shell Dlg"));
    font.setPointSize(9);
    return font;
}

} // namespace

CInfoWnd::CInfoWnd() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("InfoWnd"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFont(TipFont());
}

bool CInfoWnd::Create(QWidget* owner)
{
    if (!owner)
        return false;
    m_owner = owner;
    return true;
}

void CInfoWnd::ShowText(QPoint point, const QString& text)
{
    if (text.isEmpty() || !m_owner)
        return;
    m_text = text;
    const QRect textRect = QFontMetrics(font()).boundingRect(QRect(0, 0, 4000, 4000), Qt::AlignLeft | Qt::AlignTop, text);
    // Five extra pixels each way leave room for the border and the 2-pixel text offset in
    // paintEvent.
    QRect tip(m_owner->mapToGlobal(point), QSize(textRect.width() + 5, textRect.height() + 5));
    if (const QScreen* screen = m_owner->screen()) {
        const QRect area = screen->geometry();
        // With a screen edge at 1919, a box ending at 1950 moves 31 left.
        if (tip.right() > area.right())
            tip.moveLeft(tip.left() - (tip.right() - area.right()));
        if (tip.bottom() > area.bottom())
            tip.moveTop(tip.top() - (tip.bottom() - area.bottom()));
    }
    setGeometry(tip);
    // No window of the program is active, so the box is not shown and grabs nothing.
    if (!QApplication::activeWindow())
        return;
    show();
    raise();
    update();
    grabMouse();
    grabKeyboard();
}

void CInfoWnd::Hide()
{
    releaseMouse();
    releaseKeyboard();
    hide();
}

void CInfoWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setBrush(QColor(192, 192, 192));
    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.drawText(rect().adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, m_text);
}

void CInfoWnd::mousePressEvent(QMouseEvent* event)
{
    const QPointF global = event->globalPosition();
    // Hidden first, so that widgetAt finds the widget beneath the box.
    Hide();
    QWidget* target = QApplication::widgetAt(global.toPoint());
    if (!target || target == this)
        target = m_owner;
    if (!target)
        return;
    // The position is converted again because the event's own is relative to this box.
    QMouseEvent press(QEvent::MouseButtonPress, target->mapFromGlobal(global), global, event->button(), event->buttons(),
                      event->modifiers());
    QApplication::sendEvent(target, &press);
}

void CInfoWnd::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF global = event->globalPosition();
    QWidget* target = QApplication::widgetAt(global.toPoint());
    if (!target || target == this)
        target = m_owner;
    if (!target)
        return;
    QMouseEvent move(QEvent::MouseMove, target->mapFromGlobal(global), global, Qt::NoButton, event->buttons(),
                     event->modifiers());
    QApplication::sendEvent(target, &move);
}

void CInfoWnd::keyPressEvent(QKeyEvent* event)
{
    Hide();
    // Posted, not sent: Qt's queue owns and deletes the event, so it must be allocated with new.
    if (m_owner)
        QApplication::postEvent(m_owner, new QKeyEvent(QEvent::KeyPress, event->key(), event->modifiers(), event->text()));
}
