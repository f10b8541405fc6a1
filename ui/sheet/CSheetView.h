#pragma once

#include <QWidget>

class CSheetFrame;
class QScrollBar;

// The base of views hosted by a sheet frame: it scrolls with the frame's scroll bars,
// sees the frame's commands and scroll actions first, and is told of tab changes.
class CSheetView : public QWidget
{
    Q_OBJECT

public:
    // Scroll codes of the frame's bars as the view receives them.
    enum ScrollCode
    {
        SB_LINEUP = 0,
        SB_LINEDOWN = 1,
        SB_PAGEUP = 2,
        SB_PAGEDOWN = 3,
        SB_THUMBTRACK = 5,
        SB_TOP = 6,
        SB_BOTTOM = 7,
    };

    explicit CSheetView(QWidget* parent = nullptr);

    // The frame this view lives in; null before the frame has taken it.
    CSheetFrame* GetSheetFrame() const;
    // The frame's scroll bar of that orientation, which this view scrolls with.
    QScrollBar* GetScrollBarCtrl(Qt::Orientation orientation) const;

    // A tab of the frame's strip was selected, by the user or by the frame.
    virtual void OnChangedTab(int tab);
    // A command for the frame; true when the view handled it.
    virtual bool OnCommand(int id);
    // The user worked one of the frame's scroll bars: a ScrollCode, the bar's
    // position for SB_THUMBTRACK, and the bar.
    virtual void OnScroll(Qt::Orientation orientation, int code, int position, QScrollBar* bar);
};
