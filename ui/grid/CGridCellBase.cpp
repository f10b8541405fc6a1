/*
 * Copies, paints, measures and prints a grid cell, reading its attributes through virtual getters
 * so that a derived class changes the result by overriding them. Draw fills the background first,
 * then margin, image and sort mark take their share of one text rectangle, and the text goes into
 * what is left. The measuring methods work from the same font, format and margin, and
 * GetTextHeight has to stay in step with GetTextExtent. The fixed bits of the state word pick the
 * default cell that stands in for unset attributes.
 */
#include "ui/grid/CGridCellBase.h"

#include "ui/CImageList.h"
#include "ui/GdiQt.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/CGridDefaultCell.h"
#include "ui/grid/GridGlyphText.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <qdrawutil.h>

#include <algorithm>

// Values are read through the source's getters, so a format or margin that a text cell inherits
// from its default cell arrives here as a value of the copy's own.
CGridCellBase& CGridCellBase::operator=(const CGridCellBase& source)
{
    if (this == &source)
        return *this;
    SetGrid(source.GetGrid());
    SetText(source.GetText());
    SetImage(source.GetImage());
    SetData(source.GetData());
    SetState(source.GetState());
    SetFormat(source.GetFormat());
    SetTextClr(source.GetTextClr());
    SetBackClr(source.GetBackClr());
    // Null keeps the copy following its default cell; handing over GetFont() would pin the
    // inherited font as the copy's own.
    SetFont(source.IsDefaultFont() ? nullptr : source.GetFont());
    SetMargin(source.GetMargin());
    return *this;
}

// The choice rests on the fixed-row and fixed-column bits, so changing a cell's state can also
// change the attributes it inherits.
CGridDefaultCell* CGridCellBase::GetDefaultCell() const
{
    CGridCtrl* grid = GetGrid();
    if (!grid)
        return nullptr;
    return grid->GetDefaultCell(IsFixedRow(), IsFixedCol());
}

namespace {

// Right wins over centre when both bits are set, and bottom wins over vertical centre. Vertical
// alignment counts for single lines alone; multi-line text starts at the top.
int TextFlags(uint32_t format)
{
    int flags = 0;
    if (format & DT_RIGHT)
        flags |= Qt::AlignRight;
    else if (format & DT_CENTER)
        flags |= Qt::AlignHCenter;
    else
        flags |= Qt::AlignLeft;
    if (format & DT_SINGLELINE) {
        flags |= Qt::TextSingleLine;
        if (format & DT_BOTTOM)
            flags |= Qt::AlignBottom;
        else if (format & DT_VCENTER)
            flags |= Qt::AlignVCenter;
        else
            flags |= Qt::AlignTop;
    } else {
        flags |= Qt::AlignTop;
        if (format & DT_WORDBREAK)
            flags |= Qt::TextWordWrap;
    }
    return flags;
}

// Draws `text` into `rect` by the cell's format. A single line that fits (or is cut
// to fit with an ellipsis) is placed by hand, which spares the text layout that
// rectangle drawing goes through; anything else is laid out in the rectangle.
void DrawCellText(QPainter& painter, const QRect& rect, uint32_t format, const QString& text, const QFontMetrics& metrics,
                  const QRawFont* rawFont = nullptr)
{
    if (!(format & DT_SINGLELINE)) {
        painter.drawText(rect, TextFlags(format), text);
        return;
    }
    const int room = std::max(rect.width(), 0);
    // Plain text is drawn from its glyphs; one layout serves to measure and draw. Cells
    // paint on the user-interface thread only, so one set of buffers serves them all.
    static GridGlyphText glyphs;
    // Layout fills the shared buffers that Draw reads further down, so no other text may be laid
    // out in between. When it fails, or no raw font is given, the font metrics measure the text
    // instead.
    const bool plain = rawFont && glyphs.Layout(*rawFont, text);
    QString shown = text;
    int width = plain ? glyphs.Width() : metrics.horizontalAdvance(text);
    if (width > room) {
        // Text that is too wide and may not be shortened goes to rectangle drawing, which clips it
        // at the edges.
        if (!(format & DT_END_ELLIPSIS)) {
            painter.drawText(rect, TextFlags(format), text);
            return;
        }
        shown = metrics.elidedText(text, Qt::ElideRight, room);
        width = metrics.horizontalAdvance(shown);
    }
    // QRect::right() is the last pixel inside, hence the + 1. With left 10, width 100 and text 30
    // wide, right-aligned text starts at 109 + 1 - 30 = 80 and centred text at 10 + 35 = 45.
    int x = rect.left();
    if (format & DT_RIGHT)
        x = rect.right() + 1 - width;
    else if (format & DT_CENTER)
        x = rect.left() + (rect.width() - width) / 2;
    // Drawing at a point takes the baseline, not the top of the text. For a centred line in a
    // height of 20, with font height 16 and ascent 12, the baseline lies 2 + 12 = 14 below the
    // top.
    int baseline = rect.top() + metrics.ascent();
    if (format & DT_BOTTOM)
        baseline = rect.bottom() + 1 - metrics.descent();
    else if (format & DT_VCENTER)
        baseline = rect.top() + (rect.height() - metrics.height()) / 2 + metrics.ascent();
    if (plain && shown.size() == text.size())
        glyphs.Draw(painter, QPoint(x, baseline));
    else
        painter.drawText(QPoint(x, baseline), shown);
}

// The sort direction mark at the right of a header cell; narrows the text rectangle.
void DrawSortArrow(QPainter& painter, QRect& textRect, int margin, bool ascending)
{
    int size = painter.fontMetrics().size(Qt::TextSingleLine, QStringLiteral("M")).height() - 4;
    if (size >= textRect.height())
        size = textRect.height() - 4;
    // Without room for the mark nothing is drawn, and the text keeps the whole rectangle.
    if (size <= 0 || textRect.left() + size >= textRect.right() + 2 * margin)
        return;
    const int base = textRect.bottom() - 2 - size;
    const int left = textRect.right() - size;
    const QPalette palette = QGuiApplication::palette();
    const QPen light(palette.color(QPalette::Light), 0);
    const QPen shadow(palette.color(QPalette::Mid), 0);
    const int half = size / 2;
    // The light outline lies one pixel right and down of the dark one and is drawn first, so the
    // dark one stays on top where they cross and the mark looks embossed.
    if (ascending) {
        painter.setPen(light);
        painter.drawPolyline(QPolygon({{left + 1, base + size + 1}, {left + half + 1, base + 1}, {left + size + 1, base + size + 1}, {left + 1, base + size + 1}}));
        painter.setPen(shadow);
        painter.drawPolyline(QPolygon({{left, base + size}, {left + half, base}, {left + size, base + size}, {left, base + size}}));
    } else {
        painter.setPen(light);
        painter.drawPolyline(QPolygon({{left + 1, base + 1}, {left + half + 1, base + size + 1}, {left + size + 1, base + 1}, {left + 1, base + 1}}));
        painter.setPen(shadow);
        painter.drawPolyline(QPolygon({{left, base}, {left + half, base + size}, {left + size, base}, {left, base}}));
    }
    textRect.setRight(textRect.right() - size);
}

// The size of image `image` in the grid's image list; false without one.
bool ImageSize(const CGridCtrl* grid, int image, QSize& size)
{
    const CImageList* images = grid ? grid->GetImageList() : nullptr;
    QRect rect;
    // On failure `size` is left as it was, so callers must not read it without checking the
    // result.
    if (image < 0 || !images || !images->GetImageRect(image, rect))
        return false;
    size = rect.size();
    return true;
}

} // namespace

// The position comes from the caller because a cell need not know its own; it is used when the
// cell's own mark is not set.
bool CGridCellBase::IsSelectedAt(int row, int col) const
{
    if (IsSelected())
        return true;
    const CGridCtrl* grid = GetGrid();
    return grid && grid->IsCellSelected(row, col);
}

// The order of steps matters: the background must come before the lines, image and text it would
// cover, and image and sort mark must narrow the text rectangle before the text is placed.
bool CGridCellBase::Draw(QPainter& painter, int row, int col, QRect rect, bool eraseBackground)
{
    CGridCtrl* grid = GetGrid();
    if (!grid || rect.width() <= 0 || rect.height() <= 0)
        return false;
    const CGridDefaultCell* def = GetDefaultCell();
    if (!def)
        return false;

    COLORREF textColour = GetTextClr() == CLR_DEFAULT ? def->GetTextClr() : GetTextClr();
    COLORREF backColour = def->GetBackClr();
    // A colour reported by the cell itself is filled in even when the caller asked for no erasing,
    // or it would not show.
    if (GetBackClr() != CLR_DEFAULT) {
        backColour = GetBackClr();
        eraseBackground = true;
    }

    // Under the mouse a selected cell shows its own colour; one without a colour of its
    // own shows the default cell's.
    const COLORREF hoverColour = GetBackClr() == CLR_DEFAULT ? def->GetBackClr() : GetBackClr();

    const bool selected = IsSelectedAt(row, col);
    painter.save();
    // `rect` covers the whole cell; the text keeps off its last pixel column and row,
    // where the grid lines go.
    QRect textRect = rect.adjusted(0, 0, -1, -1);
    // Focus and drop highlight share this branch. Selection still decides the colours here; the
    // frame comes on top, in the resulting text colour.
    if (IsFocused() || IsDropHighlighted()) {
        if (selected) {
            backColour = GetMouseOver() ? hoverColour : grid->GetRowHighlightSelColor();
            textColour = grid->GetSelectionTextColor();
            eraseBackground = true;
        }
        if (eraseBackground)
            painter.fillRect(rect, ToQColor(backColour));
        if (grid->GetFrameFocusCell()) {
            // An outline drawn by drawRect reaches one pixel beyond the width given, hence the
            // further - 1 below. In a cell 100 wide with grid lines, the frame covers columns 0 to
            // 98 and leaves column 99 to the line.
            const QRect frame = grid->GetGridLines() != GVL_NONE ? textRect : rect;
            painter.setPen(QPen(ToQColor(textColour), 0));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(frame.adjusted(0, 0, -1, -1));
        }
    } else if (selected) {
        painter.fillRect(rect, ToQColor(GetMouseOver() ? hoverColour : grid->GetRowHighlightSelColor()));
        textColour = grid->GetSelectionTextColor();
    } else if (eraseBackground) {
        painter.fillRect(rect, ToQColor(GetRowHighlight() ? GetBackClr() : backColour));
    }

    if (IsFixed()) {
        // Header cells in line with the focus cell are drawn sunken. IsValid comes first because
        // there may be no focus cell to compare with.
        const CCellID focus = grid->GetFocusCell();
        if (grid->GetTrackFocusCell() && grid->IsValid(focus) && (focus.row == row || focus.col == col)) {
            qDrawShadeRect(&painter, rect, QGuiApplication::palette(), true, 1);
            // The shaded edge takes one pixel on all four sides, so the text rectangle starts
            // again from the full cell.
            textRect = rect.adjusted(1, 1, -1, -1);
        } else {
            painter.setPen(QPen(ToQColor(grid->GetGridLineColor()), 0));
            painter.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
            painter.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
        }
    }

    const QFont font = GetFontObject();
    // Setting a font on the painter costs work, and neighbouring cells often share one.
    if (painter.font() != font)
        painter.setFont(font);
    const int margin = int(GetMargin());
    textRect.adjust(margin, 0, -margin, 0);
    QSize image;
    if (ImageSize(grid, GetImage(), image)) {
        // Drawn only where it fits; the text starts after it either way.
        if (textRect.left() + image.width() <= textRect.right() + 2 * margin
            && textRect.top() + image.height() <= textRect.bottom() + 2 * margin)
            grid->GetImageList()->Draw(painter, GetImage(), textRect.topLeft());
        textRect.setLeft(textRect.left() + image.width() + margin);
    }
    // Row 0 carries the mark, whether or not the cell is fixed.
    if (row == 0 && col == grid->GetSortColumn())
        DrawSortArrow(painter, textRect, margin, grid->GetSortAscending());

    const QString text = GetText();
    if (!text.isEmpty()) {
        painter.setPen(ToQColor(textColour));
        const std::optional<QFontMetrics>& metrics = def->FontMetrics();
        // The default cell's ready-made metrics and raw font fit its own font alone. A cell with a
        // font of its own is measured afresh and drawn without the glyph path.
        if (IsDefaultFont() && metrics)
            DrawCellText(painter, textRect, GetFormat(), text, *metrics, &def->RawFont());
        else
            DrawCellText(painter, textRect, GetFormat(), text, QFontMetrics(font));
    }
    painter.restore();
    return true;
}

int CGridCellBase::GetTextHeight(const QString& text) const
{
    const uint32_t format = GetFormat();
    // Wrapped text needs a real layout to know its number of lines.
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE))
        return GetTextExtent(text).height();
    // The metrics GetTextExtent takes; a single line is as high as the font.
    const CGridDefaultCell* def = GetDefaultCell();
    int height = 0;
    if (IsDefaultFont() && def) {
        // Without metrics the default cell's stored height is returned with no margin added, just
        // as GetTextExtent does.
        if (!def->FontMetrics())
            return def->GetHeight();
        height = def->LineHeight();
    } else if (QGuiApplication::instance()) {
        height = QFontMetrics(GetFontObject()).height();
    } else {
        return def ? def->GetHeight() : 0;
    }
    return height + int(GetMargin());
}

QSize CGridCellBase::GetTextExtent(const QString& text) const
{
    const CGridDefaultCell* def = GetDefaultCell();
    std::optional<QFontMetrics> metrics;
    if (IsDefaultFont() && def)
        metrics = def->FontMetrics();
    else if (QGuiApplication::instance())
        metrics.emplace(GetFontObject());
    if (!metrics)
        return def ? QSize(def->GetWidth(), def->GetHeight()) : QSize(0, 0);

    QSize size;
    const uint32_t format = GetFormat();
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
        int widest = 0;
        // The longest line sets the layout width, so text breaks at its own newlines alone. Lines
        // of 40 and 60 pixels are laid out 61 wide.
        for (const QStringView line : QStringView(text).split(u'\n'))
            widest = std::max(widest, metrics->horizontalAdvance(line.toString()));
        size = metrics->boundingRect(QRect(0, 0, widest + 1, 0), TextFlags(format), text).size();
    } else {
        size = QSize(metrics->horizontalAdvance(text), metrics->height());
    }
    const int margin = int(GetMargin());
    // The margin counts four times across and once down: with margin 3, text of 60 by 16 becomes
    // 72 by 19.
    return size + QSize(4 * margin, margin);
}

QSize CGridCellBase::GetCellExtent() const
{
    QSize size = GetTextExtent(GetText());
    QSize image;
    if (ImageSize(GetGrid(), GetImage(), image)) {
        const int margin = int(GetMargin());
        if (size.width() > 2 * margin)
            image.rwidth() += margin;
        image.rheight() += 2 * margin;
    } else {
        // A default QSize is -1 by -1, which would take a pixel off the sum below.
        image = QSize(0, 0);
    }
    // The extra pixel is the last column and row that Draw keeps free of text. Text of 72 by 19
    // with a 16 by 16 image and margin 3 gives 72 + 19 + 1 = 92 by 22 + 1 = 23, and a fixed cell
    // one more each way.
    size.rwidth() += image.width() + 1;
    size.setHeight(std::max(size.height(), image.height()) + 1);
    if (IsFixed())
        size += QSize(1, 1);
    return size;
}

// Moves the left edge alone; without an image the rectangle stays as given.
bool CGridCellBase::GetTextRect(QRect& rect) const
{
    QSize image;
    if (ImageSize(GetGrid(), GetImage(), image))
        rect.setLeft(rect.left() + image.width() + int(GetMargin()));
    return true;
}

// The position is not used, so neither selection nor focus shows on paper. Unshaded cells print
// black on bare paper and need no default cell.
bool CGridCellBase::PrintCell(QPainter& painter, int, int, QRect rect, bool shaded, bool monochrome)
{
    CGridCtrl* grid = GetGrid();
    if (!grid || rect.width() <= 0 || rect.height() <= 0)
        return false;
    COLORREF textColour = RGB(0, 0, 0);
    COLORREF backColour = CLR_DEFAULT;
    if (shaded) {
        const CGridDefaultCell* def = GetDefaultCell();
        if (!def)
            return false;
        const COLORREF own = GetBackClr();
        if (IsFixed()) {
            backColour = own != CLR_DEFAULT ? own : def->GetBackClr();
            textColour = own != CLR_DEFAULT ? GetTextClr() : def->GetTextClr();
        } else {
            // A background equal to the default cell's counts as none, which leaves the paper bare
            // under ordinary cells.
            backColour = own != CLR_DEFAULT && own != def->GetBackClr() ? own : CLR_DEFAULT;
            const bool ownText = GetTextClr() != CLR_DEFAULT && GetTextClr() != def->GetTextClr();
            textColour = own != CLR_DEFAULT || ownText ? GetTextClr() : RGB(0, 0, 0);
        }
        if (textColour == CLR_DEFAULT)
            textColour = def->GetTextClr();
        // A black-and-white printer shows coloured text on white as its grey.
        if (monochrome && backColour == CLR_DEFAULT)
            textColour = RGB(uint8_t(GetRValue(textColour) * 0.30), uint8_t(GetGValue(textColour) * 0.59),
                             uint8_t(GetBValue(textColour) * 0.11));
    }
    painter.save();
    if (backColour != CLR_DEFAULT)
        painter.fillRect(rect, ToQColor(backColour));
    painter.setFont(GetFontObject());
    QRect textRect = rect.adjusted(0, 0, -1, -1);
    // Light top and left edges with dark bottom and right ones make the header look raised; the
    // text then moves inside them.
    if (IsFixed() && grid->GetGridLines() != GVL_NONE) {
        const QPalette palette = QGuiApplication::palette();
        painter.setPen(QPen(palette.color(QPalette::Light), 1));
        painter.drawPolyline(QPolygon({textRect.topRight(), textRect.topLeft(), textRect.bottomLeft()}));
        painter.setPen(QPen(palette.color(QPalette::Shadow), 1));
        painter.drawPolyline(QPolygon({textRect.topRight(), textRect.bottomRight(), textRect.bottomLeft()}));
        textRect.adjust(1, 1, -1, -1);
    }
    const int margin = int(GetMargin());
    textRect.adjust(margin, 0, -margin, 0);
    QSize image;
    if (ImageSize(grid, GetImage(), image)) {
        // Unlike on screen, the image is printed without checking that it fits.
        grid->GetImageList()->Draw(painter, GetImage(), textRect.topLeft());
        textRect.setLeft(textRect.left() + image.width() + margin);
    }
    painter.setPen(ToQColor(textColour));
    // TextFlags carries no ellipsis, so text too long for the cell is clipped in print rather than
    // shortened.
    painter.drawText(textRect, TextFlags(GetFormat()), GetText());
    painter.restore();
    return true;
}

bool CGridCellBase::OnSetCursor()
{
    if (CGridCtrl* grid = GetGrid())
        grid->viewport()->setCursor(Qt::ArrowCursor);
    return true;
}
