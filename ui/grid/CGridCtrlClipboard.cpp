// The edit commands: copy, cut and paste of cell texts through the clipboard.

#include "ui/grid/CGridCtrl.h"

#include "ui/grid/CGridCellBase.h"
#include "ui/grid/GridCtrl_p.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>

// Walks the rectangle around the selection and leaves an empty field for each unselected cell, so
// the columns still line up. With "a" at (1,1) and "b" at (2,2) selected, the text is "a", tab, CR
// LF, tab, "b". Hidden rows and columns are left out. Returns null when there is no valid range;
// otherwise the caller owns the result.
QMimeData* CGridCtrl::CopyTextFromGrid() const
{
    const CCellRange range = GetSelectedCellRange();
    if (!IsValid(range))
        return nullptr;
    QString text;
    for (int row = range.GetMinRow(); row <= range.GetMaxRow(); ++row) {
        if (GetRowHeight(row) == 0)
            continue;
        for (int col = range.GetMinCol(); col <= range.GetMaxCol(); ++col) {
            if (GetColumnWidth(col) == 0)
                continue;
            if (IsCellSelected(row, col))
                text += GetItemText(row, col);
            if (col != range.GetMaxCol())
                text += QLatin1Char('\t');
        }
        if (row != range.GetMaxRow())
            text += QLatin1String("\r\n");
    }
    auto* data = new QMimeData;
    data->setText(text);
    return data;
}

// Empties the selected cells without copying them; OnEditCut fills the clipboard beforehand.
// Read-only and hidden cells keep their text.
void CGridCtrl::CutSelectedText()
{
    if (!IsEditable())
        return;
    std::vector<CCellID> cells = GetSelectedCells();
    // Sorted by row, then column, so the parent gets its messages in reading order.
    std::sort(cells.begin(), cells.end(), [](CCellID a, CCellID b) { return a.row != b.row ? a.row < b.row : a.col < b.col; });
    for (const CCellID& cell : cells) {
        if (!IsCellEditable(cell) || !GetCell(cell.row, cell.col) || GetRowHeight(cell.row) == 0 || GetColumnWidth(cell.col) == 0)
            continue;
        // The begin and end messages frame each write, so the parent sees it as it would an
        // in-place edit.
        SendMessageToParent(cell.row, cell.col, LVN_BEGINLABELEDIT);
        SetItemText(cell.row, cell.col, QString());
        SetModified(true, cell.row, cell.col);
        SendMessageToParent(cell.row, cell.col, LVN_ENDLABELEDIT);
    }
    Refresh();
}

bool CGridCtrl::PasteTextToGrid(CCellID start, const QMimeData* data)
{
    if (!IsValid(start) || !IsCellEditable(start) || !data || !data->hasText())
        return false;
    QString text = data->text();
    // The text counts up to the first NUL character; anything behind it is dropped.
    if (const qsizetype nul = text.indexOf(QChar(0)); nul >= 0)
        text.truncate(nul);

    const int rows = GetRowCount();
    const int cols = GetColumnCount();
    int line = 0;
    // The loop ends on a null view, not on an empty one. After a closing line feed the rest is
    // empty but not null, which gives one more round with an empty row that writes nothing.
    for (QStringView rest = text; !rest.isNull();) {
        QStringView row;
        if (const qsizetype feed = rest.indexOf(QLatin1Char('\n')); feed >= 0) {
            row = rest.first(feed);
            rest = rest.sliced(feed + 1);
        } else {
            row = rest;
            rest = QStringView();
        }
        // Hidden rows use up no line of text. Pasting at row 3 with row 4 hidden puts the second
        // line into row 5.
        while (start.row + line < rows && GetRowHeight(start.row + line) == 0)
            ++line;
        const int targetRow = start.row + line;
        int column = 0;
        while (!row.isEmpty()) {
            qsizetype end = 0;
            // A comma separates fields just as a tab does: "1,5", tab, "7" fills three cells. An
            // empty field at the end of a line is not written, because the loop stops once the row
            // is used up.
            while (end < row.size() && row[end] != QLatin1Char('\t') && row[end] != QLatin1Char(','))
                ++end;
            const QStringView field = row.first(end);
            row = end < row.size() ? row.sliced(end + 1) : QStringView();
            while (start.col + column < cols && GetColumnWidth(start.col + column) == 0)
                ++column;
            const int targetCol = start.col + column;
            // Fields that fall beyond the last row or column are dropped.
            if (IsValid(targetRow, targetCol)) {
                SendMessageToParent(targetRow, targetCol, LVN_BEGINLABELEDIT);
                // Trimming also removes the carriage return that a CR LF line end leaves on the
                // last field.
                SetItemText(targetRow, targetCol, field.trimmed().toString());
                SetModified(true, targetRow, targetCol);
                SendMessageToParent(targetRow, targetCol, LVN_ENDLABELEDIT);
                SetItemState(targetRow, targetCol, GetItemState(targetRow, targetCol) & ~GVIS_SELECTED);
            }
            ++column;
        }
        ++line;
    }
    Refresh();
    return true;
}

void CGridCtrl::OnEditCopy()
{
    // The clipboard takes ownership of the data. Without a valid selection it keeps its present
    // contents.
    if (QMimeData* data = CopyTextFromGrid())
        QGuiApplication::clipboard()->setMimeData(data);
}

void CGridCtrl::OnEditCut()
{
    if (!IsEditable())
        return;
    QMimeData* data = CopyTextFromGrid();
    // Nothing could be copied, so nothing may be cleared either.
    if (!data)
        return;
    QGuiApplication::clipboard()->setMimeData(data);
    CutSelectedText();
}

void CGridCtrl::OnEditPaste()
{
    if (!IsEditable())
        return;
    CCellID start = GetFocusCell();
    // Without a focus cell the paste starts at the first scrollable cell; the second check covers
    // a grid that has none.
    if (!IsValid(start))
        start = GetTopleftNonFixedCell();
    if (!IsValid(start))
        return;
    if (const QMimeData* data = QGuiApplication::clipboard()->mimeData())
        PasteTextToGrid(start, data);
}

void CGridCtrl::OnEditSelectAll()
{
    SelectAllCells();
}

bool CGridCtrl::OnUpdateEditCopy() const
{
    const CCellRange range = GetSelectedCellRange();
    return range.Count() > 0 && IsValid(range);
}

bool CGridCtrl::OnUpdateEditCut() const
{
    return IsEditable() && OnUpdateEditCopy();
}

// Stricter than OnEditPaste: it asks for a valid focus cell and does not fall back to the top left
// one.
bool CGridCtrl::OnUpdateEditPaste() const
{
    const CCellID focus = GetFocusCell();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return IsValid(focus) && IsCellEditable(focus) && data && data->hasText();
}

bool CGridCtrl::OnUpdateEditSelectAll() const
{
    return d->enableSelection;
}
