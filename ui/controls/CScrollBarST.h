#pragma once

#include "ui/controls/IControlTimers.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QWidget>

class IScrollBarHost;
class QPixmap;

// A skinned scroll bar laid over the edge of its host window in place of the host's
// own bar. It keeps no range or position: every paint, press and drag reads the host's
// scroll state, and every user action reaches the host as the scroll code of a system
// bar. Its look comes from the shared skin, cells of 17 x 17 pixels: one row per state
// (normal, hover, pressed), columns up arrow, down arrow, vertical thumb, vertical
// track, left arrow, right arrow, horizontal thumb, horizontal track, corner.
//
// A held arrow or track part scrolls once at the press, once more after 500 ms and then
// every 100 ms while the cursor stays on it.
//
// Three hosts use it, each in its own form: the grid's (the full skin), the sheet
// frame's (a plain background in place of the track, no thumb while the host has no
// page) and the list box's (vertical only; a horizontal bar paints nothing).
class CScrollBarST : public QWidget, public ITimerClient
{
    Q_OBJECT

public:
    // Parts of the bar, numbered by the scroll code they send.
    enum Part { None = -1, FirstArrow = 0, LastArrow = 1, TrackBefore = 2, TrackAfter = 3, Thumb = 5 };
    enum State { Normal = 0, Hover = 1, Pressed = 2 };
    enum Form { GridForm, SheetFrameForm, ListBoxForm };
    static constexpr int kCell = 17;
    static constexpr int kMinThumb = 6;
    static constexpr int kFirstDelayTimer = 200;
    static constexpr int kRepeatTimer = 100;
    static constexpr int kFirstDelayMs = 500;
    static constexpr int kRepeatMs = 100;

    CScrollBarST();
    ~CScrollBarST() override;

    // Creates the bar on the host's right edge (SB_VERT) or bottom edge (SB_HORZ) as a
    // child of the host; false for a host that is null or keeps no scroll state, or an
    // orientation that is neither.
    bool Create(QWidget* host, int bar);
    // The shared skin; the bar does not own it and paints nothing without it.
    void SetSkin(const QPixmap* skin);
    // The host's form of the bar; the grid's until set.
    void SetForm(Form form) { m_form = form; }
    Form GetForm() const { return m_form; }
    // Keeps the bar above the host's contents and repaints it; hosts call it after
    // placing the bar.
    void UpdateBar();

    bool IsVertical() const;
    Part HitTest(QPoint point) const;
    QRect GetPartRect(int part) const;
    static QRect GetSkinRect(int part, int state, bool vertical);

    // The first-delay and repeat timers (through the control timers).
    void OnTimer(int id) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

    void OnLButtonDown(QPoint point);
    void OnLButtonUp();
    void OnMouseMove(QPoint point);
    void OnMouseLeave();

private:
    // Arrow length, track length, thumb offset and length along the bar from the client
    // size and the host's scroll state; false when the host has none.
    struct Geometry
    {
        int length = 0;    // L: client length along the bar
        int thickness = 0; // A
        int arrow = 0;     // arrow button length
        int track = 0;     // T
        int offset = 0;    // thumb start after the first arrow
        int thumb = 0;     // thumb length
    };
    bool ComputeGeometry(Geometry& geometry) const;
    int Along(QPoint point) const;
    QRect Oriented(int from, int to) const;
    int StateOf(int part) const;
    void DrawArrow(QPainter& painter, const QRect& rect, bool first, int state) const;
    void DrawTrack(QPainter& painter, const QRect& rect, int state) const;
    void DrawThumb(QPainter& painter, const QRect& rect, int state) const;
    void SendScroll(int code);
    void ScrollTo(int position);
    void RepaintBarAndHost();

    QWidget* m_pHost = nullptr;
    IScrollBarHost* m_host = nullptr;
    int m_nBar = 1;
    int m_nDragStartPos = -1;
    bool m_bTracking = false;
    bool m_bOutside = false;
    bool m_bRepeating = false;
    int m_nPressed = None;
    int m_nHover = None;
    QPoint m_ptDragStart;
    const QPixmap* m_hSkin = nullptr;
    Form m_form = GridForm;
    // The sheet frame's background in place of the track.
    QColor m_crBack{88, 88, 88};
};

// Copies the top-left part of `source` (as much as fits) over `target` in rows and
// columns of the source's size.
void TileBlt(QPainter& painter, const QRect& target, const QPixmap& source, const QRect& sourceRect);
