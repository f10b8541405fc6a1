#pragma once

#include "ui/controls/IControlTimers.h"

#include <QRect>
#include <QRegion>

#include <functional>
#include <vector>

// A widget's repaints, at most one a display frame. A change after a quiet frame is
// asked for at once, and so is every change made before that paint is done (one turn
// of the event loop changes many cells); changes within a frame of the last paint
// gather into one region, asked for when the frame ends. The frame runs on the control timers, so tests drive
// it; a hidden widget runs none (its changes are asked for at once: Qt drops them).
class GridRepaintPacer final : public ITimerClient
{
public:
    static constexpr int kFrameMs = 16;
    static constexpr int kFrameTimerId = 514;

    // `repaint` asks the widget to repaint a region (QWidget::update); `shown` says
    // whether the widget is on screen; `frameEnded`, when given, runs as every frame's
    // timer ends it, after its region was asked for (the widget paints it there);
    // `scroll`, when given, moves the pixels of a band by dy (QWidget::scroll) for
    // ScrollAtFrameEnd, before the frame's region is asked for.
    GridRepaintPacer(std::function<void(const QRegion&)> repaint, std::function<bool()> shown,
                     std::function<void()> frameEnded = {}, std::function<void(const QRect&, int)> scroll = {});
    ~GridRepaintPacer();
    GridRepaintPacer(const GridRepaintPacer&) = delete;
    GridRepaintPacer& operator=(const GridRepaintPacer&) = delete;

    void Add(const QRect& rect);
    // The whole widget; `all` is the widget's rectangle.
    void AddAll(const QRect& all);
    // Pixels of `band` moved by `dy` (rows inserted or removed above them): what waits
    // there moves with them.
    void Scrolled(const QRect& band, int dy);
    // Rows inserted or removed while changes wait: the pixels of `band` move by `dy` as
    // the frame ends, and what waits there moves with them now. Moves of one band add
    // up (a row inserted and then removed moves nothing); past a few different bands in
    // one frame the bands are painted instead.
    void ScrollAtFrameEnd(const QRect& band, int dy);
    // The widget's paint calls Painted.
    void Painted() { m_paintedInFrame = m_frameOpen; }
    // Whether a frame runs.
    bool FrameOpen();
    // Whether a change now waits for the frame's end: the frame has painted.
    bool ChangesWait();

    void OnTimer(int id) override;

    // Whether any widget's pacer holds changes for its frame's end (tests wait for none
    // before they read the screen).
    static bool AnyWaiting();

private:
    void Ask(const QRegion& region);
    void SetWaiting(QRegion region);
    bool FrameTimersLive() const;
    void DropDeadFrame();
    void CloseFrame();
    void MovePixels();
    // Every band the frame's moves touch.
    QRegion MovedBands() const;

    struct Move
    {
        QRect band;
        int dy;
    };
    static constexpr size_t kMaxMoves = 8;

    std::function<void(const QRegion&)> m_repaint;
    std::function<bool()> m_shown;
    std::function<void()> m_frameEnded;
    std::function<void(const QRect&, int)> m_scroll;
    std::vector<Move> m_moves; // pixel moves for the frame's end, in order
    bool m_movesPainted = false; // too many: the frame paints its bands instead
    QRegion m_waiting;
    bool m_frameOpen = false;
    bool m_paintedInFrame = false; // the open frame's asks have been painted
    IControlTimers* m_frameTimers = nullptr; // the timers the frame runs on
};
