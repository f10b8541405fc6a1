// Scroll bars and scrolling: the grid's own bars, scroll-bar controls of another window
// and the skinned bars over its edges all show the same state and reach the grid as
// scroll codes. Positions are pixel offsets into the non-fixed area.

#include "ui/grid/CGridCtrl.h"

#include "ui/SystemMetrics.h"
#include "ui/grid/GridCtrl_p.h"

#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// Bars narrower or shorter than this are not shown.
constexpr int kMinCustomBarLength = 24;

} // namespace

// Null means that the grid's own bar serves this direction, so callers also use this as the test
// for who owns the bar. SB_BOTH gives null too.
QScrollBar* CGridCtrl::ExternalBar(int bar) const
{
    if (bar == SB_HORZ)
        return d->externalHBar.data();
    if (bar == SB_VERT)
        return d->externalVBar.data();
    return nullptr;
}

// A bar attached from outside goes before the grid's own, so the code that reads or sets positions
// works the same with either. Callers must be ready for null when the code is neither SB_HORZ nor
// SB_VERT.
QScrollBar* CGridCtrl::ScrollBarOf(int bar) const
{
    if (QScrollBar* external = ExternalBar(bar))
        return external;
    if (bar == SB_HORZ)
        return horizontalScrollBar();
    if (bar == SB_VERT)
        return verticalScrollBar();
    return nullptr;
}

// With `track` the result is where the slider stands, which can differ from the value while a
// bar's action is being handled. An unknown bar reads as 0.
int CGridCtrl::GetScrollPos32(int bar, bool track) const
{
    const QScrollBar* scrollBar = ScrollBarOf(bar);
    if (!scrollBar)
        return 0;
    return track ? scrollBar->sliderPosition() : scrollBar->value();
}

bool CGridCtrl::SetScrollPos32(int bar, int position, bool)
{
    QScrollBar* scrollBar = ScrollBarOf(bar);
    if (!scrollBar)
        return false;
    ForgetTopLeft();
    (bar == SB_HORZ ? d->lastHPos : d->lastVPos) = position;
    // setValue cuts the position to the bar's range, so asking for more at the end changes nothing
    // and costs no repaint. An external bar's value does not pass through scrollContentsBy, so the
    // Refresh below is what shows its move.
    const int before = scrollBar->value();
    scrollBar->setValue(position);
    if (scrollBar->value() != before)
        Refresh();
    return true;
}

void CGridCtrl::EnableScrollBars(int bar, bool enable)
{
    // The early return on an unchanged state is what makes the XOR below correct: it runs only
    // when the bit has to flip.
    const auto apply = [&](int which, int bit) {
        if (enable == bool(d->barState & bit))
            return;
        if (QScrollBar* external = ExternalBar(which))
            external->setEnabled(enable);
        // The grid's own bars show themselves while they have a range to scroll.
        d->barState ^= bit;
    };
    if (bar == SB_HORZ || bar == SB_BOTH)
        apply(SB_HORZ, kHorzBarShown);
    if (bar == SB_VERT || bar == SB_BOTH)
        apply(SB_VERT, kVertBarShown);
}

bool CGridCtrl::IsVisibleHScroll() const
{
    return d->barState & kHorzBarShown;
}

bool CGridCtrl::IsVisibleVScroll() const
{
    return d->barState & kVertBarShown;
}

int CGridCtrl::BarExtent() const
{
    // A negative extent means not measured yet; the measured one is kept for later calls.
    if (d->barExtent < 0)
        d->barExtent = ScrollBarExtent(this);
    return d->barExtent;
}

// Measures from the widget's outer size instead of the viewport, so a bar of the grid's own that
// comes and goes as needed does not alter the result. Otherwise showing a bar would change the
// very numbers that decided to show it. Only bars that are set to stay on are taken off.
QSize CGridCtrl::ViewportRoom() const
{
    const int frame = 2 * frameWidth();
    const QMargins margins = viewportMargins();
    QSize room = size() - QSize(frame + margins.left() + margins.right(), frame + margins.top() + margins.bottom());
    if (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
        room.rwidth() -= verticalScrollBar()->sizeHint().width();
    if (horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
        room.rheight() -= horizontalScrollBar()->sizeHint().height();
    return room;
}

// Works out both ranges from the current sizes, then sets the bars, the shown bits and the skinned
// bars from them. The order matters: LayoutScrollBars reads the bits that EnableScrollBars sets.
void CGridCtrl::ResetScrollBars()
{
    ForgetTopLeft();
    const int fixedWidth = GetFixedColumnWidth();
    const int fixedHeight = GetFixedRowHeight();
    // The area the grid would have without bars of its own, less the fixed part.
    QSize visible = ViewportRoom() - QSize(fixedWidth, fixedHeight);
    const int scrolledWidth = GetVirtualWidth() - fixedWidth;
    const int scrolledHeight = GetVirtualHeight() - fixedHeight;
    d->hScrollMax = 0;
    d->vScrollMax = 0;
    // With no room left beside the fixed part both maxima stay 0, which turns both bars off.
    if (visible.width() > 0 && visible.height() > 0) {
        // A bar over the grid's own area takes its room from the other direction.
        const int extent = BarExtent();
        // One bar can make the other necessary. With content 300 x 200, room 310 x 190 and an
        // extent of 17, the height is short, so the width falls to 293; that is now short too, and
        // the height falls to 173. The maxima become 299 and 199.
        if (visible.height() < scrolledHeight && !ExternalBar(SB_VERT))
            visible.rwidth() -= extent;
        if (visible.width() < scrolledWidth && !ExternalBar(SB_HORZ))
            visible.rheight() -= extent;
        if (visible.height() < scrolledHeight)
            d->vScrollMax = scrolledHeight - 1;
        if (visible.width() < scrolledWidth)
            d->hScrollMax = scrolledWidth - 1;
    }
    EnableScrollBars(SB_HORZ, d->hScrollMax > 0);
    EnableScrollBars(SB_VERT, d->vScrollMax > 0);

    const auto setBar = [&](int bar, int maximum, int page, int position) {
        QScrollBar* scrollBar = ScrollBarOf(bar);
        // The room can be zero or negative here, and a page of at least 1 keeps the top below from
        // passing the maximum.
        page = std::max(page, 1);
        // The maximum is the last pixel offset of the content, while the bar needs the largest
        // position it may take. For 300 pixels and a page of 293 that is 299 - 293 + 1 = 7.
        const int top = maximum > 0 ? maximum - page + 1 : 0;
        // While this is set, scrollContentsBy does not record the bar's value. A shrinking range
        // can cut the value, and the position wanted has to survive that: with 500 wanted, a range
        // up to 300 shows 300, and a later one up to 600 goes back to 500.
        d->resettingBars = true;
        // A bar repaints on every page step set, even the same one (each row added).
        if (scrollBar->pageStep() != page)
            scrollBar->setPageStep(page);
        if (scrollBar->minimum() != 0 || scrollBar->maximum() != top) {
            // The area shows or hides its own bar on a call it posts for every change
            // of range. While the bar stays needed (or not needed) and keeps its value,
            // that call would change nothing, and a row added to a long list would
            // post one each time.
            const bool own = !ExternalBar(bar);
            const bool sameNeed = scrollBar->minimum() == 0 && (scrollBar->maximum() > 0) == (top > 0);
            // A null object makes the blocker do nothing. External bars are not silenced, and
            // neither is a range that cuts the value, since the scroll area must hear of that
            // move.
            const QSignalBlocker quiet(own && sameNeed && scrollBar->value() <= top ? scrollBar : nullptr);
            scrollBar->setRange(0, top);
        }
        scrollBar->setValue(position);
        d->resettingBars = false;
        // EnableScrollBars does nothing when the bit already matches, as after HideScrollBars has
        // cleared the bits and there is nothing to scroll. This line still disables a newly
        // attached bar in that case.
        if (ExternalBar(bar))
            scrollBar->setEnabled(maximum > 0);
    };
    setBar(SB_HORZ, d->hScrollMax, visible.width(), d->lastHPos);
    setBar(SB_VERT, d->vScrollMax, visible.height(), d->lastVPos);
    // Setting the bars may have moved the position since the first call, so the top-left cell is
    // dropped again before anything is laid out or painted.
    ForgetTopLeft();
    LayoutScrollBars();
    if (!d->keepPixelsOnBarReset)
        Refresh();
}

// Puts bars of another window in place of the grid's own, each direction by itself. Null gives
// that direction back to the grid.
void CGridCtrl::HideScrollBars(QScrollBar* horizontal, QScrollBar* vertical)
{
    // The old bars are cut off before the pointers change. Otherwise a replaced bar would go on
    // scrolling the grid, and a bar passed a second time would be connected twice and scroll two
    // steps for one click.
    for (QScrollBar* old : {ExternalBar(SB_HORZ), ExternalBar(SB_VERT)}) {
        if (old)
            disconnect(old, nullptr, this, nullptr);
    }
    d->externalHBar = horizontal;
    d->externalVBar = vertical;
    const auto attach = [this](int bar, QScrollBar* external) {
        if (!external)
            return;
        // actionTriggered comes from the user's actions and not from setValue, so positions the
        // grid sets itself do not come back as new scroll codes.
        connect(external, &QAbstractSlider::actionTriggered, this,
                [this, bar, external](int action) { OnBarAction(bar, external, action); });
    };
    attach(SB_HORZ, horizontal);
    attach(SB_VERT, vertical);
    // The bits are worked out again for the bars now in use.
    d->barState = 0;
    // Once the skinned bars exist they stand for the grid's own, which must then stay off even in
    // a direction without an external bar.
    const Qt::ScrollBarPolicy own = d->customScrollBars && d->customVBar ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOff : own);
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOff : own);
    ResetScrollBars();
}

// Can be called before the skinned bars exist: the settings are kept, and CreateCustomScrollBars
// applies the skin. Only the pointer is stored here, so the pixmap must live as long as the grid
// may hand it on.
void CGridCtrl::SetCustomScrollBars(bool on, const QPixmap* skin)
{
    d->customScrollBars = on;
    d->scrollBarSkin = skin;
    for (CScrollBarST* bar : {d->customVBar.get(), d->customHBar.get()}) {
        if (bar)
            bar->SetSkin(skin);
    }
    if (d->corner)
        d->corner->SetSkin(skin);
}

void CGridCtrl::CreateCustomScrollBars()
{
    // The grid's own bars stay, holding the state, but are never shown or operated.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    d->customVBar = std::make_unique<CScrollBarST>();
    d->customHBar = std::make_unique<CScrollBarST>();
    d->corner = std::make_unique<CScrollBarCorner>();
    d->customVBar->Create(this, SB_VERT);
    d->customHBar->Create(this, SB_HORZ);
    d->corner->Create(this);
    // Must come before ResetScrollBars, whose call of LayoutScrollBars places nothing until the
    // flag is on.
    SetCustomScrollBars(true, d->scrollBarSkin);
    ResetScrollBars();
}

void CGridCtrl::LayoutScrollBars()
{
    // Only the vertical bar is tested, because CreateCustomScrollBars makes both bars and the
    // corner together.
    if (!d->customScrollBars || !d->customVBar)
        return;
    const QRect client = viewport()->geometry();
    const int extent = BarExtent();
    const bool vertical = d->barState & kVertBarShown;
    const bool horizontal = d->barState & kHorzBarShown;
    // Computed as position plus size because QRect::right() and bottom() are one less. For a 200 x
    // 100 client at 0,0 and an extent of 17, the vertical bar is at 183,0 with size 17 x 83, the
    // horizontal one at 0,83 with size 183 x 17, and the corner fills the 17 x 17 left over.
    const int right = client.x() + client.width();
    const int bottom = client.y() + client.height();

    if (vertical && client.height() >= kMinCustomBarLength)
        d->customVBar->setGeometry(right - extent, client.top(), extent, client.height() - (horizontal ? extent : 0));
    else
        d->customVBar->setGeometry(QRect(0, 0, 0, 0));
    d->customVBar->UpdateBar();

    if (horizontal && client.width() >= kMinCustomBarLength)
        d->customHBar->setGeometry(client.left(), bottom - extent, client.width() - (vertical ? extent : 0), extent);
    else
        d->customHBar->setGeometry(QRect(0, 0, 0, 0));
    d->customHBar->UpdateBar();

    if (vertical && horizontal)
        d->corner->setGeometry(right - extent, bottom - extent, extent, extent);
    else
        d->corner->setGeometry(QRect(0, 0, 0, 0));
    d->corner->raise();
    d->corner->update();
}

// nMax is the last pixel offset of the content, not the bar's own maximum, so the largest position
// is nMax - nPage + 1. With nothing to scroll both nMax and nPage are 0.
bool CGridCtrl::GetScrollInfo(int bar, SCROLLINFO& info) const
{
    const QScrollBar* scrollBar = ScrollBarOf(bar);
    if (!scrollBar)
        return false;
    info.nMin = 0;
    info.nMax = bar == SB_HORZ ? d->hScrollMax : d->vScrollMax;
    info.nPage = info.nMax > 0 ? scrollBar->pageStep() : 0;
    info.nPos = scrollBar->value();
    info.nTrackPos = scrollBar->sliderPosition();
    return true;
}

// Only nPos is taken; range and page follow from the grid's sizes in ResetScrollBars.
void CGridCtrl::SetScrollInfo(int bar, const SCROLLINFO& info, bool)
{
    if (QScrollBar* scrollBar = ScrollBarOf(bar))
        scrollBar->setValue(info.nPos);
}

void CGridCtrl::OnScrollBarCode(int bar, int code, int position)
{
    Scroll(bar, code, position);
}

void CGridCtrl::OnHScroll(int code, int position)
{
    Scroll(SB_HORZ, code, position);
}

void CGridCtrl::OnVScroll(int code, int position)
{
    Scroll(SB_VERT, code, position);
}

void CGridCtrl::OnBarAction(int bar, QScrollBar* source, int action)
{
    int code = 0;
    // The vertical code names serve both directions, since the left and right codes have the same
    // values as the up and down ones.
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        code = SB_LINEDOWN;
        break;
    case QAbstractSlider::SliderSingleStepSub:
        code = SB_LINEUP;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        code = SB_PAGEDOWN;
        break;
    case QAbstractSlider::SliderPageStepSub:
        code = SB_PAGEUP;
        break;
    case QAbstractSlider::SliderToMinimum:
        code = SB_TOP;
        break;
    case QAbstractSlider::SliderToMaximum:
        code = SB_BOTTOM;
        break;
    case QAbstractSlider::SliderMove:
        code = SB_THUMBTRACK;
        break;
    default:
        return;
    }
    // The bar has already taken its own step; the grid decides the move instead.
    const int track = source->sliderPosition();
    // A thumb move keeps its slider position, because Scroll reads it back as the track position.
    if (code != SB_THUMBTRACK)
        source->setSliderPosition(source->value());
    if (bar == SB_HORZ)
        OnHScroll(code, track);
    else
        OnVScroll(code, track);
}

void CGridCtrl::Scroll(int bar, int code, int position)
{
    EndEditing();
    if (d->titleTip)
        d->titleTip->Hide();
    const bool vertical = bar == SB_VERT;
    const GridAxis& axis = vertical ? d->rows : d->cols;
    const int fixed = vertical ? d->fixedRows : d->fixedCols;
    const int maximum = vertical ? d->vScrollMax : d->hScrollMax;
    const int p = GetScrollPos32(bar);
    const CCellID topLeft = GetTopleftNonFixedCell();
    const int first = vertical ? topLeft.row : topLeft.col;
    // The scrolling part of the client area.
    const int page = vertical ? viewport()->height() - GetFixedRowHeight() : viewport()->width() - GetFixedColumnWidth();

    switch (code) {
    case SB_LINEDOWN: {
        // The maximum lies past the largest position the bar takes, so this test can let a step
        // through at the end. With a maximum of 299 and a page of 293, a step from 7 asks for
        // more, and the bar stays at 7.
        if (p >= maximum || first >= axis.Count())
            return;
        int i = first;
        // Hidden entries have no size and would give a step of nothing, so the step is the size of
        // the first shown one: from 100, with a hidden row and then one of 20, to 120.
        while (i < axis.Count() - 1 && axis.Size(i) < 1)
            ++i;
        SetScrollPos32(bar, p + axis.Size(i));
        return;
    }
    case SB_LINEUP: {
        // With the first scrolling entry already at the top there is nothing before it to step
        // back over.
        if (p <= 0 || first <= fixed)
            return;
        int i = first - 1;
        while (i > fixed && axis.Size(i) < 1)
            --i;
        SetScrollPos32(bar, std::max(0, p - axis.Size(i)));
        return;
    }
    case SB_PAGEDOWN:
        if (p < maximum)
            SetScrollPos32(bar, std::min(maximum, p + page));
        return;
    case SB_PAGEUP:
        if (p > 0)
            SetScrollPos32(bar, std::max(0, p - page));
        return;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // The custom bars carry the position; the other bars hold it as their track.
        SetScrollPos32(bar, d->customScrollBars ? position : GetScrollPos32(bar, true));
        return;
    case SB_TOP:
        if (p > 0)
            SetScrollPos32(bar, 0);
        return;
    case SB_BOTTOM:
        // Asks for the last offset and leaves it to the bar to cut that to its largest position.
        if (p < maximum)
            SetScrollPos32(bar, maximum);
        return;
    default:
        return;
    }
}

void CGridCtrl::EnsureVisible(int row, int col)
{
    if (!IsValid(row, col))
        return;
    // Read once, before any scrolling: the loops count the steps from where the view started. With
    // rows 3 to 10 visible, row 12 takes two steps down and row 1 two steps up.
    const CCellRange visible = GetVisibleNonFixedCellRange();
    for (int c = visible.GetMaxCol() + 1; c <= col; ++c) {
        // Scroll passes over hidden entries by itself, so a step for each of them too would go too
        // far.
        if (d->cols.Size(c) > 0)
            OnHScroll(SB_LINERIGHT, 0);
    }
    for (int c = visible.GetMinCol() - 1; c >= col; --c) {
        if (d->cols.Size(c) > 0)
            OnHScroll(SB_LINELEFT, 0);
    }
    for (int r = visible.GetMaxRow() + 1; r <= row; ++r) {
        if (d->rows.Size(r) > 0)
            OnVScroll(SB_LINEDOWN, 0);
    }
    for (int r = visible.GetMinRow() - 1; r >= row; --r) {
        if (d->rows.Size(r) > 0)
            OnVScroll(SB_LINEUP, 0);
    }

    // A cell cut off at the right or bottom edge: one line more at a time while that helps.
    QRect rect;
    if (!GetCellRect(row, col, rect))
        return;
    const QRect client = viewport()->rect();
    // The second condition stops once the cell touches the fixed columns. A cell wider than the
    // room can't fit, and another step would push its start out of view.
    while (rect.right() > client.right() && rect.left() > GetFixedColumnWidth()) {
        const int before = GetTopleftNonFixedCell().col;
        OnHScroll(SB_LINERIGHT, 0);
        // An unchanged top-left column means that the bar is at its end; without this break the
        // loop would not finish.
        if (GetTopleftNonFixedCell().col == before || !GetCellRect(row, col, rect))
            break;
    }
    while (rect.bottom() > client.bottom() && rect.top() > GetFixedRowHeight()) {
        const int before = GetTopleftNonFixedCell().row;
        OnVScroll(SB_LINEDOWN, 0);
        if (GetTopleftNonFixedCell().row == before || !GetCellRect(row, col, rect))
            break;
    }
}

void CGridCtrl::scrollContentsBy(int, int)
{
    ForgetTopLeft();
    // While an external bar is in use, the grid's own bar does not hold the position, so its value
    // must not overwrite the one kept.
    if (!d->resettingBars && !ExternalBar(SB_HORZ))
        d->lastHPos = horizontalScrollBar()->value();
    if (!d->resettingBars && !ExternalBar(SB_VERT))
        d->lastVPos = verticalScrollBar()->value();
    Refresh();
}

void CGridCtrl::resizeEvent(QResizeEvent* event)
{
    EndEditing();
    QAbstractScrollArea::resizeEvent(event);
    // The bars depend on the room, so they are worked out again after each resize. If that shows
    // or hides one of the grid's own bars and causes another resize, ViewportRoom gives the same
    // room and the result settles.
    ResetScrollBars();
}

void CGridCtrl::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    LayoutScrollBars();
}
