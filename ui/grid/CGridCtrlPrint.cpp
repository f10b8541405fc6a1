// Printing: the whole grid, scaled so that its full width fits the paper, paged by
// rows, with a header, the headings and the row buttons on every page and a footer.

#include "ui/grid/CGridCtrl.h"

#include "core/IUserNotify.h"
#include "core/SystemClock.h"
#include "ui/GdiQt.h"
#include "ui/IPrintDialog.h"
#include "ui/grid/CPrintInfo.h"
#include "ui/grid/GridCtrl_p.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPrinter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <ctime>

namespace {

// The text the printer font's character size is measured on: its first 52 characters.
constexpr char kMeasureText[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSATUVWXYZ";
constexpr int kMeasureLength = 52;

// The printer font: Arial, 10 grid units high, in the given weight.
QFont PrinterFont(int weight)
{
    LogFont font;
    font.faceName = "Arial";
    font.height = -10;
    font.weight = weight;
    return ToQFont(font);
}

// The application's title (the product name).
QString ApplicationTitle()
{
    return QCoreApplication::applicationName();
}

// The first non-empty window title up the widget's parents.
QString ParentTitle(const QWidget* widget)
{
    for (const QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        if (!parent->windowTitle().isEmpty())
            return parent->windowTitle();
    }
    return {};
}

// The date and time now in the system's form.
QString NowText()
{
    const std::time_t now = SystemNow();
    std::tm local{};
    localtime_r(&now, &local);
    char text[128];
    const size_t length = std::strftime(text, sizeof text, "%c", &local);
    return QString::fromLocal8Bit(text, qsizetype(length));
}

// The first data row of each page. Rows go on a page while their heights add up to no
// more than the page height; a row taller than a page has a page of its own.
std::vector<int> PageStarts(const GridAxis& rows, int firstRow, int pageHeight)
{
    std::vector<int> starts{firstRow};
    int64_t total = 0;
    for (int row = firstRow; row < rows.Count(); ++row) {
        const int height = rows.Size(row);
        if (total > 0 && total + height > pageHeight) {
            starts.push_back(row);
            total = 0;
        }
        total += height;
    }
    return starts;
}

// One printed row or column: its index and its first and last grid unit.
struct Span
{
    int index;
    int first;
    int last;
};

// Entries [from, to) laid out from 0, each starting one unit after the last ended,
// up to the first whose last unit passes `limit` (no limit when negative). Hidden
// entries take no room and are left out.
std::vector<Span> LayOut(const GridAxis& axis, int from, int to, int limit)
{
    std::vector<Span> spans;
    int next = 0;
    for (int i = from; i < to; ++i) {
        const int size = axis.Size(i);
        if (size <= 0)
            continue;
        const Span span{i, next, next + size - 1};
        if (limit >= 0 && span.last > limit)
            break;
        spans.push_back(span);
        next = span.last + 1;
    }
    return spans;
}

// Where a block of cells draws its outer top and left lines: along the edge of row
// (column) 0, or one unit outside its very first cell.
enum class OuterLine { AtZero, OutsideFirstCell };

struct BlockLines
{
    OuterLine top;
    OuterLine left;
    // The right line of the block's first printed row starts at its top; otherwise only
    // row 0's does, and every other row's starts one unit above, joining the row over it.
    bool rightFromFirstPrintedRow;
};

constexpr BlockLines kDataLines{OuterLine::AtZero, OuterLine::AtZero, true};
constexpr BlockLines kHeadingLines{OuterLine::AtZero, OuterLine::OutsideFirstCell, false};
constexpr BlockLines kRowButtonLines{OuterLine::OutsideFirstCell, OuterLine::AtZero, false};

bool IsMonochrome(const QPainter& dc)
{
    const auto* printer = dynamic_cast<const QPrinter*>(dc.device());
    return printer && printer->colorMode() == QPrinter::GrayScale;
}

// Prints the cells of the rows and columns given, each in its rectangle, with the grid
// lines the grid's mode asks for.
void PrintCells(QPainter& dc, const CGridCtrl& grid, const std::vector<Span>& rows, const std::vector<Span>& cols,
                const BlockLines& lines)
{
    const int mode = grid.GetGridLines();
    const bool monochrome = IsMonochrome(dc);
    for (size_t r = 0; r < rows.size(); ++r) {
        const Span& row = rows[r];
        for (size_t c = 0; c < cols.size(); ++c) {
            const Span& col = cols[c];
            if (CGridCellBase* cell = grid.GetCell(row.index, col.index))
                cell->PrintCell(dc, row.index, col.index, QRect(QPoint(col.first, row.first), QPoint(col.last, row.last)), true, monochrome);
            dc.setPen(QPen(Qt::black, 0));
            const bool firstCell = r == 0 && c == 0;
            if (mode & GVL_HORZ) {
                dc.drawLine(col.index > 0 ? col.first - 1 : col.first, row.last, col.last, row.last);
                if (lines.top == OuterLine::AtZero && row.index == 0)
                    dc.drawLine(col.first, row.first, col.last, row.first);
                else if (lines.top == OuterLine::OutsideFirstCell && firstCell)
                    dc.drawLine(col.first, row.first - 1, col.last, row.first - 1);
            }
            if (mode & GVL_VERT) {
                const bool fromTop = lines.rightFromFirstPrintedRow ? r == 0 : row.index == 0;
                dc.drawLine(col.last, fromTop ? row.first : row.first - 1, col.last, row.last);
                if (lines.left == OuterLine::AtZero && col.index == 0)
                    dc.drawLine(col.first, row.first, col.first, row.last);
                else if (lines.left == OuterLine::OutsideFirstCell && firstCell)
                    dc.drawLine(col.first - 1, row.first, col.first - 1, row.last);
            }
        }
    }
}

// Draws `left` and `right` in the bold printer font on one line, vertically centred,
// at the left (or centre) and the right of `rect`; empty texts are skipped.
void DrawTitleLine(QPainter& dc, const QRect& rect, Qt::Alignment firstAlignment, const QString& first, const QString& right)
{
    dc.save();
    dc.setFont(PrinterFont(700));
    dc.setPen(Qt::black);
    const int flags = Qt::TextSingleLine | Qt::AlignVCenter;
    if (!first.isEmpty())
        dc.drawText(rect, flags | firstAlignment, first);
    if (!right.isEmpty())
        dc.drawText(rect, flags | Qt::AlignRight, right);
    dc.restore();
}

} // namespace

void CGridCtrl::SetPrintMarginInfo(int header, int footer, int left, int right, int top, int bottom, int gap)
{
    GridPrintMargins& margins = d->print.margins;
    for (auto [value, member] : {std::pair{header, &margins.header}, {footer, &margins.footer}, {left, &margins.left},
                                 {right, &margins.right}, {top, &margins.top}, {bottom, &margins.bottom}, {gap, &margins.gap}}) {
        if (value >= 0)
            *member = value;
    }
}

void CGridCtrl::Print(const std::function<void()>& ready)
{
    QPrinter printer;
    if (!PrintDialog().ChoosePrinter(printer, this))
        return;
    if (ready)
        ready();
    // The painter's open of the output file would wait for good on a pipe.
    if (const QString problem = PrintFileProblem(printer.outputFileName()); !problem.isEmpty()) {
        ShowMessage(problem.toStdString());
        return;
    }
    QString name = ApplicationTitle();
    if (name.isEmpty())
        name = ParentTitle(this);
    printer.setDocName(name);

    QPainter dc;
    bool good = dc.begin(&printer);
    CPrintInfo info;
    info.drawRect = QRect(0, 0, printer.width(), printer.height());
    OnBeginPrinting(&dc, &info);
    for (int page = info.minPage; page <= info.maxPage && good; ++page) {
        if (page > info.minPage)
            good = printer.newPage();
        if (!good)
            break;
        info.currentPage = page;
        OnPrint(&dc, &info);
    }
    OnEndPrinting(&dc, &info);
    if (!good)
        printer.abort();
    if (dc.isActive())
        dc.end();
}

void CGridCtrl::OnBeginPrinting(QPainter* dc, CPrintInfo* info)
{
    if (!dc || !info || !dc->isActive())
        return;
    GridPrintState& print = d->print;
    const GridPrintMargins& margins = print.margins;
    print.font = PrinterFont(400);
    // The font's height is in grid units, whatever the screen's resolution.
    const QFontMetrics metrics(*print.font);
    print.charSize = QSize(metrics.horizontalAdvance(QString::fromLatin1(kMeasureText, kMeasureLength)) / kMeasureLength,
                           metrics.height());
    const int horizontalMargins = (margins.left + margins.right) * print.charSize.width();
    print.paperSize = QSize(dc->device()->width(), dc->device()->height());

    const int logicalWidth = GetVirtualWidth() + horizontalMargins;
    const int logicalHeight = print.paperSize.width() > 0
        ? int(std::lround(double(logicalWidth) * print.paperSize.height() / print.paperSize.width()))
        : 0;
    print.logicalPageSize = QSize(logicalWidth, logicalHeight);
    print.pageHeight = logicalHeight - GetFixedRowHeight()
        - (margins.header + margins.footer + 2 * margins.gap) * print.charSize.height();
    print.pageWidth = logicalWidth - GetFixedColumnWidth() - horizontalMargins;
    print.pageStarts = PageStarts(d->rows, d->fixedRows, print.pageHeight);

    info->maxPage = int(print.pageStarts.size());
    info->currentPage = 1;
}

void CGridCtrl::OnPrint(QPainter* dc, CPrintInfo* info)
{
    GridPrintState& print = d->print;
    if (!dc || !info || !print.font || print.pageStarts.empty())
        return;
    const GridPrintMargins& margins = print.margins;
    const QSize ch = print.charSize;
    dc->save();
    dc->setFont(*print.font);
    dc->resetTransform();
    dc->setWindow(QRect(QPoint(-margins.left * ch.width(), 0), print.logicalPageSize));
    dc->setViewport(QRect(QPoint(0, 0), print.paperSize));

    const int textWidth = print.logicalPageSize.width() - (margins.left + margins.right) * ch.width();
    info->drawRect = QRect(0, 0, textWidth, margins.header * ch.height());
    PrintHeader(dc, info);
    const int fixedRowHeight = GetFixedRowHeight();
    const int fixedColWidth = GetFixedColumnWidth();
    dc->translate(0, (margins.header + margins.gap) * ch.height() + fixedRowHeight);

    // The rows of this page.
    const size_t page = size_t(std::clamp(info->currentPage, 1, int(print.pageStarts.size())));
    print.currentPrintRow = print.pageStarts[page - 1];
    print.endPrintRow = page < print.pageStarts.size() ? print.pageStarts[page] : GetRowCount();
    print.printColumn = d->fixedCols;

    PrintRowButtons(dc, info);

    // The headings, with the top-left fixed cells: from column 0 over the full width.
    info->drawRect.setHeight(fixedRowHeight);
    dc->translate(0, -fixedRowHeight);
    print.pageWidth += fixedColWidth;
    print.printColumn = 0;
    PrintColumnHeadings(dc, info);
    print.pageWidth -= fixedColWidth;
    print.printColumn = d->fixedCols;
    dc->translate(fixedColWidth, fixedRowHeight);

    if (print.currentPrintRow < GetRowCount()) {
        // A row taller than the page is cut at the page's end.
        dc->setClipRect(QRect(0, 0, print.pageWidth + 1, print.pageHeight + 1));
        PrintCells(*dc, *this, LayOut(d->rows, print.currentPrintRow, print.endPrintRow, -1),
                   LayOut(d->cols, print.printColumn, GetColumnCount(), print.pageWidth), kDataLines);
        dc->setClipping(false);

        info->drawRect = QRect(0, 0, textWidth, margins.footer * ch.height());
        // The window stays; only the moves are undone.
        dc->setWorldTransform(QTransform());
        dc->translate(0, print.logicalPageSize.height() - margins.footer * ch.height());
        PrintFooter(dc, info);
    }
    dc->restore();
}

void CGridCtrl::OnEndPrinting(QPainter*, CPrintInfo*)
{
    d->print.font.reset();
}

void CGridCtrl::PrintColumnHeadings(QPainter* dc, CPrintInfo*)
{
    const GridPrintState& print = d->print;
    if (!dc || !print.font)
        return;
    dc->save();
    dc->setFont(*print.font);
    PrintCells(*dc, *this, LayOut(d->rows, 0, d->fixedRows, -1), LayOut(d->cols, print.printColumn, GetColumnCount(), print.pageWidth),
               kHeadingLines);
    dc->restore();
}

void CGridCtrl::PrintRowButtons(QPainter* dc, CPrintInfo*)
{
    const GridPrintState& print = d->print;
    if (!dc || !print.font)
        return;
    dc->save();
    dc->setFont(*print.font);
    dc->setClipRect(QRect(0, 0, GetFixedColumnWidth(), print.pageHeight + 1));
    PrintCells(*dc, *this, LayOut(d->rows, print.currentPrintRow, print.endPrintRow, -1), LayOut(d->cols, 0, d->fixedCols, -1),
               kRowButtonLines);
    dc->restore();
}

void CGridCtrl::PrintHeader(QPainter* dc, CPrintInfo* info)
{
    if (!dc || !info)
        return;
    const QRect rect = info->drawRect;
    DrawTitleLine(*dc, rect, Qt::AlignHCenter, ParentTitle(this), ApplicationTitle());
    dc->setPen(QPen(Qt::black, 0));
    const int y = rect.top() + rect.height();
    dc->drawLine(rect.left(), y, rect.left() + rect.width(), y);
}

void CGridCtrl::PrintFooter(QPainter* dc, CPrintInfo* info)
{
    if (!dc || !info)
        return;
    const QRect rect = info->drawRect;
    dc->setPen(QPen(Qt::black, 0));
    dc->drawLine(rect.left(), rect.top(), rect.left() + rect.width(), rect.top());
    DrawTitleLine(*dc, rect, Qt::AlignLeft, QStringLiteral("Page %1 of %2").arg(info->currentPage).arg(info->maxPage), NowText());
}
