#include "ui/grid/GridRepaintPacer.h"

#include <QRect>

#include <utility>

namespace {

// Pacers holding a region for their frame's end, over all widgets.
int g_waitingPacers = 0;

} // namespace

GridRepaintPacer::GridRepaintPacer(std::function<void(const QRegion&)> repaint, std::function<bool()> shown,
                                   std::function<void()> frameEnded, std::function<void(const QRect&, int)> scroll)
    : m_repaint(std::move(repaint)), m_shown(std::move(shown)), m_frameEnded(std::move(frameEnded)),
      m_scroll(std::move(scroll))
{
}

GridRepaintPacer::~GridRepaintPacer()
{
    SetWaiting(QRegion());
    CloseFrame();
}

bool GridRepaintPacer::AnyWaiting()
{
    return g_waitingPacers > 0;
}

bool GridRepaintPacer::FrameOpen()
{
    DropDeadFrame();
    return m_frameOpen;
}

bool GridRepaintPacer::ChangesWait()
{
    return FrameOpen() && m_paintedInFrame;
}

void GridRepaintPacer::Add(const QRect& rect)
{
    if (rect.isEmpty())
        return;
    if (ChangesWait()) {
        SetWaiting(m_waiting + rect);
        return;
    }
    Ask(QRegion(rect));
}

void GridRepaintPacer::AddAll(const QRect& all)
{
    if (ChangesWait()) {
        m_moves.clear();
        SetWaiting(QRegion(all));
        return;
    }
    Ask(QRegion(all));
}

void GridRepaintPacer::Scrolled(const QRect& band, int dy)
{
    if (m_waiting.isEmpty() || dy == 0)
        return;
    const QRegion moving = m_waiting.intersected(band);
    if (moving.isEmpty())
        return;
    SetWaiting(m_waiting.subtracted(moving) + moving.translated(0, dy).intersected(band));
}

void GridRepaintPacer::ScrollAtFrameEnd(const QRect& band, int dy)
{
    if (band.isEmpty() || dy == 0)
        return;
    Scrolled(band, dy);
    if (m_movesPainted) {
        SetWaiting(m_waiting + band);
        return;
    }
    if (!m_moves.empty() && m_moves.back().band == band) {
        m_moves.back().dy += dy;
        return;
    }
    if (m_moves.size() < kMaxMoves && m_scroll) {
        m_moves.push_back({band, dy});
        return;
    }
    // Every band any of the moves touches is painted, and no pixel moves.
    const QRegion bands = MovedBands() + band;
    m_moves.clear();
    m_movesPainted = true;
    SetWaiting(m_waiting + bands);
}

QRegion GridRepaintPacer::MovedBands() const
{
    QRegion bands;
    for (const Move& move : m_moves)
        bands += move.band;
    return bands;
}

void GridRepaintPacer::MovePixels()
{
    // A frame that paints every band anyway moves no pixels (a book rebuilt through).
    if (!MovedBands().subtracted(m_waiting).isEmpty()) {
        for (const Move& move : m_moves) {
            if (move.dy != 0)
                m_scroll(move.band, move.dy);
        }
    }
    m_moves.clear();
    m_movesPainted = false;
}

void GridRepaintPacer::OnTimer(int id)
{
    if (id != kFrameTimerId)
        return;
    MovePixels();
    const QRegion region = m_waiting;
    SetWaiting(QRegion());
    if (region.isEmpty() || !m_shown()) {
        // A quiet frame, or the widget left the screen: the next change is asked for
        // at once.
        CloseFrame();
        if (!region.isEmpty())
            m_repaint(region);
    } else {
        m_paintedInFrame = false;
        m_repaint(region);
    }
    if (m_frameEnded)
        m_frameEnded();
}

void GridRepaintPacer::Ask(const QRegion& region)
{
    // A change joining a paint not made yet leaves the frame's clock alone.
    if (m_shown() && !m_frameOpen) {
        m_frameOpen = true;
        m_paintedInFrame = false;
        m_frameTimers = &ControlTimers();
        m_frameTimers->SetTimer(*this, kFrameTimerId, kFrameMs);
    }
    m_repaint(region);
}

void GridRepaintPacer::SetWaiting(QRegion region)
{
    const bool before = !m_waiting.isEmpty();
    m_waiting = std::move(region);
    g_waitingPacers += int(!m_waiting.isEmpty()) - int(before);
}

// The frame is stopped on the timers it was started on: Qt's, which live on when a test
// puts in its own, or the ones in use. Timers a test has taken away again are gone, and
// with them the frame.
bool GridRepaintPacer::FrameTimersLive() const
{
    return m_frameTimers == &ControlTimers() || m_frameTimers == &DefaultControlTimers();
}

void GridRepaintPacer::DropDeadFrame()
{
    if (!m_frameOpen || FrameTimersLive())
        return;
    m_frameOpen = false;
    m_frameTimers = nullptr;
    MovePixels();
    if (!m_waiting.isEmpty()) {
        const QRegion region = m_waiting;
        SetWaiting(QRegion());
        m_repaint(region);
    }
}

void GridRepaintPacer::CloseFrame()
{
    if (!m_frameOpen)
        return;
    m_frameOpen = false;
    if (FrameTimersLive())
        m_frameTimers->KillTimer(*this, kFrameTimerId);
    m_frameTimers = nullptr;
}
