/*
 * Measures a cell's text, lays a frameless window over the cell when the text is too wide, and
 * gives way at the first input that is not a move inside the hover area. A parent must be bound
 * before `Show` can do anything. `Show` ends by grabbing the mouse, so moves and presses arrive
 * here wherever the pointer is. The handlers that end the tip hide it and post a copy of the event
 * to the parent or to the widget under the pointer.
 */
#include "ui/grid/CTitleTip.h"

#include "ui/GdiQt.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>

CTitleTip::CTitleTip() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setObjectName(QStringLiteral("ZTitleTip"));
    m_doubleClickTime = QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

CTitleTip::~CTitleTip()
{
    Hide();
}

// Binds once: a later call with another parent changes nothing until `DestroyWindow`. That method
// keeps the parent pointer, so the next `Show` binds to the same parent again.
bool CTitleTip::Create(QWidget* parent)
{
    if (!m_created && parent) {
        m_parentWnd = parent;
        // The flags are passed along because the one-argument `setParent` would reset them and
        // make the tip an ordinary child inside the parent.
        setParent(parent, windowFlags());
        m_created = true;
    }
    return m_created;
}

void CTitleTip::Show(QRect textRect, const QString& text, int xOffset, const QRect* hoverRect, const LogFont* font,
                     COLORREF textColour, COLORREF backColour)
{
    if (!m_created && !Create(m_parentWnd))
        return;
    // A tip already on screen keeps its text and place; showing another one takes a `Hide` first.
    if (!m_parentWnd || textRect.isEmpty() || isVisible())
        return;

    QRect hover = hoverRect ? *hoverRect : textRect;
    hover.adjust(0, 0, 1, 1);
    m_hoverRect = QRect(m_parentWnd->mapToGlobal(hover.topLeft()), hover.size());
    // Never over an application in the background.
    if (!QApplication::activeWindow())
        return;

    m_shown = QLatin1Char(' ') + text + QLatin1Char(' ');
    m_font = font ? ToQFont(*font) : m_parentWnd->font();
    const int width = QFontMetrics(m_font).horizontalAdvance(m_shown);
    const QRect screenText(m_parentWnd->mapToGlobal(textRect.topLeft()), textRect.size());
    QRect display = screenText;
    display.setLeft(display.left() + xOffset);
    // The offset counts three times in the test below: in the left edge, in the width and in the
    // limit. With a rectangle 50 wide and an offset of 4, a padded text of 38 fits (38 + 12 = 50),
    // while one of 39 opens the tip.
    display.setWidth(width + xOffset);
    // Only text that does not fit is shown.
    if (display.right() <= screenText.right() - xOffset)
        return;
    m_textColour = textColour;
    m_backColour = backColour;
    // One pixel of border round the text.
    setGeometry(display.adjusted(-1, -1, 1, 1));
    show();
    raise();
    update();
    // Qt lets only a visible widget grab the mouse, so this has to follow `show`.
    grabMouse();
}

void CTitleTip::Hide()
{
    if (!m_created)
        return;
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    hide();
}

void CTitleTip::DestroyWindow()
{
    Hide();
    m_created = false;
}

void CTitleTip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor back = m_backColour == CLR_DEFAULT ? palette().color(QPalette::ToolTipBase) : ToQColor(m_backColour);
    const QColor fore = m_textColour == CLR_DEFAULT ? palette().color(QPalette::ToolTipText) : ToQColor(m_textColour);
    painter.fillRect(rect(), back);
    painter.setPen(fore);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setFont(m_font);
    // The inset of one pixel undoes the border added in `Show`, which puts the text exactly on the
    // measured rectangle.
    painter.drawText(rect().adjusted(1, 1, -1, -1), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_shown);
}

QWidget* CTitleTip::TargetAt(QPoint global) const
{
    QWidget* target = QApplication::widgetAt(global);
    if (!target || target == this)
        target = m_parentWnd;
    return target;
}

void CTitleTip::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint global = event->globalPosition().toPoint();
    if (m_hoverRect.contains(global) && QApplication::activeWindow())
        return;
    // Hidden before the look-up, so that `widgetAt` can find what lies beneath the tip.
    Hide();
    if (QWidget* target = TargetAt(global)) {
        const QPointF local = target->mapFromGlobal(event->globalPosition());
        QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseMove, local, event->globalPosition(), Qt::NoButton,
                                                            event->buttons(), event->modifiers()));
    }
}

void CTitleTip::mousePressEvent(QMouseEvent* event)
{
    bool doubleClick = false;
    if (event->button() == Qt::LeftButton) {
        const quint64 now = event->timestamp();
        // The tip hides between two presses, so it pairs them by time itself. With an interval of
        // 400, presses at 1000 and 1300 make a double click; the start value 0xFFFFFFFF stands for
        // no press yet.
        doubleClick = m_lastLButtonDown != 0xFFFFFFFFu && now - m_lastLButtonDown <= quint64(m_doubleClickTime);
        m_lastLButtonDown = now;
    }
    PassPress(event, doubleClick);
}

void CTitleTip::mouseDoubleClickEvent(QMouseEvent* event)
{
    mousePressEvent(event);
}

void CTitleTip::PassPress(QMouseEvent* event, bool doubleClick)
{
    const QPointF global = event->globalPosition();
    // Looked up while the tip is still visible: a press on the tip itself therefore goes to the
    // parent.
    QWidget* target = TargetAt(global.toPoint());
    Hide();
    if (!target)
        return;
    const QEvent::Type type = doubleClick ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress;
    QCoreApplication::postEvent(target, new QMouseEvent(type, target->mapFromGlobal(global), global, event->button(),
                                                        event->buttons(), event->modifiers()));
}

void CTitleTip::keyPressEvent(QKeyEvent* event)
{
    Hide();
    // The event queue deletes what is posted, and `event` belongs to the caller, hence the clone.
    if (m_parentWnd)
        QCoreApplication::postEvent(m_parentWnd, event->clone());
}
