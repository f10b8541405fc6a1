/*
 * Turns mouse presses, drags and timer ticks on a skinned bar into scroll codes for its host, and
 * paints the bar from what the host reports. ComputeGeometry reads the host's range, page and
 * position; hit testing, painting and dragging build on its numbers, so none of them works from a
 * stored thumb place. A press sets m_nPressed, which selects the path of later moves and ticks:
 * the thumb follows the cursor through ScrollTo, an arrow or track part repeats through
 * SendScroll. Create has to come first, as until then there is no host to ask or to scroll.
 */
#include "ui/controls/CScrollBarST.h"

#include "ui/controls/IScrollBarHost.h"
#include "ui/SystemMetrics.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

// Steps by the source's size and cuts the last row and column to what is left: a target 40 px long
// with 17 px cells gets 17, 17 and 6.
void TileBlt(QPainter& painter, const QRect& target, const QPixmap& source, const QRect& sourceRect)
{
    // An empty source would make the loops step by zero and never end.
    if (sourceRect.width() <= 0 || sourceRect.height() <= 0)
        return;
    for (int y = target.top(); y <= target.bottom(); y += sourceRect.height()) {
        const int height = std::min(sourceRect.height(), target.bottom() + 1 - y);
        for (int x = target.left(); x <= target.right(); x += sourceRect.width()) {
            const int width = std::min(sourceRect.width(), target.right() + 1 - x);
            painter.drawPixmap(QPoint(x, y), source, QRect(sourceRect.topLeft(), QSize(width, height)));
        }
    }
}

CScrollBarST::CScrollBarST()
{
    // Without tracking, Qt reports moves only while a button is down, and no part would light up
    // under the cursor.
    setMouseTracking(true);
}

CScrollBarST::~CScrollBarST()
{
    // Both timers call back into this object, so neither may outlive it.
    ControlTimers().KillTimer(*this, kFirstDelayTimer);
    ControlTimers().KillTimer(*this, kRepeatTimer);
}

bool CScrollBarST::Create(QWidget* host, int bar)
{
    // The cast also gives null for a null host, so one test refuses both a missing host and one
    // without scroll state.
    IScrollBarHost* scrollHost = dynamic_cast<IScrollBarHost*>(host);
    if (!scrollHost || (bar != SB_HORZ && bar != SB_VERT))
        return false;
    m_pHost = host;
    m_host = scrollHost;
    m_nBar = bar;
    setParent(host);
    const QRect area = host->rect();
    const int extent = ScrollBarExtent(host);
    if (IsVertical())
        setGeometry(area.right() + 1 - extent, area.top(), extent, area.height());
    else
        setGeometry(area.left(), area.bottom() + 1 - extent, area.width(), extent);
    show();
    UpdateBar();
    return true;
}

void CScrollBarST::SetSkin(const QPixmap* skin)
{
    m_hSkin = skin;
}

void CScrollBarST::UpdateBar()
{
    if (!m_pHost)
        return;
    raise();
    update();
}

bool CScrollBarST::IsVertical() const
{
    return m_nBar == SB_VERT;
}

// Fills in length, thickness, arrow and track before asking the host, so these hold even when it
// returns false; offset and thumb are then still 0.
bool CScrollBarST::ComputeGeometry(Geometry& g) const
{
    const QRect client = rect();
    g.length = IsVertical() ? client.height() : client.width();
    g.thickness = IsVertical() ? client.width() : client.height();
    g.arrow = g.thickness;
    g.track = std::max(0, g.length - 2 * g.thickness);
    // A bar too short for two full arrows and a track shares its length between the arrows: 20 px
    // long and 17 thick gives two of 10.
    if (g.track == 0)
        g.arrow = g.length / 2;
    SCROLLINFO info;
    if (!m_host || !m_host->GetScrollInfo(m_nBar, info))
        return false;
    // Pixels per scroll unit. A bar 134 long and 17 thick has a track of 100; with range 0 to 199,
    // page 50 and position 40 the ratio is 0.5, the thumb 25 and its offset 20.
    const int units = info.nMax - info.nMin + 1;
    const double ratio = units > 0 ? double(g.track) / units : 0.0;
    g.thumb = g.track < kMinThumb ? 0 : std::max(kMinThumb, int(info.nPage * ratio));
    // The sheet frame's bar shows no thumb while its control has no page.
    if (m_form == SheetFrameForm && info.nPage <= 0)
        g.thumb = 0;
    // The thumb stays inside the track whatever the position and the range's minimum.
    g.offset = std::clamp(int((info.nPos - info.nMin) * ratio), 0, std::max(0, g.track - g.thumb));
    return true;
}

int CScrollBarST::Along(QPoint point) const
{
    return IsVertical() ? point.y() : point.x();
}

// Takes a half-open span along the bar, `to` excluded, so neighbouring parts share a boundary
// value without overlapping.
QRect CScrollBarST::Oriented(int from, int to) const
{
    const int thickness = IsVertical() ? width() : height();
    if (IsVertical())
        return QRect(0, from, thickness, to - from);
    return QRect(from, 0, to - from, thickness);
}

// Tests the parts in order along the bar, each up to its excluded end. With track 100, offset 20,
// thumb 25 and arrows of 17, the thumb covers 37 to 61 and the last arrow starts at 117.
CScrollBarST::Part CScrollBarST::HitTest(QPoint point) const
{
    const int c = Along(point);
    Geometry g;
    if (c < 0 || !ComputeGeometry(g))
        return None;
    const int a = g.thickness;
    if (c < a)
        return FirstArrow;
    if (c < a + g.offset)
        return TrackBefore;
    if (c < a + g.offset + g.thumb)
        return Thumb;
    if (c < a + g.track)
        return TrackAfter;
    if (c < g.length)
        return LastArrow;
    return None;
}

QRect CScrollBarST::GetPartRect(int part) const
{
    Geometry g;
    if (!m_host)
        return QRect();
    // The result may be ignored: without scroll state the arrows keep their places, and the thumb
    // and the track before it come out empty.
    ComputeGeometry(g);
    const int a = g.thickness;
    switch (part) {
    case LastArrow:
        return Oriented(a + g.track, 2 * a + g.track);
    case TrackBefore:
        return Oriented(a, a + g.offset);
    case TrackAfter:
        return Oriented(a + g.offset + g.thumb, a + g.track);
    case Thumb:
        return Oriented(a + g.offset, a + g.offset + g.thumb);
    default:
        return Oriented(0, a);
    }
}

// The state picks the row, the part the column, and horizontal cells lie four columns further
// right. A hovered horizontal thumb is column 6, row 1, so its cell starts at (102, 17).
QRect CScrollBarST::GetSkinRect(int part, int state, bool vertical)
{
    int column = 0;
    switch (part) {
    case LastArrow:
        column = 1;
        break;
    case TrackBefore:
    case TrackAfter:
        column = 3;
        break;
    case Thumb:
        column = 2;
        break;
    default:
        column = 0;
        break;
    }
    if (!vertical)
        column += 4;
    return QRect(kCell * column, kCell * state, kCell, kCell);
}

// Pressed is tested first, so a held part keeps its pressed look while the cursor is also over it.
int CScrollBarST::StateOf(int part) const
{
    if (part == m_nPressed)
        return Pressed;
    if (part == m_nHover)
        return Hover;
    return Normal;
}

void CScrollBarST::paintEvent(QPaintEvent*)
{
    // The drawing helpers dereference the skin unchecked and rely on this test.
    if (!m_hSkin || m_hSkin->isNull())
        return;
    // Qt's backing store buffers the paint, so a dragged thumb does not flicker.
    if (m_form == ListBoxForm && !IsVertical())
        return;
    QPainter painter(this);
    if (m_form == SheetFrameForm)
        painter.fillRect(rect(), m_crBack);
    Geometry g;
    if (!ComputeGeometry(g))
        return;
    DrawArrow(painter, Oriented(0, g.arrow), true, StateOf(FirstArrow));
    DrawArrow(painter, Oriented(g.length - g.arrow, g.length), false, StateOf(LastArrow));
    if (m_form != SheetFrameForm)
        DrawTrack(painter, Oriented(g.thickness, g.length - g.thickness), Normal);
    if (g.thumb > 0)
        DrawThumb(painter, Oriented(g.thickness + g.offset, g.thickness + g.offset + g.thumb), StateOf(Thumb));
}

void CScrollBarST::DrawArrow(QPainter& painter, const QRect& rect, bool first, int state) const
{
    if (rect.isEmpty())
        return;
    // Drawing into a target rectangle scales the cell, which fits the arrows into a bar too short
    // for their full size.
    painter.drawPixmap(rect, *m_hSkin, GetSkinRect(first ? FirstArrow : LastArrow, state, IsVertical()));
}

void CScrollBarST::DrawTrack(QPainter& painter, const QRect& rect, int state) const
{
    if (rect.isEmpty())
        return;
    TileBlt(painter, rect, *m_hSkin, GetSkinRect(TrackBefore, state, IsVertical()));
}

// Draws the 3 px ends of the cell unscaled and tiles its middle between them, so the thumb's edges
// stay sharp at every length. At the least length of 6 the ends meet and the middle is empty.
void CScrollBarST::DrawThumb(QPainter& painter, const QRect& rect, int state) const
{
    const bool vertical = IsVertical();
    const int along = vertical ? rect.height() : rect.width();
    if (along < kMinThumb)
        return;
    constexpr int kEnd = 3;
    const QRect cell = GetSkinRect(Thumb, state, vertical);
    const int thickness = std::min(kCell, vertical ? rect.width() : rect.height());
    if (vertical) {
        painter.drawPixmap(QPoint(rect.left(), rect.top()), *m_hSkin, QRect(cell.left(), cell.top(), thickness, kEnd));
        painter.drawPixmap(QPoint(rect.left(), rect.bottom() + 1 - kEnd), *m_hSkin,
                           QRect(cell.left(), cell.bottom() + 1 - kEnd, thickness, kEnd));
        TileBlt(painter, QRect(rect.left(), rect.top() + kEnd, rect.width(), along - 2 * kEnd), *m_hSkin,
                QRect(cell.left(), cell.top() + kEnd, thickness, kCell - 2 * kEnd));
    } else {
        painter.drawPixmap(QPoint(rect.left(), rect.top()), *m_hSkin, QRect(cell.left(), cell.top(), kEnd, thickness));
        painter.drawPixmap(QPoint(rect.right() + 1 - kEnd, rect.top()), *m_hSkin,
                           QRect(cell.right() + 1 - kEnd, cell.top(), kEnd, thickness));
        TileBlt(painter, QRect(rect.left() + kEnd, rect.top(), along - 2 * kEnd, rect.height()), *m_hSkin,
                QRect(cell.left() + kEnd, cell.top(), kCell - 2 * kEnd, thickness));
    }
}

void CScrollBarST::SendScroll(int code)
{
    if (!m_host)
        return;
    m_host->OnScrollBarCode(m_nBar, code, 0);
    RepaintBarAndHost();
}

void CScrollBarST::ScrollTo(int position)
{
    SCROLLINFO info;
    if (!m_host || !m_host->GetScrollInfo(m_nBar, info))
        return;
    // Only the position changes; range and page go back as read. The state is stored before the
    // code is sent, so the host already holds the new position when it handles SB_THUMBTRACK.
    info.nPos = position;
    m_host->SetScrollInfo(m_nBar, info, true);
    m_host->OnScrollBarCode(m_nBar, SB_THUMBTRACK, position);
    RepaintBarAndHost();
}

void CScrollBarST::RepaintBarAndHost()
{
    update();
    if (m_pHost)
        m_pHost->update();
}

// --- mouse and timers

void CScrollBarST::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(event->position().toPoint());
}

void CScrollBarST::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonUp();
}

void CScrollBarST::mouseMoveEvent(QMouseEvent* event)
{
    OnMouseMove(event->position().toPoint());
}

void CScrollBarST::leaveEvent(QEvent*)
{
    OnMouseLeave();
}

void CScrollBarST::OnLButtonDown(QPoint point)
{
    const Part part = HitTest(point);
    if (part == Thumb) {
        SCROLLINFO info;
        // A thumb hit implies a host, since HitTest finds no part without one.
        if (!m_host->GetScrollInfo(m_nBar, info))
            return;
        m_nPressed = Thumb;
        // The drag is measured from this position and point, not from the last move, so rounding
        // does not add up.
        m_nDragStartPos = info.nPos;
        m_ptDragStart = point;
        return;
    }
    if (part == None)
        return;
    m_nPressed = part;
    // The part's number is itself the scroll code: 0 and 1 are a line back and on, 2 and 3 a page.
    SendScroll(part);
    ControlTimers().SetTimer(*this, kFirstDelayTimer, kFirstDelayMs);
    m_bOutside = false;
}

void CScrollBarST::OnLButtonUp()
{
    if (m_nPressed != None) {
        // The flag tells which of the two timers is running: the first delay until its tick, the
        // repeat after it.
        if (m_bRepeating) {
            ControlTimers().KillTimer(*this, kRepeatTimer);
            m_bRepeating = false;
        } else {
            ControlTimers().KillTimer(*this, kFirstDelayTimer);
        }
    }
    m_nPressed = None;
}

void CScrollBarST::OnTimer(int id)
{
    if (id == kFirstDelayTimer) {
        m_bRepeating = true;
        ControlTimers().KillTimer(*this, kFirstDelayTimer);
        ControlTimers().SetTimer(*this, kRepeatTimer, kRepeatMs);
        // Falls through as a repeat tick, so the first delay's end scrolls at once: steps come at
        // 0, 500, 600 and 700 ms.
        id = kRepeatTimer;
    }
    // With the cursor off the part the timer keeps running but sends nothing, so scrolling resumes
    // when the cursor returns.
    if (id == kRepeatTimer && !m_bOutside && m_nPressed != None && m_nPressed != Thumb)
        SendScroll(m_nPressed);
}

void CScrollBarST::OnMouseMove(QPoint point)
{
    m_bTracking = true;
    if (m_nPressed == Thumb) {
        SCROLLINFO info;
        Geometry g;
        if (!ComputeGeometry(g) || !m_host->GetScrollInfo(m_nBar, info))
            return;
        const int units = info.nMax - info.nMin + 1;
        const double ratio = units > 0 ? double(g.track) / units : 0.0;
        const int freeTrack = g.track - int(info.nPage * ratio);
        const int moved = Along(point) - Along(m_ptDragStart);
        // Converts pixels back to scroll units: at a ratio of 0.5, a move of 10 px changes the
        // position by 20.
        const int change = freeTrack == 0 || ratio == 0.0 ? 0 : int(moved / ratio);
        // Clamped to the positions the range really has.
        const int highest = std::max(info.nMin, info.nMax - info.nPage + 1);
        // The highest position shows the last full page: range 0 to 199 with page 50 ends at 150.
        // A page larger than the range leaves only nMin.
        ScrollTo(std::clamp(m_nDragStartPos + change, info.nMin, highest));
    } else if (m_nPressed != None) {
        // While a part is held the hover stays as it was; moves only decide whether the repeat
        // pauses.
        m_bOutside = !GetPartRect(m_nPressed).contains(point);
    } else {
        m_nHover = HitTest(point);
    }
    update();
}

void CScrollBarST::OnMouseLeave()
{
    m_bTracking = false;
    m_nHover = None;
    update();
}
