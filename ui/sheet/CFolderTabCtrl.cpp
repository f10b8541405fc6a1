/*
 * Lays out, paints and scrolls a row of tabs, and turns mouse input into selection and hot state.
 * AddItem only stores a tab; RecalcLayout must then run to give it a place, as Load does. Each tab
 * keeps its laid-out rectangle beside the shown one; scrolling rewrites only the shown one, which
 * painting and hit testing use. The scroll flags decide whether the corner squares are drawn and
 * answer clicks, and ScrollTo and resizeEvent refresh them.
 */
#include "ui/sheet/CFolderTabCtrl.h"

#include "ui/GdiQt.h"
#include "ui/SystemMetrics.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

namespace {

// The pixel just past a rectangle's right edge, as the layout counts.
int RightEdge(const QRect& rect)
{
    // QRect::right() is one less: for x 10 and width 5 it gives 14, not 15.
    return rect.x() + rect.width();
}

} // namespace

int CFolderTab::ComputeRgn(const QFontMetrics& metrics, int x, int height)
{
    // The extra 20 pixels are the margins of 10 that Draw leaves on either side of the label.
    m_rcText = QRect(x, 0, metrics.horizontalAdvance(m_sText) + 20, height);
    SetOffset(0);
    return m_rcText.width();
}

void CFolderTab::SetOffset(int x)
{
    // Always starts from the laid-out place, so repeated scrolling does not add up.
    m_rect = m_rcText.translated(x, 0);
}

int CFolderTab::Draw(QPainter& painter, const QFont& font, bool selected, const CFolderTabCtrl& strip) const
{
    COLORREF background = strip.GetTabBkColor();
    COLORREF text = strip.GetTabTextColor();
    // Selected wins over hot: pointing at the selected tab leaves its colours alone.
    if (selected) {
        background = strip.GetSelTabBkColor();
        text = strip.GetSelTabTextColor();
    } else if (m_bHot) {
        background = strip.GetHotTabBkColor();
        text = strip.GetHotTabTextColor();
    }
    painter.fillRect(m_rect, ToQColor(background));
    painter.setPen(ToQColor(text));
    painter.setFont(font);
    painter.drawText(m_rect.adjusted(10, 0, -10, 0), Qt::AlignCenter | Qt::TextSingleLine, m_sText);
    return RightEdge(m_rect);
}

CFolderTabCtrl::CFolderTabCtrl(QWidget* parent) : QWidget(parent)
{
    // paintEvent fills the whole strip itself, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt reports moves only while a button is held, and tabs would not turn hot.
    setMouseTracking(true);
    // Derived from the same extent that RecalcLayout uses as the tabs' height.
    m_fontNormal = ToQFont(LogFont{"Arial", ScrollBarExtent(this) - 1, 0, 400, 0, 0});
    // RecalcLayout measures with the normal font only; an equal font keeps the selected label
    // within its tab.
    m_fontSelected = m_fontNormal;
}

CFolderTabCtrl::~CFolderTabCtrl() = default;

bool CFolderTabCtrl::Create(const QRect& rect, QWidget* parent, int id, uint32_t tabStyle)
{
    if (!parent)
        return false;
    m_dwFtabStyle = tabStyle;
    m_nID = id;
    setParent(parent);
    setGeometry(rect);
    // setParent hides a widget, so it has to be shown again.
    show();
    return true;
}

bool CFolderTabCtrl::Load(const QString& labels)
{
    if (labels.isEmpty())
        return false;
    // Adds to the tabs already there. Empty parts count: "a\n" makes two tabs, the second without
    // a label.
    for (const QString& label : labels.split(QLatin1Char('\n')))
        AddItem(label, -1);
    RecalcLayout();
    return true;
}

int CFolderTabCtrl::AddItem(const QString& label, int index)
{
    auto tab = std::make_unique<CFolderTab>(label);
    if (index >= 0 && index < GetItemCount())
        m_lsTabs.insert(m_lsTabs.begin() + index, std::move(tab));
    else
        m_lsTabs.push_back(std::move(tab));
    // This is the new tab's index only when it was appended.
    return GetItemCount() - 1;
}

bool CFolderTabCtrl::RemoveAllTabs()
{
    m_lsTabs.clear();
    // With no tabs left, index 0 names none: GetTab returns null for it and paintEvent does not
    // reach it.
    m_iCurItem = 0;
    m_dwFtabStyle = 0;
    m_nDesiredWidth = 0;
    m_nScrollFlags = 0;
    m_iFirstTab = 0;
    update();
    return true;
}

CFolderTab* CFolderTabCtrl::GetTab(int index) const
{
    if (index < 0 || index >= GetItemCount())
        return nullptr;
    return m_lsTabs[size_t(index)].get();
}

void CFolderTabCtrl::SelectItem(int index)
{
    if (index < 0 || index >= GetItemCount() || index == m_iCurItem)
        return;
    InvalidateTab(m_iCurItem);
    m_iCurItem = index;
    InvalidateTab(m_iCurItem);
}

void CFolderTabCtrl::RecalcLayout()
{
    const QFontMetrics metrics(m_fontNormal);
    const int height = ScrollBarExtent(this);
    int x = 0;
    // Tabs stand 2 pixels apart: widths 50 and 40 are placed at 0 and 52, for a desired width of
    // 92 without a gap after the last.
    for (const auto& tab : m_lsTabs)
        x += tab->ComputeRgn(metrics, x, height) + 2;
    // Read before the scroll offset is put back, while the shown rectangles still equal the
    // laid-out ones.
    m_nDesiredWidth = m_lsTabs.empty() ? 0 : RightEdge(m_lsTabs.back()->GetRect());
    // The layout puts every tab back at its place; keep the strip scrolled where it was.
    if (const CFolderTab* first = GetTab(m_iFirstTab); first && m_iFirstTab > 0) {
        const int offset = -first->LayoutLeft();
        for (const auto& tab : m_lsTabs)
            tab->SetOffset(offset);
    }
    update();
}

int CFolderTabCtrl::HitTest(const QPoint& point) const
{
    // Tabs scrolled out of view keep rectangles outside the strip, which must not be hit.
    if (!rect().contains(point))
        return -1;
    for (int i = 0; i < GetItemCount(); ++i) {
        if (m_lsTabs[size_t(i)]->HitTest(point))
            return i;
    }
    return -1;
}

void CFolderTabCtrl::InvalidateTab(int index)
{
    if (const CFolderTab* tab = GetTab(index))
        update(tab->GetRect());
}

void CFolderTabCtrl::ScrollTo(int first)
{
    const CFolderTab* firstTab = GetTab(first);
    if (!firstTab)
        return;
    // Brings tab `first` to x 0; the tabs before it get negative positions.
    const int offset = -firstTab->LayoutLeft();
    for (const auto& tab : m_lsTabs)
        tab->SetOffset(offset);
    // Set before UpdateScrollFlags, which reads it.
    m_iFirstTab = first;
    UpdateScrollFlags();
    update();
}

void CFolderTabCtrl::UpdateScrollFlags()
{
    m_nScrollFlags = 0;
    if (m_iFirstTab > 0)
        m_nScrollFlags |= 1;
    const CFolderTab* first = GetTab(m_iFirstTab);
    const int firstLeft = first ? first->LayoutLeft() : 0;
    // Compares the strip with what remains from the first shown tab on. With a desired width of
    // 300 and that tab at 120, 180 pixels remain: a strip 150 wide gets the right square, one 200
    // wide does not. The last tab never scrolls on, however wide it is.
    if (width() < m_nDesiredWidth - firstLeft && m_iFirstTab < GetItemCount() - 1)
        m_nScrollFlags |= 2;
}

void CFolderTabCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(kStripColor));

    const int clientRight = width();
    bool reachedSelected = false;
    for (int i = 0; i < GetItemCount(); ++i) {
        if (i == m_iCurItem) {
            reachedSelected = true;
            continue;
        }
        // Later tabs lie further right, so none of them can be visible. If the selected tab is
        // among them, reachedSelected stays false and it is not drawn.
        if (m_lsTabs[size_t(i)]->Draw(painter, m_fontNormal, false, *this) > clientRight)
            break;
    }
    // The selected tab goes last so that it lies on top.
    if (reachedSelected)
        m_lsTabs[size_t(m_iCurItem)]->Draw(painter, m_fontSelected, true, *this);

    // Painted after the tabs, to cover whatever lies beneath the squares.
    if (m_nScrollFlags & 1)
        DrawScrollSquare(painter, m_rcScrollLeft, true);
    if (m_nScrollFlags & 2)
        DrawScrollSquare(painter, m_rcScrollRight, false);
}

void CFolderTabCtrl::DrawScrollSquare(QPainter& painter, const QRect& square, bool pointsLeft) const
{
    painter.fillRect(square, ToQColor(kStripColor));
    const int top = square.top() + 2;
    const int bottom = square.bottom() - 2;
    const int middle = (top + bottom) / 2;
    QPolygon arrow;
    if (pointsLeft)
        arrow << QPoint(square.left() + 2, middle) << QPoint(square.right() - 2, top) << QPoint(square.right() - 2, bottom);
    else
        arrow << QPoint(square.right() - 2, middle) << QPoint(square.left() + 2, top) << QPoint(square.left() + 2, bottom);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ToQColor(m_crTabText));
    painter.drawPolygon(arrow);
}

void CFolderTabCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QRect client = rect();
    // QRect::bottom() and right() are inclusive, hence the + 1. In a strip 300 by 17 the squares
    // start at (0, 7) and (289, 7), the right one leaving a single pixel column free at the edge.
    m_rcScrollLeft = QRect(client.left(), client.bottom() + 1 - 10, 10, 10);
    m_rcScrollRight = QRect(client.right() + 1 - 11, client.bottom() + 1 - 10, 10, 10);
    UpdateScrollFlags();
}

void CFolderTabCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    // The squares lie over the tabs, so they are tried first. Each flag also means that there is a
    // tab to scroll to on that side.
    if ((m_nScrollFlags & 1) && m_rcScrollLeft.contains(point)) {
        ScrollTo(m_iFirstTab - 1);
        return;
    }
    if ((m_nScrollFlags & 2) && m_rcScrollRight.contains(point)) {
        ScrollTo(m_iFirstTab + 1);
        return;
    }
    const int hit = HitTest(point);
    if (hit < 0 || hit == m_iCurItem)
        return;
    SelectItem(hit);
    // SelectItem is silent, so only a click emits the signal.
    Q_EMIT tabChanged(hit);
}

void CFolderTabCtrl::mouseMoveEvent(QMouseEvent* event)
{
    // A gap between tabs gives -1, which matches no index and so cools every tab.
    const int hit = HitTest(event->position().toPoint());
    bool changed = false;
    for (int i = 0; i < GetItemCount(); ++i) {
        CFolderTab& tab = *m_lsTabs[size_t(i)];
        if (tab.IsHot() != (i == hit)) {
            tab.SetHot(i == hit);
            changed = true;
        }
    }
    if (changed)
        update();
}

void CFolderTabCtrl::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // No move events arrive once the pointer is outside, so the last hot tab must be reset here.
    for (int i = 0; i < GetItemCount(); ++i) {
        if (m_lsTabs[size_t(i)]->IsHot()) {
            m_lsTabs[size_t(i)]->SetHot(false);
            InvalidateTab(i);
        }
    }
}
