#pragma once

#include "ui/controls/IControlTimers.h"

#include <QRegion>

#include <functional>

class QRect;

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
    // timer ends it, after its region was asked for (the widget paints it there).
    GridRepaintPacer(std::function<void(const QRegion&)> repaint, std::function<bool()> shown,
                     std::function<void()> frameEnded = {});
    ~GridRepaintPacer();
    GridRepaintPacer(const GridRepaintPacer&) = delete;
    GridRepaintPacer& operator=(const GridRepaintPacer&) = delete;

    void Add(const QRect& rect);
    // The whole widget; `all` is the widget's rectangle.
    void AddAll(const QRect& all);
    // Pixels of `band` moved by `dy` (rows inserted or removed above them): what waits
    // there moves with them.
    void Scrolled(const QRect& band, int dy);
    // What was asked for and not painted yet; the widget's paint calls Painted.
    const QRegion& Unpainted() const { return m_unpainted; }
    void Painted()
    {
        m_unpainted = QRegion();
        m_paintedInFrame = m_frameOpen;
    }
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

    std::function<void(const QRegion&)> m_repaint;
    std::function<bool()> m_shown;
    std::function<void()> m_frameEnded;
    QRegion m_waiting;
    QRegion m_unpainted;
    bool m_frameOpen = false;
    bool m_paintedInFrame = false; // the open frame's asks have been painted
    IControlTimers* m_frameTimers = nullptr; // the timers the frame runs on
};
