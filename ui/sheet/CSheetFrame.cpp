#include "ui/sheet/CSheetFrame.h"

#include "ui/SystemMetrics.h"
#include "ui/sheet/CFolderTabCtrl.h"
#include "ui/sheet/CSheetView.h"

#include <QSizeGrip>

#include <algorithm>

namespace {

// The view's scroll code for an action of a frame's scroll bar; -1 for none.
int ScrollCodeOf(int action)
{
    switch (QAbstractSlider::SliderAction(action)) {
    case QAbstractSlider::SliderSingleStepSub:
        return CSheetView::SB_LINEUP;
    case QAbstractSlider::SliderSingleStepAdd:
        return CSheetView::SB_LINEDOWN;
    case QAbstractSlider::SliderPageStepSub:
        return CSheetView::SB_PAGEUP;
    case QAbstractSlider::SliderPageStepAdd:
        return CSheetView::SB_PAGEDOWN;
    case QAbstractSlider::SliderMove:
        return CSheetView::SB_THUMBTRACK;
    case QAbstractSlider::SliderToMinimum:
        return CSheetView::SB_TOP;
    case QAbstractSlider::SliderToMaximum:
        return CSheetView::SB_BOTTOM;
    case QAbstractSlider::SliderNoAction:
        return -1;
    }
    return -1;
}

} // namespace

CSheetFrame::CSheetFrame(QWidget* parent)
    : QWidget(parent),
      m_tabCtrl(new CFolderTabCtrl(this)),
      m_wndHScroll(new SheetScrollBar(Qt::Horizontal, this)),
      m_wndVScroll(new SheetScrollBar(Qt::Vertical, this)),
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
}

CSheetFrame::~CSheetFrame() = default;

bool CSheetFrame::Create(QWidget* parent, CSheetView* view, const QString& tabLabels, int tabWidth)
{
    if (!parent || !view)
        return false;
    SetTabWidth(tabWidth);
    setParent(parent);
    if (!tabLabels.isEmpty())
        m_tabCtrl->Load(tabLabels);
    ShowControls(m_cxTabs);

    // The view comes last, so it lies above the size box when it fills the frame.
    m_view = view;
    m_view->setParent(this);
    m_view->show();
    RecalcLayout();
    show();
    return true;
}

SheetScrollBar* CSheetFrame::GetScrollBar(Qt::Orientation orientation) const
{
    return orientation == Qt::Horizontal ? m_wndHScroll : m_wndVScroll;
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
    if (show)
        RecalcLayout();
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
    const int w = std::min(m_cxTabs, cx - 4 * extent);
    if (w < 0) {
        m_view->setGeometry(0, 0, cx, cy);
        return;
    }
    const int right = std::max(0, cx - extent);
    const int bottom = std::max(0, cy - extent);
    m_view->setGeometry(0, 0, right, bottom);
    m_wndVScroll->setGeometry(right, 0, extent, bottom);
    m_wndHScroll->setGeometry(w, bottom, std::max(0, right - w), extent);
    m_tabCtrl->setGeometry(0, bottom, w, extent);
    m_wndSizeBox->setGeometry(right, bottom, extent, extent);
}

void CSheetFrame::OnScrollAction(Qt::Orientation orientation, int action)
{
    const int code = ScrollCodeOf(action);
    if (code < 0 || !m_view)
        return;
    SheetScrollBar* bar = GetScrollBar(orientation);
    m_view->OnScroll(orientation, code, bar->sliderPosition(), bar);
}
