/*
 * A list that paints its own rows and can show a skinned scroll bar of its own. Qt's vertical bar
 * is switched off but still holds range and position; GetScrollInfo, SetScrollInfo and
 * OnScrollBarCode translate between it and Windows-style scroll values. Bit 2 of m_nScrollFlags
 * says that the rows overflow the view, and both the layout of the custom bar and the painting
 * below the last row depend on it. SetCustomScrollBar has to turn the bar on before Create, which
 * is where it is made.
 */
#include "ui/controls/CKWListBox.h"

#include "ui/GdiQt.h"
#include "ui/SystemMetrics.h"
#include "ui/controls/CScrollBarST.h"

#include <QPainter>
#include <QScrollBar>

#include <algorithm>

CKWListBox::CKWListBox(QWidget* parent) : QListWidget(parent)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, ToQColor(kFrame));
    setPalette(colours);
    setFont(ToQFont(LogFont{"Tahoma", 15, 0, 400, 0, 0}));
    setUniformItemSizes(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Hiding Qt's bar does not stop it: its range and value still drive the scrolling.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);

    // The custom bar follows the items: it shows while they overflow the list and
    // repaints as the list scrolls.
    const auto relayout = [this] { LayoutCustomBar(); };
    m_modelConnections = {
        connect(model(), &QAbstractItemModel::rowsInserted, this, relayout),
        connect(model(), &QAbstractItemModel::rowsRemoved, this, relayout),
        connect(model(), &QAbstractItemModel::modelReset, this, relayout),
    };
    const auto repaintBar = [this] {
        if (m_vBar)
            m_vBar->update();
    };
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, this, repaintBar);
    connect(verticalScrollBar(), &QAbstractSlider::rangeChanged, this, repaintBar);
}

CKWListBox::~CKWListBox()
{
    // The list widget empties its model after this part of it is gone.
    for (const QMetaObject::Connection& connection : m_modelConnections)
        disconnect(connection);
}

// Without a parent it returns false and changes nothing. A repeated call moves the list but keeps
// the custom bar it already has.
bool CKWListBox::Create(const QRect& rect, QWidget* parent, int id)
{
    if (!parent)
        return false;
    m_nID = id;
    setParent(parent);
    setGeometry(rect);
    if (m_bCustomScroll && !m_vBar) {
        m_vBar = std::make_unique<CScrollBarST>();
        m_vBar->setObjectName(QStringLiteral("m_vBar"));
        m_vBar->SetForm(CScrollBarST::ListBoxForm);
        m_vBar->SetSkin(m_skin);
        m_vBar->Create(this, SB_VERT);
        LayoutCustomBar();
    }
    show();
    return true;
}

void CKWListBox::SetCustomScrollBar(bool on, const QPixmap* skin)
{
    m_bCustomScroll = on;
    m_skin = skin;
    if (m_vBar)
        m_vBar->SetSkin(skin);
}

int CKWListBox::AddString(const QString& text)
{
    auto* item = new QListWidgetItem(text);
    // The row height Qt scrolls by has to be the one paintEvent draws with, so both come from
    // ItemHeight.
    item->setSizeHint(QSize(0, ItemHeight()));
    addItem(item);
    viewport()->update();
    return count() - 1;
}

int CKWListBox::GetTopIndex() const
{
    // Scrolling is per item, so the bar's value is the row at the top and not a pixel offset.
    return count() == 0 ? 0 : verticalScrollBar()->value();
}

void CKWListBox::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const QRect client = viewport()->rect();
    painter.fillRect(client, ToQColor(kBackground));
    painter.setClipRect(client);

    UpdateScrollFlags();

    painter.setFont(font());
    painter.setPen(ToQColor(kText));
    const int height = ItemHeight();
    QRect item(0, 0, client.width(), height);
    // Stops at the first row that starts below the view, so a partly visible last row is still
    // drawn. With rows of 30 in a view of 100, those at 0, 30, 60 and 90 are painted.
    for (int row = GetTopIndex(); row < count() && item.top() < client.height(); ++row) {
        const QListWidgetItem* entry = this->item(row);
        if (entry->isSelected())
            painter.fillRect(item, ToQColor(kSelected));
        // Top-aligned in the inner rectangle, one line per line of the text.
        painter.drawText(item.adjusted(5, 5, -10, -5), Qt::AlignLeft | Qt::AlignTop, entry->text());
        item.translate(0, height);
    }

    // After the loop the rectangle stands just below the last row, where the closing line goes. If
    // the rows fill the view exactly the bit is clear too, but then both fills fall outside the
    // clip.
    if (!(m_nScrollFlags & 2)) {
        painter.fillRect(QRect(item.left(), item.top(), item.width(), 1), ToQColor(kFrame));
        painter.fillRect(QRect(0, item.top() + 1, client.width(), client.height() - item.top() - 1),
                         ToQColor(kBelowItems));
    }
}

int CKWListBox::ItemHeight() const
{
    // The 10 are the 5 pixels paintEvent leaves above and below the text; a larger font makes the
    // rows grow.
    return std::max(kItemHeight, fontMetrics().height() + 10);
}

void CKWListBox::resizeEvent(QResizeEvent* event)
{
    QListWidget::resizeEvent(event);
    LayoutCustomBar();
}

void CKWListBox::UpdateScrollFlags()
{
    // Rows that fit exactly do not count as overflow: five rows of 30 overflow a view of 149 but
    // not one of 150.
    if (viewport()->height() < ItemHeight() * count())
        m_nScrollFlags |= 2;
    else
        m_nScrollFlags &= ~2;
}

void CKWListBox::LayoutCustomBar()
{
    UpdateScrollFlags();
    if (!m_bCustomScroll || !m_vBar)
        return;
    // In the list's own coordinates, because the custom bar is a child of the list and lies over
    // the right edge of the viewport.
    const QRect client = viewport()->geometry();
    const int extent = ScrollBarExtent(this);
    // QRect::right is the last pixel inside, hence the + 1: left 1, width 200 and extent 17 put
    // the bar at 184 to 200. With nothing to scroll, or too little height, an empty rectangle
    // hides it.
    if ((m_nScrollFlags & 2) && client.height() >= kMinCustomBarHeight)
        m_vBar->setGeometry(client.right() + 1 - extent, client.top(), extent, client.height());
    else
        m_vBar->setGeometry(QRect(0, 0, 0, 0));
    m_vBar->UpdateBar();
}

bool CKWListBox::GetScrollInfo(int bar, SCROLLINFO& info) const
{
    if (bar != SB_VERT)
        return false;
    // The list scrolls by items: the last position shows the last page of items, so
    // the range ends a page beyond it.
    const QScrollBar* state = verticalScrollBar();
    info.nMin = state->minimum();
    info.nPage = state->pageStep();
    // With 20 items and 8 to a page Qt's maximum is 12, and nMax becomes 12 + 7 = 19, the last
    // item's index.
    info.nMax = state->maximum() + std::max(0, info.nPage - 1);
    info.nPos = state->value();
    info.nTrackPos = state->sliderPosition();
    return true;
}

// Qt limits the value to its range, and the change of value repaints the custom bar.
void CKWListBox::SetScrollInfo(int bar, const SCROLLINFO& info, bool)
{
    if (bar == SB_VERT)
        verticalScrollBar()->setValue(info.nPos);
}

void CKWListBox::OnScrollBarCode(int bar, int code, int position)
{
    if (bar != SB_VERT)
        return;
    QScrollBar* state = verticalScrollBar();
    switch (code) {
    case SB_LINEUP:
        state->setValue(state->value() - 1);
        break;
    case SB_LINEDOWN:
        state->setValue(state->value() + 1);
        break;
    case SB_PAGEUP:
        // Moves by at least one item even when the page step is 0. Steps past either end are cut
        // off by setValue.
        state->setValue(state->value() - std::max(1, state->pageStep()));
        break;
    case SB_PAGEDOWN:
        state->setValue(state->value() + std::max(1, state->pageStep()));
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // The thumb codes are the only ones that use the position passed in.
        state->setValue(position);
        break;
    case SB_TOP:
        state->setValue(state->minimum());
        break;
    case SB_BOTTOM:
        state->setValue(state->maximum());
        break;
    default:
        return;
    }
    viewport()->update();
}
