#include "ui/grid/CGridCellBase.h"

#include "ui/GdiQt.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/CGridDefaultCell.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <qdrawutil.h>

#include <algorithm>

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
    SetFont(source.IsDefaultFont() ? nullptr : source.GetFont());
    SetMargin(source.GetMargin());
    return *this;
}

CGridDefaultCell* CGridCellBase::GetDefaultCell() const
{
    CGridCtrl* grid = GetGrid();
    if (!grid)
        return nullptr;
    return grid->GetDefaultCell(IsFixedRow(), IsFixedCol());
}

namespace {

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

// The sort direction mark at the right of a header cell; narrows the text rectangle.
void DrawSortArrow(QPainter& painter, QRect& textRect, int margin, bool ascending)
{
    int size = painter.fontMetrics().height() - 4;
    if (size >= textRect.height())
        size = textRect.height() - 4;
    if (size <= 0 || textRect.left() + size >= textRect.right() + 2 * margin)
        return;
    const int base = textRect.bottom() - 2 - size;
    const int left = textRect.right() - size;
    const QPalette palette = QGuiApplication::palette();
    const QPen light(palette.color(QPalette::Light), 0);
    const QPen shadow(palette.color(QPalette::Mid), 0);
    const int half = size / 2;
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

} // namespace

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
    if (GetBackClr() != CLR_DEFAULT) {
        backColour = GetBackClr();
        eraseBackground = true;
    }

    painter.save();
    // `rect` covers the whole cell; the text keeps off its last pixel column and row,
    // where the grid lines go.
    QRect textRect = rect.adjusted(0, 0, -1, -1);
    if (IsFocused() || IsDropHighlighted()) {
        if (IsSelected()) {
            backColour = GetMouseOver() ? GetBackClr() : grid->GetRowHighlightSelColor();
            textColour = grid->GetSelectionTextColor();
            eraseBackground = true;
        }
        if (eraseBackground)
            painter.fillRect(rect, ToQColor(backColour));
        if (grid->GetFrameFocusCell()) {
            const QRect frame = grid->GetGridLines() != GVL_NONE ? textRect : rect;
            painter.setPen(QPen(ToQColor(textColour), 0));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(frame.adjusted(0, 0, -1, -1));
        }
    } else if (IsSelected()) {
        painter.fillRect(rect, ToQColor(GetMouseOver() ? GetBackClr() : grid->GetRowHighlightSelColor()));
        textColour = grid->GetSelectionTextColor();
    } else if (eraseBackground) {
        painter.fillRect(rect, ToQColor(GetRowHighlight() ? GetBackClr() : backColour));
    }

    if (IsFixed()) {
        const CCellID focus = grid->GetFocusCell();
        if (grid->GetTrackFocusCell() && grid->IsValid(focus) && (focus.row == row || focus.col == col)) {
            qDrawShadeRect(&painter, rect, QGuiApplication::palette(), true, 1);
            textRect = rect.adjusted(1, 1, -1, -1);
        } else {
            painter.setPen(QPen(ToQColor(grid->GetGridLineColor()), 0));
            painter.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
            painter.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
        }
    }

    painter.setFont(GetFontObject());
    const int margin = int(GetMargin());
    textRect.adjust(margin, 0, -margin, 0);
    if (row == 0 && col == grid->GetSortColumn())
        DrawSortArrow(painter, textRect, margin, grid->GetSortAscending());

    const uint32_t format = GetFormat();
    QString text = GetText();
    if ((format & DT_END_ELLIPSIS) && (format & DT_SINGLELINE))
        text = painter.fontMetrics().elidedText(text, Qt::ElideRight, std::max(textRect.width(), 0));
    painter.setPen(ToQColor(textColour));
    painter.drawText(textRect, TextFlags(format), text);
    painter.restore();
    return true;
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
        for (const QStringView line : QStringView(text).split(u'\n'))
            widest = std::max(widest, metrics->horizontalAdvance(line.toString()));
        size = metrics->boundingRect(QRect(0, 0, widest + 1, 0), TextFlags(format), text).size();
    } else {
        size = QSize(metrics->horizontalAdvance(text), metrics->height());
    }
    const int margin = int(GetMargin());
    return size + QSize(4 * margin, margin);
}

QSize CGridCellBase::GetCellExtent() const
{
    QSize size = GetTextExtent(GetText());
    size += QSize(1, 1);
    if (IsFixed())
        size += QSize(1, 1);
    return size;
}
