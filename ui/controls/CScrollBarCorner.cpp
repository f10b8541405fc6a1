/*
 * Paints the square where two custom bars meet by copying one cell of a shared skin, unscaled, and
 * places it once, from the host's size at the Create call.
 */
#include "ui/controls/CScrollBarCorner.h"

#include "ui/SystemMetrics.h"

#include <QPainter>
#include <QPixmap>

namespace {

// Column 8, row 0 of the skin.
constexpr QPoint kCornerCell(136, 0);

} // namespace

CScrollBarCorner::CScrollBarCorner() = default;

CScrollBarCorner::~CScrollBarCorner() = default;

bool CScrollBarCorner::Create(QWidget* host)
{
    if (!host)
        return false;
    m_pHost = host;
    setParent(host);
    const int extent = ScrollBarExtent(host);
    const QRect area = host->rect();
    setGeometry(area.right() + 1 - extent, area.bottom() + 1 - extent, extent, extent);
    // setParent hides the widget, so it has to be shown after the move.
    show();
    return true;
}

void CScrollBarCorner::SetSkin(const QPixmap* skin)
{
    m_hSkin = skin;
}

void CScrollBarCorner::paintEvent(QPaintEvent*)
{
    if (!m_hSkin || m_hSkin->isNull())
        return;
    QPainter(this).drawPixmap(QPoint(0, 0), *m_hSkin, QRect(kCornerCell, size()));
}
