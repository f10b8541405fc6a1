/*
 * Paints and hit-tests the cells of a tree column, taking shared attributes from that column and
 * falling back to neutral values while none is set. Draw fills the background, lets DrawTreeCell
 * paint the tree part and move the left edge past the indent, then hands the remaining rectangle
 * to the base cell. Painting and clicking share the box from GetBoxRect, and drawing and measuring
 * share GetTreeIndent, so a change to either moves both together. Clicks and lines look the branch
 * up by the row from SetCoords, which therefore has to be current.
 */
#include "ui/grid/CGridTreeCellBase.h"

#include "ui/GdiQt.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/CGridDefaultCell.h"
#include "ui/grid/CTreeColumn.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

namespace {

// Draws the tree's lines as a pen that moves and draws to points, accepting only points
// inside the cell grown by the margin (right and bottom edges excluded). A line is drawn
// only when both its ends are accepted, up to but not including its end point.
class TreePen
{
public:
    TreePen(QPainter& painter, const QRect& cell, int margin)
        : m_painter(painter), m_bounds(cell.adjusted(-margin, -margin, margin, margin))
    {
    }

    bool MoveTo(int x, int y)
    {
        // A refused move keeps the old position, so a LineTo after it would start from the wrong
        // point; callers check the result first.
        if (!m_bounds.contains(x, y))
            return false;
        m_at = QPoint(x, y);
        return true;
    }

    bool LineTo(int x, int y)
    {
        if (!m_bounds.contains(x, y))
            return false;
        const QPoint to(x, y);
        // One pixel towards the end on each axis. drawLine includes both ends, so a line from (5,
        // 2) to (5, 8) is drawn to (5, 7).
        const QPoint step((to.x() > m_at.x()) - (to.x() < m_at.x()), (to.y() > m_at.y()) - (to.y() < m_at.y()));
        if (to != m_at)
            m_painter.drawLine(m_at, to - step);
        m_at = to;
        return true;
    }

    // A line from one point to another, when the first is accepted.
    void Line(int x1, int y1, int x2, int y2)
    {
        if (MoveTo(x1, y1))
            LineTo(x2, y2);
    }

private:
    QPainter& m_painter;
    QRect m_bounds;
    QPoint m_at;
};

} // namespace

void CGridTreeCellBase::SetData(int32_t data)
{
    if (m_tree)
        m_tree->SetData(data);
}

int32_t CGridTreeCellBase::GetData() const
{
    return m_tree ? m_tree->GetData() : 0;
}

void CGridTreeCellBase::SetFormat(uint32_t format)
{
    if (m_tree)
        m_tree->SetFormat(format);
}

uint32_t CGridTreeCellBase::GetFormat() const
{
    return m_tree ? m_tree->GetFormat() : 0;
}

void CGridTreeCellBase::SetTextClr(COLORREF colour)
{
    if (m_tree)
        m_tree->SetTextClr(colour);
}

COLORREF CGridTreeCellBase::GetTextClr() const
{
    return m_tree ? m_tree->GetTextClr() : CLR_DEFAULT;
}

void CGridTreeCellBase::SetBackClr(COLORREF colour)
{
    if (m_tree)
        m_tree->SetBackClr(colour);
}

COLORREF CGridTreeCellBase::GetBackClr() const
{
    if (m_rowHighlight)
        return m_rowHighlightColour;
    return m_tree ? m_tree->GetBackClr() : CLR_DEFAULT;
}

void CGridTreeCellBase::SetFont(const LogFont* font)
{
    if (!m_tree)
        return;
    m_tree->SetFont(font);
    // A null font still reaches the column, and the indent is then measured in the application's
    // font.
    const QFontMetrics metrics(font ? ToQFont(*font) : QGuiApplication::font());
    m_tree->SetTreeIndent(metrics.height() + metrics.leading());
}

const LogFont* CGridTreeCellBase::GetFont() const
{
    return m_tree ? m_tree->GetFont() : nullptr;
}

QFont CGridTreeCellBase::GetFontObject() const
{
    // A font set on the column wins; otherwise the default cell's ready QFont is used without
    // converting a LogFont.
    if (m_tree && !m_tree->IsDefaultFont())
        return ToQFont(*m_tree->GetFont());
    const CGridDefaultCell* def = GetDefaultCell();
    return def ? def->GetFontObject() : QFont();
}

void CGridTreeCellBase::SetMargin(uint32_t margin)
{
    if (CGridCtrl* grid = GetGrid())
        grid->SetDefCellMargin(margin);
}

uint32_t CGridTreeCellBase::GetMargin() const
{
    const CGridCtrl* grid = GetGrid();
    return grid ? grid->GetDefaultCell(false, false)->GetMargin() : 0;
}

CGridCtrl* CGridTreeCellBase::GetGrid() const
{
    // The cell stores no grid of its own, so this is null until a tree column is set and callers
    // have to check.
    return m_tree ? m_tree->GetGrid() : nullptr;
}

void CGridTreeCellBase::SetCoords(int row, int col)
{
    m_row = row;
    m_column = col;
}

bool CGridTreeCellBase::IsDefaultFont() const
{
    return m_tree ? m_tree->IsDefaultFont() : true;
}

void CGridTreeCellBase::Reset()
{
    CGridCellBase::Reset();
    m_row = -1;
    m_column = -1;
    m_image = -1;
    m_editing = false;
    // Level 0 and shown, which means no indent and no lines. The tree column pointer is kept.
    m_level = CTreeColumn::kShownBit;
}

void CGridTreeCellBase::SetShown(bool shown)
{
    // The top bit holds the shown flag and the low seven the level, so hiding keeps the level:
    // 0x83 becomes 0x03, still level 3.
    if (shown)
        m_level |= CTreeColumn::kShownBit;
    else
        m_level &= CTreeColumn::kLevelMask;
}

int CGridTreeCellBase::GetTreeIndent() const
{
    const int level = GetLevel();
    if (level == 0 || !m_tree)
        return 0;
    // Without lines there is no box to make room for, so one level less is indented. With indent
    // 16 and margin 3, level 2 gives 38 pixels with lines and 22 without.
    const int levels = m_tree->GetTreeLines() ? level : level - 1;
    return m_tree->GetTreeIndent() * levels + 2 * int(GetMargin());
}

QRect CGridTreeCellBase::GetBoxRect() const
{
    const int margin = int(GetMargin());
    const int indent = m_tree ? m_tree->GetTreeIndent() : 0;
    // With margin 3, indent 16 and level 2 the box starts at x 21, y 3 and is 14 wide and 12 high,
    // which ends before the text at 38.
    const int left = margin + indent * (GetLevel() - 1) + 2;
    const int top = margin;
    // Width and height as right - left and bottom - top of a right/bottom-exclusive box.
    return QRect(left, top, indent - 2, indent - 4);
}

bool CGridTreeCellBase::HitExpandBox(QPoint point) const
{
    // The point is relative to the cell's top-left corner, as the box is.
    if (!m_tree || !m_tree->GetTreeLines())
        return false;
    bool plus = false;
    bool minus = false;
    bool lastLeaf = false;
    if (!m_tree->GetBranchState(m_row, plus, minus, lastLeaf))
        return false;
    const QRect box = GetBoxRect();
    // Edges included; the exclusive right and bottom are the box's last pixels + 1.
    const int right = box.x() + box.width() + 2;
    const int top = box.y() - 2;
    const int bottom = box.y() + box.height();
    // A box at (21, 3) of 14 by 12 is hit from x 21 to 37 and y 1 to 15.
    return point.x() >= box.x() && point.x() <= right && point.y() >= top && point.y() <= bottom;
}

bool CGridTreeCellBase::Draw(QPainter& painter, int row, int col, QRect rect, bool eraseBackground)
{
    const CGridCtrl* grid = GetGrid();
    bool fill = false;
    COLORREF colour = 0;
    if (m_rowHighlight) {
        fill = true;
        colour = m_rowHighlightColour;
    }
    // Tested after the row highlight so that the selection colour wins when both apply.
    if (grid && IsSelectedAt(row, col)) {
        fill = true;
        colour = grid->GetRowHighlightSelColor();
    }
    if (fill)
        painter.fillRect(rect, ToQColor(colour));
    QRect rest = rect;
    // A refusal skips the base cell too, leaving just the fill.
    if (!DrawTreeCell(painter, row, col, rest))
        return false;
    return CGridCellBase::Draw(painter, row, col, rest, eraseBackground);
}

bool CGridTreeCellBase::DrawTreeCell(QPainter& painter, int row, int col, QRect& rect)
{
    if (!m_tree || !m_tree->GetAllowDraw())
        return false;
    const CGridCtrl* grid = GetGrid();
    if (!grid)
        return false;
    // Fixed rows must match exactly, but the grid may have more rows than the tree.
    if (m_tree->GetFixedRowCount() != grid->GetFixedRowCount() || m_tree->GetRowCount() > grid->GetRowCount())
        return false;
    if (rect.isEmpty())
        return false;
    // Success with the rectangle unmoved: the base cell then draws over the full width.
    if (col != m_tree->GetColumnWithTree())
        return true;
    // Keeps the pen and brush of the lines from reaching the base cell's drawing.
    painter.save();
    if (IsShown()) {
        if (m_tree->GetTreeLines()) {
            DrawTreeLines(painter, rect);
        } else if (m_tree->GetTreeUsesImages()) {
            int image = CTreeColumn::kImageLeaf;
            bool plus = false;
            bool minus = false;
            bool lastLeaf = false;
            // The tree's last row has nothing below it, so it keeps the leaf image without a
            // lookup.
            if (row < m_tree->GetRowCount() - 1 && m_tree->GetBranchState(row, plus, minus, lastLeaf))
                image = plus ? CTreeColumn::kImageCollapsed : CTreeColumn::kImageExpanded;
            SetImage(image);
        }
    }
    rect.setLeft(rect.left() + GetTreeIndent());
    painter.restore();
    return true;
}

void CGridTreeCellBase::DrawTreeLines(QPainter& painter, const QRect& rect)
{
    const int level = GetLevel();
    const bool images = m_tree->GetTreeUsesImages();
    if (level <= 0) {
        if (images)
            SetImage(CTreeColumn::kImageLeaf);
        return;
    }
    const int indent = m_tree->GetTreeIndent();
    // The box would be under 4 pixels wide and 2 high. The image stays as it was.
    if (indent < 6)
        return;

    // The cell and the box with exclusive right and bottom edges.
    const int cellTop = rect.top();
    const int cellBottom = rect.bottom() + 1;
    const QRect box = GetBoxRect().translated(rect.topLeft());
    const int boxLeft = box.x();
    const int boxTop = box.y();
    const int boxRight = box.x() + box.width();
    const int boxBottom = box.y() + box.height();
    // One indent left of this centre lies the parent's centre: with margin 3 and indent 16, level
    // 2 has 28 and level 1 has 12.
    const int xm = boxLeft + box.width() / 2;
    const int ym = boxTop + box.height() / 2;
    // Width 0 is a cosmetic pen, one pixel wide at any scale.
    painter.setPen(QPen(ToQColor(m_tree->GetTreeLineColour()), 0));
    painter.setBrush(Qt::white);
    // Lines to cellBottom + 1 end at rect.bottom() + 2, which the pen accepts from a margin of 2
    // upwards.
    TreePen pen(painter, QRect(rect.topLeft(), QPoint(rect.right(), rect.bottom())), int(GetMargin()));
    int image = CTreeColumn::kImageLeaf;
    // Each return below calls this first; otherwise the cell would keep the image of an earlier
    // draw.
    const auto finish = [&] {
        if (images)
            SetImage(image);
    };

    // The last row of the tree: an L from the parent's line to the box's right.
    if (m_row >= m_tree->GetRowCount() - 1) {
        const int x = xm - indent;
        // At level 1 with margin 3 and indent 16, x is 12 - 16 = -4 from the cell's left edge,
        // beyond the margin, so nothing is drawn.
        if (pen.MoveTo(x, cellTop) && pen.LineTo(x, ym))
            pen.LineTo(boxRight, ym);
        finish();
        return;
    }

    bool plus = false;
    bool minus = false;
    bool lastLeaf = false;
    if (m_tree->GetBranchState(m_row, plus, minus, lastLeaf)) {
        image = plus ? CTreeColumn::kImageCollapsed : CTreeColumn::kImageExpanded;
        // The box is drawn whole or not at all. A one-pixel outline adds a pixel each way, so 14
        // by 12 is passed as 13 by 11.
        if (rect.contains(box.topLeft()) && rect.contains(boxRight, boxBottom))
            painter.drawRect(QRect(boxLeft, boxTop, box.width() - 1, box.height() - 1));
        pen.Line(boxLeft + 2, ym, boxRight - 2, ym);
        if (level > 1)
            pen.Line(xm - indent, ym, boxLeft, ym);
        // A collapsed branch gets the upright stroke of its plus; an expanded one gets a line down
        // towards its children.
        if (plus)
            pen.Line(xm, boxTop + 2, xm, boxBottom - 2);
        else
            pen.Line(xm, boxBottom, xm, cellBottom + 1);
    } else if (level > 1) {
        // The tree's last row has returned above, so a row below is expected. A lower level there
        // makes this leaf the last of its siblings.
        const CGridTreeCellBase* next = m_tree->TreeCell(m_row + 1);
        if (!next) {
            finish();
            return;
        }
        if (next->GetLevel() < level)
            lastLeaf = true;
        pen.Line(xm - indent, ym, xm, ym);
    }
    // The line from the parent stops at the middle for a last child and otherwise runs on to the
    // next row.
    if (level > 1)
        pen.Line(xm - indent, cellTop, xm - indent, lastLeaf ? ym : cellBottom + 1);

    // Lines of the ancestors that have a later sibling pass through this row.
    for (int ancestor = level - 1; ancestor >= 2; --ancestor) {
        // The first row below that is not deeper than the ancestor decides. For a level 4 cell
        // followed by levels 4 and 2, ancestor 3 meets the 2 and gets no line, while ancestor 2
        // gets one if that row is shown.
        for (int row = m_row + 1; row < m_tree->GetRowCount(); ++row) {
            const CGridTreeCellBase* cell = m_tree->TreeCell(row);
            if (!cell) {
                finish();
                return;
            }
            if (cell->GetLevel() > ancestor)
                continue;
            if (cell->GetLevel() == ancestor && cell->IsShown()) {
                // A row's connecting line hangs at its parent's centre, hence the + 1: from level
                // 4, ancestor 2 lies three indents left, at 60 - 48 = 12 with indent 16 and margin
                // 3.
                const int x = xm - indent * (level - ancestor + 1);
                pen.Line(x, cellTop, x, cellBottom + 1);
            }
            break;
        }
    }
    finish();
}

bool CGridTreeCellBase::GetTextRect(QRect& rect) const
{
    // Has to match the shift in DrawTreeCell, or the measured text area would differ from the
    // painted one.
    rect.setLeft(rect.left() + GetTreeIndent());
    return CGridCellBase::GetTextRect(rect);
}

QSize CGridTreeCellBase::GetCellExtent() const
{
    return CGridCellBase::GetCellExtent() + QSize(GetTreeIndent(), 0);
}

bool CGridTreeCellBase::PrintCell(QPainter& painter, int row, int col, QRect rect, bool, bool)
{
    // Shading and monochrome flags are ignored; paper gets the same drawing as the screen.
    return Draw(painter, row, col, rect, true);
}

void CGridTreeCellBase::OnClickDown(QPoint point)
{
    if (m_tree && HitExpandBox(point))
        m_tree->ToggleBranch(m_row);
}

void CGridTreeCellBase::OnDblClick(QPoint point)
{
    const CGridCtrl* grid = GetGrid();
    if (!m_tree || !grid)
        return;
    if (HitExpandBox(point)) {
        // Qt delivers a second press before the double click, and that press toggled the
        // branch again; it is taken back, so a double click on the box toggles it once.
        m_tree->ToggleBranch(m_row);
        return;
    }
    // Off the box, a double click toggles the branch just where the cell or grid cannot be edited.
    if (IsReadOnly() || !grid->IsEditable())
        m_tree->ToggleBranch(m_row);
}
