/*
 * Turns clicks, holds and wheel turns on two stacked halves into `stepped` signals, and paints the
 * halves from a skin or as drawn chevrons. A left press goes through Press, which steps once and
 * starts the first delay; OnTimer then steps on at the repeat rate until the release. m_nRepeat
 * links these stages: it tells the release which timer to stop and keeps the highlight while a
 * half is held. Create puts the button in the place of an existing child widget.
 */
#include "ui/controls/CSpinButton.h"

#include "ui/GdiQt.h"

#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace {

constexpr QSize kSkinCell(12, 10);
constexpr COLORREF kFace = RGB(240, 240, 240);
constexpr COLORREF kHotFace = RGB(167, 175, 188);
constexpr COLORREF kChevron = RGB(98, 139, 247);

} // namespace

CSpinButton::CSpinButton(QWidget* parent) : QWidget(parent)
{
    // Qt does not clear the background for an opaque widget, so paintEvent has to cover every
    // pixel; its first fill does that.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

CSpinButton::~CSpinButton()
{
    // The timers call back into this object, so both are stopped before it goes.
    ControlTimers().KillTimer(*this, kFirstDelayTimer);
    ControlTimers().KillTimer(*this, kRepeatTimer);
}

bool CSpinButton::Create(const QString& placeholder, QWidget* parent, const QPixmap* skin)
{
    if (!parent)
        return false;
    QWidget* stand = parent->findChild<QWidget*>(placeholder, Qt::FindDirectChildrenOnly);
    if (!stand)
        return false;
    m_hSkin = skin;
    setParent(parent);
    setObjectName(placeholder);
    setGeometry(stand->geometry());
    setEnabled(stand->isEnabled());
    // isHidden reads the placeholder's own setting; isVisible would be false for any child of a
    // form not yet shown.
    setVisible(!stand->isHidden());
    if (QLayout* layout = parent->layout())
        delete layout->replaceWidget(stand, this);
    delete stand;
    return true;
}

QRect CSpinButton::UpperHalf() const
{
    return QRect(0, 0, width(), height() / 2);
}

// Leaves one row between the halves that belongs to neither. At height 21 the upper half covers
// rows 0 to 9 and the lower 11 to 20, so a press on row 10 does nothing.
QRect CSpinButton::LowerHalf() const
{
    const int top = height() / 2 + 1;
    return QRect(0, top, width(), height() - top);
}

void CSpinButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(kFace));
    if (m_hSkin) {
        DrawSkinHalf(painter, UpperHalf(), 0, m_nHot == 1);
        DrawSkinHalf(painter, LowerHalf(), 1, m_nHot == 2);
    } else {
        painter.setRenderHint(QPainter::Antialiasing);
        DrawChevronHalf(painter, UpperHalf(), true, m_nHot == 1);
        DrawChevronHalf(painter, LowerHalf(), false, m_nHot == 2);
    }
}

void CSpinButton::DrawSkinHalf(QPainter& painter, const QRect& half, int column, bool hot) const
{
    // The hot lower arrow, for example, is the 12 x 10 cell at (12, 10); it is scaled to fill the
    // half.
    const QRect cell(QPoint(column * kSkinCell.width(), hot ? kSkinCell.height() : 0), kSkinCell);
    painter.drawPixmap(half, *m_hSkin, cell);
}

void CSpinButton::DrawChevronHalf(QPainter& painter, const QRect& half, bool up, bool hot) const
{
    painter.fillRect(half, ToQColor(hot ? kHotFace : kFace));
    const qreal w = half.width();
    const qreal h = half.height();
    const qreal left = half.left();
    const qreal top = half.top();
    const qreal right = left + w;
    const qreal bottom = top + h;
    const qreal centre = left + w / 2;
    // The tip lies a third of the height from the edge it points to, the ends a third from the
    // other. An upper half of 24 x 12 has its tip at (12, 4) and its ends at (6, 8) and (18, 8).
    const qreal tip = up ? top + h / 3 : bottom - h / 3;
    const qreal ends = up ? bottom - h / 3 : top + h / 3;
    painter.setPen(QPen(ToQColor(kChevron), 2));
    painter.drawLine(QPointF(centre, tip), QPointF(left + w / 4, ends));
    painter.drawLine(QPointF(centre, tip), QPointF(right - w / 4, ends));
}

// Steps first, then records the direction for OnTimer to repeat, as later ticks do not look at the
// cursor.
void CSpinButton::Press(int direction, int firstDelayMs)
{
    Q_EMIT stepped(direction);
    m_nRepeat = 1;
    m_nDirection = direction;
    ControlTimers().SetTimer(*this, kFirstDelayTimer, firstDelayMs);
}

void CSpinButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        Q_EMIT stepped(kClear);
        return;
    }
    if (event->button() != Qt::LeftButton || !parentWidget())
        return;
    const QPoint point = event->position().toPoint();
    if (UpperHalf().contains(point))
        Press(kStepUp, 500);
    else if (LowerHalf().contains(point))
        Press(kStepDown, 1000);
}

// Both timers share this path: the first tick moves from the delay to the repeat, later ones start
// the repeat again. An up press held down steps at 0, 500, 700 and 900 ms.
void CSpinButton::OnTimer(int id)
{
    if (id != kFirstDelayTimer && id != kRepeatTimer)
        return;
    ControlTimers().KillTimer(*this, kFirstDelayTimer);
    m_nRepeat = 2;
    Q_EMIT stepped(m_nDirection);
    ControlTimers().SetTimer(*this, kRepeatTimer, 200);
}

void CSpinButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_nRepeat == 1)
        ControlTimers().KillTimer(*this, kFirstDelayTimer);
    else if (m_nRepeat == 2)
        ControlTimers().KillTimer(*this, kRepeatTimer);
    m_nRepeat = 0;
}

void CSpinButton::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (UpperHalf().contains(point))
        SetHot(1);
    else if (LowerHalf().contains(point))
        SetHot(2);
    else
        SetHot(0);
}

void CSpinButton::SetHot(int hot)
{
    // Moves arrive for every pixel, so only a change of half repaints.
    if (hot == m_nHot)
        return;
    m_nHot = hot;
    update();
}

void CSpinButton::wheelEvent(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    // A sideways wheel is not a step; the button takes only the vertical one.
    if (delta == 0 || !rect().contains(event->position().toPoint())) {
        // An ignored wheel event passes on to the parent, which can then scroll.
        event->ignore();
        return;
    }
    // Only the sign counts: one event is one step, however large its delta.
    Q_EMIT stepped(delta > 0 ? kStepUp : kStepDown);
    event->accept();
}

void CSpinButton::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // A held half stays highlighted when the cursor leaves, as its repeat goes on until the
    // release.
    if (m_nRepeat == 0)
        m_nHot = 0;
    update();
}
