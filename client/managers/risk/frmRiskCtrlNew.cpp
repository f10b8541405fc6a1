/*
 * Hosts the risk view in a screen frame and stores its layout. The constructor has the view create
 * its grids, which printing, reloading and both layout methods then rely on. SaveLayout() and
 * LoadLayout() must keep the same field order.
 */
#include "client/managers/risk/frmRiskCtrlNew.h"

#include "client/managers/risk/viewRiskCtrlNew.h"
#include "client/shell/frame/LayoutBytes.h"
#include "client/shell/ScreenManager.h"
#include "core/ScreenLayoutFile.h"
#include "ui/grid/CGridCtrlEx.h"

#include <QCloseEvent>
#include <QMdiSubWindow>

frmRiskCtrlNew::frmRiskCtrlNew(const ScreenDef& def, QMdiArea* mdi)
    : ScreenFrame(def, mdi, new viewRiskCtrlNew), m_view(static_cast<viewRiskCtrlNew*>(ScreenFrame::View()))
{
    m_view->OnInitialUpdate();
}

frmRiskCtrlNew::~frmRiskCtrlNew() = default;

void frmRiskCtrlNew::closeEvent(QCloseEvent* event)
{
    ScreenFrame::closeEvent(event);
}

CGridCtrl* frmRiskCtrlNew::PrintableGrid() const
{
    return m_view->AccountGrid();
}

void frmRiskCtrlNew::OnSessionConnected()
{
    m_view->Reload(0);
}

int frmRiskCtrlNew::SaveLayout(uint8_t* b, int)
{
    constexpr int kBlobCapacity = screenfile::kRecordBufferSize;
    PutRectLE(b, FrameRect());
    PutInt32LE(b + 16, 0);
    int pos = 20;
    // Holds back 4 bytes for the link id. A view part that does not fit adds 0 bytes, giving a
    // record of 24.
    pos += m_view->SaveLayout(b + pos, kBlobCapacity - pos - 4);
    PutInt32LE(b + pos, GetLinkID());
    return pos + 4;
}

int frmRiskCtrlNew::LoadLayout(const uint8_t* b, int length)
{
    if (length < 16)
        return 0;
    PlaceFromLayout(GetRectLE(b));
    int pos = 16;
    if (length - pos >= 4)
        pos += 4; // the detach flag, written as 0
    // The view's part when the record carries one (older records go on to the link id).
    const bool withLinks = ScreenFileVersion == 1;
    // A 24-byte record with a link id leaves 24 - 20 - 4 = 0, so the view is not asked to load.
    const int rest = length - pos - (withLinks ? 4 : 0);
    if (rest > 0)
        pos += m_view->LoadLayout(b + pos, rest);
    if (withLinks && length - pos >= 4) {
        SetLinkID(GetInt32LE(b + pos));
        pos += 4;
    }
    return pos;
}
