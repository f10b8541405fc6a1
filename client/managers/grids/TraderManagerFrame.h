#pragma once

#include "client/shell/ScreenFrame.h"

#include <functional>

class TraderManagerView;

// The frame of a manager grid screen: its view fills the client area, and a detached
// twin (TraderManagerTwin) holds a view of the same class that takes the record
// changes while it is out; when it comes back the frame's view rebuilds its rows.
//
// Layout blob (little-endian int32s): the frame's rectangle (16 bytes), the view's
// column count and widths, then the link group and the detach part, or for the
// back-office screens the screen's own trailing part. A blob is read only as far as
// it holds each part.
class TraderManagerFrame : public ScreenFrame
{
public:
    using ViewMaker = std::function<TraderManagerView*()>;

    ~TraderManagerFrame() override;

    // The frame's own view.
    TraderManagerView* ManagerView() const { return m_view; }
    // The view the record changes go to: the twin's while detached, else the frame's.
    TraderManagerView* CurrentView() const;

    CGridCtrl* PrintableGrid() const override;
    void PrepareToPrint() override;
    int SaveLayout(uint8_t* buffer, int reserved) override;
    int LoadLayout(const uint8_t* buffer, int length) override;
    void Detach() override;

    // The twin's side of attaching back.
    void OnTwinAttaching();

protected:
    // What follows the column part of the blob.
    enum class Tail
    {
        LinkAndDetach,
        Own, // the screen's trailing part (SaveTail / LoadTail), nothing else
    };

    // `makeView` makes a view of the screen's class (the frame's now, the twin's later);
    // the frame sets the view up.
    TraderManagerFrame(const ScreenDef& def, QMdiArea* mdi, ViewMaker makeView, Tail tail = Tail::LinkAndDetach);

    // The screen's own trailing part: the bytes written (at most `capacity`), and the
    // bytes read of the `length` there (0 when the part is not all there).
    virtual int SaveTail(uint8_t*, int) { return 0; }
    virtual int LoadTail(const uint8_t*, int) { return 0; }

private:
    ViewMaker m_makeView;
    TraderManagerView* m_view;
    Tail m_tail;
};
