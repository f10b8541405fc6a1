/*
 * Hosts the route view in a screen frame, passes its close request on to the sub-window and offers
 * its grid for printing. SaveLayout and LoadLayout share one byte order: rectangle, column count,
 * then one four-byte width per column, so a change to one needs the same change in the other.
 */
#include "client/backoffice/routes/frmRouteCfg.h"

#include "client/backoffice/routes/ViewRouteCfg.h"
#include "client/shell/frame/LayoutBytes.h"
#include "core/ScreenLayoutFile.h"
#include "ui/grid/CGridCtrl.h"

#include <QMdiSubWindow>

namespace routecfgframe {
namespace {

constexpr int kRectBytes = 16;

} // namespace
} // namespace routecfgframe

frmRouteCfg::frmRouteCfg(const ScreenDef& def, QMdiArea* mdi) : ScreenFrame(def, mdi, new ViewRouteCfg)
{
    Routes()->closeRequested = [this] { SubWindow()->close(); };
    Routes()->OnInitialUpdate();
}

frmRouteCfg::~frmRouteCfg() = default;

ViewRouteCfg* frmRouteCfg::Routes() const
{
    // The cast relies on the constructor having handed a ViewRouteCfg to the base class.
    return static_cast<ViewRouteCfg*>(View());
}

CGridCtrl* frmRouteCfg::PrintableGrid() const
{
    return &Routes()->Grid();
}

int frmRouteCfg::SaveLayout(uint8_t* b, int)
{
    using routecfgframe::kRectBytes;
    const CGridCtrl& grid = Routes()->Grid();
    const int count = grid.GetColumnCount();
    // Seven columns need 16 + 4 * 8 = 48 bytes, the extra four being the count. A blob that would
    // not fit is not begun.
    if (kRectBytes + 4 * (count + 1) > screenfile::kRecordBufferSize)
        return 0;
    PutRectLE(b, FrameRect());
    PutInt32LE(b + kRectBytes, count);
    int pos = kRectBytes + 4;
    for (int col = 0; col < count; ++col, pos += 4)
        PutInt32LE(b + pos, grid.GetColumnWidth(col));
    return pos;
}

int frmRouteCfg::LoadLayout(const uint8_t* b, int length)
{
    using routecfgframe::kRectBytes;
    if (length < kRectBytes)
        return 0;
    PlaceFromLayout(GetRectLE(b));
    // A blob ending after the rectangle still places the window.
    if (length < kRectBytes + 4)
        return kRectBytes;
    const int32_t count = GetInt32LE(b + kRectBytes);
    int pos = kRectBytes + 4;
    CGridCtrl& grid = Routes()->Grid();
    int32_t previous = 0;
    // Stops at the stored count or at the end of the bytes, whichever comes first. Stored widths
    // 80, -1, 60 are applied as 80, 80, 60.
    for (int32_t col = 0; col < count && length - pos >= 4; ++col, pos += 4) {
        int32_t width = GetInt32LE(b + pos);
        if (width < 0)
            width = previous;
        previous = width;
        // Widths beyond the grid's columns are read past but not applied, so the returned length
        // still covers them.
        if (col < grid.GetColumnCount())
            grid.SetColumnWidth(col, width);
    }
    grid.Refresh();
    return pos;
}
