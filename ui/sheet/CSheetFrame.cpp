/*
 * Hosts one view above a bottom row of tab strip, horizontal scroll bar and size grip, with a
 * vertical scroll bar on the right. Create loads the tabs, makes the skinned bars if asked and
 * only then stores the view; until then Layout returns early. Actions on the Qt scroll bars pass
 * through OnScrollAction and codes from the skinned bars through OnScrollBarCode, and both end in
 * the view's OnScroll. The Qt scroll bars hold range and position for both kinds of bar.
 */
#include "ui/sheet/CSheetFrame.h"

#include "ui/SystemMetrics.h"
#include "ui/controls/CScrollBarCorner.h"
#include "ui/controls/CScrollBarST.h"
#include "ui/sheet/CFolderTabCtrl.h"
#include "ui/sheet/CSheetView.h"

#include <QScrollBar>
#include <QSizeGrip>

#include <algorithm>

namespace {

// The view's scroll code for an action of a frame's scroll bar; -1 for none.
int ScrollCodeOf(int action)
{
    switch (QAbstractSlider::SliderAction(action)) {
    case QAbstractSlider::SliderSingleStepSub:
        return SB_LINEUP;
    case QAbstractSlider::SliderSingleStepAdd:
        return SB_LINEDOWN;
    case QAbstractSlider::SliderPageStepSub:
        return SB_PAGEUP;
    case QAbstractSlider::SliderPageStepAdd:
        return SB_PAGEDOWN;
    case QAbstractSlider::SliderMove:
        return SB_THUMBTRACK;
    case QAbstractSlider::SliderToMinimum:
        return SB_TOP;
    case QAbstractSlider::SliderToMaximum:
        return SB_BOTTOM;
    case QAbstractSlider::SliderNoAction:
        return -1;
    }
    return -1;
}

} // namespace

CSheetFrame::CSheetFrame(QWidget* parent)
    : QWidget(parent),
      m_tabCtrl(new CFolderTabCtrl(this)),
      m_wndHScroll(new QScrollBar(Qt::Horizontal, this)),
      m_wndVScroll(new QScrollBar(Qt::Vertical, this)),
      m_wndSizeBox(new QSizeGrip(this))
{
    m_wndHScroll->setObjectName(QStringLiteral("m_wndHScroll"));
    m_wndVScroll->setObjectName(QStringLiteral("m_wndVScroll"));
    m_wndSizeBox->setObjectName(QStringLiteral("m_wndSizeBox"));
    m_tabCtrl->setObjectName(QStringLiteral("m_tabCtrl"));
    m_tabCtrl->Create(QRect(), this, 1);

    connect(m_tabCtrl, &CFolderTabCtrl::tabChanged, this, [this](int item) {
        if (m_view)
            m_view->OnChangedTab(item);
    });
    connect(m_wndHScroll, &QAbstractSlider::actionTriggered, this,
            [this](int action) { OnScrollAction(Qt::Horizontal, action); });
    connect(m_wndVScroll, &QAbstractSlider::actionTriggered, this,
            [this](int action) { OnScrollAction(Qt::Vertical, action); });
    // The skinned bars show the scroll bars' state, so they repaint as it changes.
    for (QScrollBar* control : {m_wndHScroll, m_wndVScroll}) {
        // The skinned bar is looked up on each signal because it doesn't exist yet when this
        // connection is made.
        connect(control, &QAbstractSlider::valueChanged, this, [this, control] {
            if (CScrollBarST* bar = GetCustomScrollBar(control->orientation()))
                bar->update();
        });
        connect(control, &QAbstractSlider::rangeChanged, this, [this, control] {
            if (CScrollBarST* bar = GetCustomScrollBar(control->orientation()))
                bar->update();
        });
    }
}

// Defaulted here, where the skinned parts' types are complete, as their unique_ptr members need.
// Those members go before the QWidget base deletes its remaining children, so no part is deleted
// twice.
CSheetFrame::~CSheetFrame() = default;

bool CSheetFrame::Create(QWidget* parent, CSheetView* view, const QString& tabLabels, int tabWidth)
{
    if (!parent || !view)
        return false;
    SetTabWidth(tabWidth);
    setParent(parent);
    if (!tabLabels.isEmpty())
        m_tabCtrl->Load(tabLabels);
    if (m_bCustomScrollBars)
        CreateCustomBars();
    // m_cxTabs still holds the requested width, so a -1 is resolved here, after Load, from the
    // labels just loaded. On a first Create this places nothing yet, as m_view is null.
    ShowControls(m_cxTabs);

    // The view comes last, so it lies above the size box when it fills the frame.
    m_view = view;
    m_view->setParent(this);
    // setParent hides a widget, so the view and, below, the frame need an explicit show.
    m_view->show();
    RecalcLayout();
    show();
    return true;
}

QScrollBar* CSheetFrame::GetScrollBar(Qt::Orientation orientation) const
{
    return orientation == Qt::Horizontal ? m_wndHScroll : m_wndVScroll;
}

QScrollBar* CSheetFrame::ScrollBarOf(int bar) const
{
    if (bar == SB_HORZ)
        return m_wndHScroll;
    if (bar == SB_VERT)
        return m_wndVScroll;
    return nullptr;
}

void CSheetFrame::SetCustomScrollBars(bool on)
{
    m_bCustomScrollBars = on;
}

void CSheetFrame::SetScrollBarSkin(const QPixmap* skin)
{
    m_skin = skin;
    for (CScrollBarST* bar : {m_vBar.get(), m_hBar.get()}) {
        if (bar) {
            bar->SetSkin(skin);
            bar->update();
        }
    }
    if (m_corner) {
        m_corner->SetSkin(skin);
        m_corner->update();
    }
}

CScrollBarST* CSheetFrame::GetCustomScrollBar(Qt::Orientation orientation) const
{
    return orientation == Qt::Horizontal ? m_hBar.get() : m_vBar.get();
}

CScrollBarCorner* CSheetFrame::GetCustomCorner() const
{
    return m_corner.get();
}

void CSheetFrame::CreateCustomBars()
{
    if (m_vBar)
        return;
    m_vBar = std::make_unique<CScrollBarST>();
    m_hBar = std::make_unique<CScrollBarST>();
    m_corner = std::make_unique<CScrollBarCorner>();
    m_vBar->setObjectName(QStringLiteral("m_vBar"));
    m_hBar->setObjectName(QStringLiteral("m_hBar"));
    m_corner->setObjectName(QStringLiteral("m_corner"));
    for (CScrollBarST* bar : {m_vBar.get(), m_hBar.get()})
        bar->SetForm(CScrollBarST::SheetFrameForm);
    m_vBar->Create(this, SB_VERT);
    m_hBar->Create(this, SB_HORZ);
    m_corner->Create(this);
    SetScrollBarSkin(m_skin);
}

bool CSheetFrame::GetScrollInfo(int bar, SCROLLINFO& info) const
{
    const QScrollBar* control = ScrollBarOf(bar);
    if (!control)
        return false;
    // The scroll bar's maximum is the last position; the range's end is a page on.
    info.nMin = control->minimum();
    info.nPage = control->pageStep();
    // With a page of 10 and positions 0 to 90, nMax is 90 + 9 = 99; a page of 0 adds nothing.
    info.nMax = control->maximum() + std::max(0, info.nPage - 1);
    info.nPos = control->value();
    info.nTrackPos = control->sliderPosition();
    return true;
}

// Takes only the position; range and page stay as they are. setValue clamps to the range and emits
// valueChanged on a change, which repaints the skinned bar, but no actionTriggered, so
// OnScrollAction doesn't run.
void CSheetFrame::SetScrollInfo(int bar, const SCROLLINFO& info, bool)
{
    if (QScrollBar* control = ScrollBarOf(bar))
        control->setValue(info.nPos);
}

// Doesn't move the scroll bar itself: the view gets the code, the position and the bar to act on.
void CSheetFrame::OnScrollBarCode(int bar, int code, int position)
{
    QScrollBar* control = ScrollBarOf(bar);
    if (!control || !m_view)
        return;
    m_view->OnScroll(control->orientation(), code, position, control);
}

QWidget* CSheetFrame::GetSizeBox() const
{
    return m_wndSizeBox;
}

void CSheetFrame::SetTabWidth(int width)
{
    if (width == m_cxTabs)
        return;
    m_cxTabs = width;
    RecalcLayout();
}

void CSheetFrame::ShowControls(int width)
{
    SetTabWidth(width == -1 ? m_tabCtrl->GetDesiredWidth() : width);
    const bool show = m_cxTabs > 0;
    m_wndVScroll->setVisible(show);
    m_wndHScroll->setVisible(show);
    m_tabCtrl->setVisible(show);
    // SetTabWidth skips the layout for an unchanged width, and when it does lay out, the scroll
    // bars still have their old visibility. This second pass lets the skinned parts follow the new
    // one.
    if (show)
        RecalcLayout();
    else
        LayoutCustomBars(false);
}

void CSheetFrame::RecalcLayout()
{
    Layout(width(), height());
}

void CSheetFrame::SelectTab(int index)
{
    m_tabCtrl->SelectItem(index);
    if (m_view)
        m_view->OnChangedTab(index);
}

bool CSheetFrame::OnCommand(int id)
{
    // The frame has no commands of its own.
    return m_view && m_view->OnCommand(id);
}

void CSheetFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    RecalcLayout();
}

void CSheetFrame::Layout(int cx, int cy)
{
    if (!m_view)
        return;
    const int extent = ScrollBarExtent(this);
    // The strip gives way so that the horizontal bar keeps three extents. With an extent of 16 and
    // a frame 400 wide, a strip of 500 is cut to 336 and the bar runs from 336 to 384. A frame
    // narrower than 64, or a negative m_cxTabs, makes w negative.
    const int w = std::min(m_cxTabs, cx - 4 * extent);
    if (w < 0) {
        m_view->setGeometry(0, 0, cx, cy);
        LayoutCustomBars(false);
        return;
    }
    const int right = std::max(0, cx - extent);
    const int bottom = std::max(0, cy - extent);
    m_view->setGeometry(0, 0, right, bottom);
    m_wndVScroll->setGeometry(right, 0, extent, bottom);
    m_wndHScroll->setGeometry(w, bottom, std::max(0, right - w), extent);
    m_tabCtrl->setGeometry(0, bottom, w, extent);
    m_wndSizeBox->setGeometry(right, bottom, extent, extent);
    // isHidden reads the flag ShowControls set, so it is right even while the frame itself isn't
    // shown yet, as during Create; isVisible would be false then.
    LayoutCustomBars(!m_wndVScroll->isHidden());
}

void CSheetFrame::LayoutCustomBars(bool shown)
{
    if (!m_bCustomScrollBars || !m_vBar)
        return;
    // The skinned parts show only while the scroll bars they cover are in use.
    m_vBar->setGeometry(m_wndVScroll->geometry());
    m_hBar->setGeometry(m_wndHScroll->geometry());
    // QRect's right() and bottom() are the last pixels inside, hence the + 1 and - 1. In a 400 by
    // 300 frame with an extent of 16 the box runs from (384, 284) to (399, 299).
    m_corner->setGeometry(QRect(QPoint(m_wndHScroll->geometry().right() + 1, m_wndVScroll->geometry().bottom() + 1),
                                QPoint(width() - 1, height() - 1)));
    for (QWidget* part : {static_cast<QWidget*>(m_vBar.get()), static_cast<QWidget*>(m_hBar.get()),
                          static_cast<QWidget*>(m_corner.get())})
        part->setVisible(shown);
    m_vBar->UpdateBar();
    m_hBar->UpdateBar();
    m_corner->raise();
    m_corner->update();
}

void CSheetFrame::OnScrollAction(Qt::Orientation orientation, int action)
{
    const int code = ScrollCodeOf(action);
    if (code < 0 || !m_view)
        return;
    QScrollBar* bar = GetScrollBar(orientation);
    // actionTriggered fires after sliderPosition is updated but before value is, so value would
    // still give the old position here.
    m_view->OnScroll(orientation, code, bar->sliderPosition(), bar);
}
