#pragma once

class QWidget;

// Which scroll bar of a window: the horizontal or the vertical one.
inline constexpr int SB_HORZ = 0;
inline constexpr int SB_VERT = 1;
inline constexpr int SB_BOTH = 3;

// Scroll codes a scroll bar sends its window (the first four also name the parts of a
// custom scroll bar that send them).
inline constexpr int SB_LINEUP = 0;
inline constexpr int SB_LINELEFT = 0;
inline constexpr int SB_LINEDOWN = 1;
inline constexpr int SB_LINERIGHT = 1;
inline constexpr int SB_PAGEUP = 2;
inline constexpr int SB_PAGELEFT = 2;
inline constexpr int SB_PAGEDOWN = 3;
inline constexpr int SB_PAGERIGHT = 3;
inline constexpr int SB_THUMBPOSITION = 4;
inline constexpr int SB_THUMBTRACK = 5;
inline constexpr int SB_TOP = 6;
inline constexpr int SB_LEFT = 6;
inline constexpr int SB_BOTTOM = 7;
inline constexpr int SB_RIGHT = 7;
inline constexpr int SB_ENDSCROLL = 8;

// The scroll state of one bar: range nMin .. nMax, a page of nPage units, the position
// and, while the thumb is dragged, the track position. The largest position a bar
// takes is nMax - nPage + 1.
struct SCROLLINFO
{
    int nMin = 0;
    int nMax = 0;
    int nPage = 0;
    int nPos = 0;
    int nTrackPos = 0;
};

// A window whose scrolling a custom scroll bar stands in for: it gives the bar its
// scroll state and takes the bar's scroll codes as from a scroll bar of its own.
class IScrollBarHost
{
public:
    virtual ~IScrollBarHost() = default;

    // The state of bar SB_HORZ or SB_VERT; false when the window has none.
    virtual bool GetScrollInfo(int bar, SCROLLINFO& info) const = 0;
    // Sets the position of the bar (info.nPos).
    virtual void SetScrollInfo(int bar, const SCROLLINFO& info, bool redraw) = 0;
    // A scroll code from a bar, with the thumb's new position for SB_THUMBTRACK.
    // Returns when the window has scrolled.
    virtual void OnScrollBarCode(int bar, int code, int position) = 0;
    // The window itself.
    virtual QWidget* ScrollHostWidget() = 0;
};
