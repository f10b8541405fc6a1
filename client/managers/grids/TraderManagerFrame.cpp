/*
 * Hosts a manager view in an MDI frame, lets a second view take over while detached, and packs the
 * layout into bytes. Printing and saving go through CurrentView, which is the twin's view while
 * one is out; loading goes to the frame's own view. Detach silences that view, and OnTwinAttaching
 * wakes it and rebuilds its rows.
 */
#include "client/managers/grids/TraderManagerFrame.h"

#include "client/managers/grids/TraderManagerTwin.h"
#include "client/managers/grids/TraderManagerView.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenManager.h"
#include "client/shell/frame/LayoutBytes.h"
#include "core/ActionLog.h"
#include "core/ScreenLayoutFile.h"

#include <QMdiSubWindow>

namespace {

constexpr int kRectBytes = 16;
// The link group and the longest detach part.
constexpr int kTailBytes = 4 + 20;

} // namespace

// The base is initialised first, so makeView() is called before the member takes the function by
// move.
TraderManagerFrame::TraderManagerFrame(const ScreenDef& def, QMdiArea* mdi, ViewMaker makeView, Tail tail)
    : ScreenFrame(def, mdi, makeView()), m_makeView(std::move(makeView)),
      m_view(static_cast<TraderManagerView*>(View())), m_tail(tail)
{
    m_view->OnInitialUpdate();
}

TraderManagerFrame::~TraderManagerFrame() = default;

TraderManagerView* TraderManagerFrame::CurrentView() const
{
    if (IsDetached())
        if (auto* twin = dynamic_cast<TraderManagerTwin*>(GetDetachFrame()); twin && twin->ManagerView())
            return twin->ManagerView();
    return m_view;
}

CGridCtrl* TraderManagerFrame::PrintableGrid() const
{
    return CurrentView()->Grid();
}

void TraderManagerFrame::PrepareToPrint()
{
    CurrentView()->CompleteRows();
}

int TraderManagerFrame::SaveLayout(uint8_t* b, int)
{
    constexpr int kCapacity = static_cast<int>(screenfile::kRecordBufferSize);
    // The columns get the buffer less 16 rectangle bytes and 24 tail bytes, so a long column list
    // cannot use up the room for the link group and detach part.
    const int written = CurrentView()->SaveLayoutPart(b + kRectBytes, kCapacity - kRectBytes - kTailBytes);
    if (written == 0)
        return 0;
    PutRectLE(b, FrameRect());
    int pos = kRectBytes + written;
    if (m_tail == Tail::Own)
        return pos + SaveTail(b + pos, kCapacity - pos);
    PutInt32LE(b + pos, GetLinkID());
    pos += 4;
    return pos + SaveDetachLayout(b + pos);
}

int TraderManagerFrame::LoadLayout(const uint8_t* b, int length)
{
    if (length < kRectBytes)
        return 0;
    PlaceFromLayout(GetRectLE(b));
    int pos = kRectBytes;
    const int used = m_view->LoadLayoutPart(b + pos, length - pos);
    if (used == 0)
        return pos;
    pos += used;
    if (m_tail == Tail::Own)
        return pos + LoadTail(b + pos, length - pos);
    // The link group is read in file version 1 alone; otherwise the detach part is read straight
    // after the widths.
    if (ScreenFileVersion == 1) {
        if (length - pos < 4)
            return pos;
        SetLinkID(GetInt32LE(b + pos));
        pos += 4;
    }
    return pos + LoadDetachLayout(b + pos, pos, length);
}

void TraderManagerFrame::Detach()
{
    if (IsDetached())
        return;
    if (Def().detachText)
        GetActionLog().Write(0, "%s", Def().detachText);
    CreateDetachFrame<TraderManagerTwin>(FrameScreenRect(), Def(), m_makeView);
    // Ending the batched fill spares work on rows that OnTwinAttaching rebuilds anyway.
    m_view->SetReceiving(false);
    m_view->StopFill();
    ShowDetachFrame();
}

void TraderManagerFrame::OnTwinAttaching()
{
    // The frame's rows missed every change while the twin was out.
    m_view->SetReceiving(true);
    m_view->OnReattach();
}
