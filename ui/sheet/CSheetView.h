#pragma once

#include "ui/controls/IScrollBarHost.h"

#include <QWidget>

class CGridCtrl;
class CSheetFrame;
class QScrollBar;

// The base of views hosted by a sheet frame: it scrolls with the frame's scroll bars,
// sees the frame's commands and scroll actions first, and is told of tab changes.
class CSheetView : public QWidget
{
    Q_OBJECT

public:
    explicit CSheetView(QWidget* parent = nullptr);

    // The frame this view lives in; null before the frame has taken it.
    CSheetFrame* GetSheetFrame() const;
    // The frame's scroll bar of that orientation, which this view scrolls with.
    QScrollBar* GetScrollBarCtrl(Qt::Orientation orientation) const;

    // A tab of the frame's strip was selected, by the user or by the frame.
    virtual void OnChangedTab(int tab);
    // A command for the frame; true when the view handled it.
    virtual bool OnCommand(int id);
    // The user worked one of the frame's scroll bars (or the skinned bar over it): a
    // scroll code (SB_LINEUP .. SB_BOTTOM), the thumb's position for SB_THUMBTRACK,
    // and the frame's scroll bar of that orientation. By default the shown grid scrolls.
    virtual void OnScroll(Qt::Orientation orientation, int code, int position, QScrollBar* bar);

protected:
    // The grid the frame's scroll bars move; none by default.
    virtual CGridCtrl* ScrolledGrid() const;
};
