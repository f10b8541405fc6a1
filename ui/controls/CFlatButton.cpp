/*
 * Keeps three flags for focus, hover and press, which the event handlers set; CurrentLook turns
 * them into colours and paintEvent draws those. The press, release, double-click and move handlers
 * do not call the base class, so clicked is emitted here. Focus and leave events do reach the
 * base, and keys are left to it.
 */
#include "ui/controls/CFlatButton.h"

#include "ui/GdiQt.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// Equal to the default face, so the shadow appears only when the face takes another colour.
constexpr COLORREF kTextShadow = RGB(240, 240, 240);

} // namespace

CFlatButton::CFlatButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves arrive only while a button is held, and hover would not start on a
    // plain move.
    setMouseTracking(true);
}

// Disabled outranks the rest. A press shows only together with hover, while the focus changes just
// the border.
CFlatButton::Look CFlatButton::CurrentLook() const
{
    if (!isEnabled())
        return {m_crBorderDisabled, m_crFaceDisabled, m_crTextDisabled};
    Look look{m_bFocus ? m_crBorderFocus : m_crBorder, m_crFace, m_crText};
    if (m_bHover)
        look.face = m_bPressed ? m_crFacePressed : m_crFaceHover;
    return look;
}

void CFlatButton::paintEvent(QPaintEvent*)
{
    const Look look = CurrentLook();
    QPainter painter(this);
    const QRect client = rect();
    painter.fillRect(client, ToQColor(look.border));
    painter.fillRect(client.adjusted(1, 1, -1, -1), ToQColor(look.face));

    const QString label = text();
    if (label.isEmpty())
        return;
    painter.setFont(font());
    const QString shown = fontMetrics().elidedText(label, Qt::ElideRight, client.width());
    const int flags = Qt::AlignCenter | Qt::TextSingleLine;
    painter.setPen(ToQColor(kTextShadow));
    painter.drawText(client.translated(0, 1), flags, shown);
    painter.setPen(ToQColor(look.text));
    painter.drawText(client, flags, shown);
}

void CFlatButton::focusInEvent(QFocusEvent* event)
{
    QPushButton::focusInEvent(event);
    m_bFocus = true;
    update();
}

void CFlatButton::focusOutEvent(QFocusEvent* event)
{
    QPushButton::focusOutEvent(event);
    m_bFocus = false;
    update();
}

void CFlatButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_bPressed = true;
    update();
    if (focusPolicy() & Qt::ClickFocus)
        setFocus(Qt::MouseFocusReason);
}

// Qt sends the second press of a double click here and not to mousePressEvent; its release then
// clicks once more.
void CFlatButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_bPressed = true;
    update();
}

void CFlatButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    if (m_bPressed) {
        m_bPressed = false;
        update();
    }
    // The place of release decides, not m_bPressed: dragging out and back clears that flag, and
    // the release still clicks.
    if (rect().contains(event->position().toPoint()))
        Q_EMIT clicked(false);
}

void CFlatButton::mouseMoveEvent(QMouseEvent* event)
{
    if (!rect().contains(event->position().toPoint())) {
        // Dragged out while held: the press no longer shows, and no redraw yet.
        m_bHover = false;
        m_bPressed = false;
        return;
    }
    if (!m_bHover) {
        m_bHover = true;
        update();
    }
}

void CFlatButton::leaveEvent(QEvent* event)
{
    QPushButton::leaveEvent(event);
    m_bHover = false;
    m_bPressed = false;
    update();
}
