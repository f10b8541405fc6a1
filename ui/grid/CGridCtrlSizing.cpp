// Row heights and column widths: reading, setting, fitting to contents, visibility.

#include "ui/grid/CGridCtrl.h"

#include "ui/grid/GridCtrl_p.h"

#include <QFontMetrics>
#include <QGuiApplication>

#include <QFontMetricsF>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace {

int ClampToInt(int64_t value)
{
    return int(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

} // namespace

int CGridCtrl::GetRowHeight(int row) const
{
    if (row < 0 || row >= GetRowCount())
        return -1;
    return d->rows.Size(row);
}

int CGridCtrl::GetColumnWidth(int col) const
{
    if (col < 0 || col >= GetColumnCount())
        return -1;
    return d->cols.Size(col);
}

bool CGridCtrl::SetRowHeight(int row, int height)
{
    if (row < 0 || row >= GetRowCount() || height < 0)
        return false;
    d->rows.SetSize(row, height);
    ResetScrollBars();
    return true;
}

bool CGridCtrl::SetColumnWidth(int col, int width)
{
    if (col < 0 || col >= GetColumnCount() || width < 0)
        return false;
    d->cols.SetSize(col, width);
    ResetScrollBars();
    return true;
}

int CGridCtrl::GetVirtualWidth() const
{
    return ClampToInt(d->cols.Total());
}

int CGridCtrl::GetVirtualHeight() const
{
    return ClampToInt(d->rows.Total());
}

int CGridCtrl::GetFixedRowHeight() const
{
    return ClampToInt(d->rows.Offset(d->fixedRows));
}

int CGridCtrl::GetFixedColumnWidth() const
{
    return ClampToInt(d->cols.Offset(d->fixedCols));
}

int CGridCtrl::GetAutoSizeStyle() const
{
    return d->autoSizeStyle;
}

// --- fitting columns ---

namespace {

// How many cells of a column, the widest by their sums, are measured whole. A few, so
// that what the sums leave out (shaping beyond pairs, the rounding of the whole) cannot
// hide the widest.
constexpr int kMeasuredPerColumn = 4;

} // namespace

// The advance of each Latin-1 character in a kind's font, the kerning of each pair of
// them (taken when first met), and the font's metrics for the rest; the margin and
// format a plain cell of the kind has. A text's sum is its width as the font lays it
// out: texts of one length and the same characters differ by their pairs ("11" is
// kerned in Arial's faces), so advances alone could rank a narrower text level with
// the widest and pass the widest over.
struct CGridCtrl::ColumnFit::Advances
{
    std::optional<QFontMetricsF> metrics;
    std::array<qreal, 256> latin{};
    mutable std::vector<float> kerning;
    uint32_t margin = 0;
    uint32_t format = 0;

    // What the pair (a, b) adds to their two advances, both Latin-1.
    qreal Kerning(unsigned a, unsigned b) const
    {
        if (kerning.empty())
            kerning.assign(256 * 256, std::numeric_limits<float>::quiet_NaN());
        float& pair = kerning[a * 256 + b];
        if (std::isnan(pair)) {
            const QChar both[2] = {QChar(a), QChar(b)};
            pair = float(metrics->horizontalAdvance(QString(both, 2)) - latin[a] - latin[b]);
        }
        return pair;
    }
    qreal Sum(const QString& text) const
    {
        qreal sum = 0;
        unsigned previous = 256;
        for (const QChar c : text) {
            const unsigned code = c.unicode();
            if (code < 256) {
                sum += latin[code];
                if (previous < 256)
                    sum += Kerning(previous, code);
            } else {
                sum += metrics->horizontalAdvance(c);
            }
            previous = code;
        }
        return sum;
    }
    qreal Sum(QLatin1StringView text) const
    {
        qreal sum = 0;
        unsigned previous = 256;
        for (const char c : text) {
            const unsigned code = static_cast<unsigned char>(c);
            sum += latin[code];
            if (previous < 256)
                sum += Kerning(previous, code);
            previous = code;
        }
        return sum;
    }
};

struct CGridCtrl::ColumnFit::Column
{
    bool fitted = false;
    int width = 0;
    // The advance sums of the widest plain cells so far, widest first: they were
    // measured whole; a plain cell not wider by its sum than the last is not.
    std::array<qreal, kMeasuredPerColumn> ranked{};
    int rankedCount = 0;
    // The rows ranked without being written (RankRow): the largest advance sums, one
    // row each, largest first.
    struct Keyed
    {
        qreal sum;
        int row;
    };
    std::array<Keyed, kMeasuredPerColumn> keyed{};
    int keyedCount = 0;
    // The advances of the column's kind, taken with the first row ranked.
    const Advances* kind = nullptr;
    // The last keys ranked (RepeatsKey), the oldest replaced first.
    std::array<uint64_t, kMeasuredPerColumn> keys{};
    int keyCount = 0;
    int keyNext = 0;
    // A place never written was seen in a fixed row, a data row.
    bool blankFixedRow = false;
    bool blankDataRow = false;
    int blankRow = -1;
};

CGridCtrl::ColumnFit::ColumnFit(CGridCtrl& grid, int firstCol, int lastCol)
    : m_grid(grid), m_first(std::max(firstCol, 0))
{
    const int last = lastCol < 0 ? grid.GetColumnCount() - 1 : std::min(lastCol, grid.GetColumnCount() - 1);
    m_columns.resize(size_t(std::max(last - m_first + 1, 0)));
    for (size_t i = 0; i < m_columns.size(); ++i)
        m_columns[i].fitted = grid.GetColumnWidth(m_first + int(i)) > 0;
}

CGridCtrl::ColumnFit::~ColumnFit() = default;

const CGridCtrl::ColumnFit::Advances& CGridCtrl::ColumnFit::AdvancesOf(bool fixedCol)
{
    std::unique_ptr<Advances>& kind = m_advances[fixedCol ? 1 : 0];
    if (!kind) {
        kind = std::make_unique<Advances>();
        const CGridDefaultCell& def = m_grid.d->Default(false, fixedCol);
        kind->margin = def.GetMargin();
        kind->format = def.GetFormat();
        if (QGuiApplication::instance()) {
            kind->metrics.emplace(def.GetFontObject());
            for (int c = 0; c < 256; ++c)
                kind->latin[size_t(c)] = kind->metrics->horizontalAdvance(QChar(c));
        }
    }
    return *kind;
}

void CGridCtrl::ColumnFit::TakeRow(int row)
{
    if (row < 0 || row >= m_grid.GetRowCount())
        return;
    const bool fixedRow = row < m_grid.d->fixedRows;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        Column& column = m_columns[i];
        if (!column.fitted)
            continue;
        const int col = m_first + int(i);
        const CGridCellBase* cell = m_grid.MadeCell(row, col);
        if (!cell) {
            // A blank cell of the row's kind: measured once per column, at the end.
            (fixedRow ? column.blankFixedRow : column.blankDataRow) = true;
            if (!fixedRow && column.blankRow < 0)
                column.blankRow = row;
            continue;
        }
        const bool fixedCol = col < m_grid.d->fixedCols;
        if (!fixedRow && cell->IsDefaultFont() && cell->GetImage() < 0) {
            const Advances& kind = AdvancesOf(fixedCol);
            const uint32_t format = cell->GetFormat();
            if (kind.metrics && cell->GetMargin() == kind.margin && !(format & DT_WORDBREAK)) {
                const qreal sum = kind.Sum(cell->GetText());
                auto& ranked = column.ranked;
                if (column.rankedCount == kMeasuredPerColumn && sum <= ranked.back())
                    continue;
                auto at = std::upper_bound(ranked.begin(), ranked.begin() + column.rankedCount, sum,
                                           std::greater<qreal>());
                std::move_backward(at, ranked.end() - 1, ranked.end());
                *at = sum;
                column.rankedCount = std::min(column.rankedCount + 1, kMeasuredPerColumn);
            }
        }
        column.width = std::max(column.width, m_grid.NeededColumnWidth(row, col, *cell));
    }
}

inline CGridCtrl::ColumnFit::Column* CGridCtrl::ColumnFit::Fitted(int col)
{
    const auto i = static_cast<size_t>(col - m_first);
    if (i >= m_columns.size() || !m_columns[i].fitted)
        return nullptr;
    Column& column = m_columns[i];
    if (!column.kind) [[unlikely]]
        column.kind = &AdvancesOf(col < m_grid.d->fixedCols);
    return &column;
}

void CGridCtrl::ColumnFit::Keep(Column& column, int row, qreal sum)
{
    auto& keyed = column.keyed;
    const int count = column.keyedCount;
    const auto end = keyed.begin() + count;
    const auto at =
        std::lower_bound(keyed.begin(), end, sum, [](const Column::Keyed& kept, qreal s) { return kept.sum > s; });
    // A sum kept already keeps its first row: rows of equal sums are as wide.
    if (at != end && at->sum == sum)
        return;
    const auto last = keyed.begin() + std::min(count, kMeasuredPerColumn - 1);
    std::move_backward(at, last, last + 1);
    *at = {sum, row};
    column.keyedCount = std::min(count + 1, kMeasuredPerColumn);
}

template <class SumOf>
void CGridCtrl::ColumnFit::Rank(Column* column, int row, SumOf sumOf)
{
    if (!column)
        return;
    const qreal sum = sumOf(*column->kind);
    const int count = column->keyedCount;
    if (count == kMeasuredPerColumn) {
        // Most rows are not among the widest: one comparison turns them away.
        if (sum <= column->keyed.back().sum)
            return;
    } else {
        // A column of few texts sees its kept sums again and again.
        for (int i = 0; i < count; ++i)
            if (column->keyed[size_t(i)].sum == sum)
                return;
    }
    Keep(*column, row, sum);
}

void CGridCtrl::ColumnFit::RankRow(int row, int col, QLatin1StringView text)
{
    Rank(Fitted(col), row, [&](const Advances& kind) { return kind.Sum(text); });
}

void CGridCtrl::ColumnFit::RankRow(int row, int col, const QString& text)
{
    Rank(Fitted(col), row, [&](const Advances& kind) { return kind.Sum(text); });
}

bool CGridCtrl::ColumnFit::RepeatsKey(int col, uint64_t key)
{
    Column* column = Fitted(col);
    if (!column)
        return true;
    for (int i = 0; i < column->keyCount; ++i)
        if (column->keys[size_t(i)] == key)
            return true;
    column->keys[size_t(column->keyNext)] = key;
    column->keyNext = (column->keyNext + 1) % kMeasuredPerColumn;
    column->keyCount = std::min(column->keyCount + 1, kMeasuredPerColumn);
    return false;
}

std::vector<int> CGridCtrl::ColumnFit::KeyedRows() const
{
    std::vector<int> rows;
    for (const Column& column : m_columns)
        for (int i = 0; i < column.keyedCount; ++i)
            rows.push_back(column.keyed[size_t(i)].row);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

int CGridCtrl::ColumnFit::Width(int col) const
{
    const int i = col - m_first;
    if (i < 0 || i >= int(m_columns.size()) || !m_columns[size_t(i)].fitted)
        return -1;
    const Column& column = m_columns[size_t(i)];
    int width = column.width;
    // A place never written is measured as the blank cell the grid would make there.
    const auto blank = [&](int row) {
        const std::unique_ptr<CGridCellBase> cell = m_grid.CreateCell(row, col);
        if (cell)
            width = std::max(width, m_grid.NeededColumnWidth(row, col, *cell));
    };
    if (column.blankFixedRow)
        blank(0);
    if (column.blankDataRow)
        blank(column.blankRow);
    return width;
}

void CGridCtrl::ColumnFit::Apply(bool resetScroll)
{
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const int col = m_first + int(i);
        const int width = Width(col);
        if (width >= 0)
            m_grid.d->cols.SetSize(col, width);
    }
    if (resetScroll)
        m_grid.ResetScrollBars();
}

bool CGridCtrl::AutoSizeColumn(int col, int style, bool resetScroll)
{
    if (GetColumnWidth(col) <= 0)
        return false;
    if (style == GVS_DEFAULT)
        style = d->autoSizeStyle;
    const int first = (style & GVS_HEADER) ? 0 : d->fixedRows;
    const int last = (style & GVS_DATA) ? GetRowCount() - 1 : d->fixedRows - 1;

    ColumnFit fit(*this, col, col);
    for (int row = first; row <= last; ++row)
        fit.TakeRow(row);
    fit.Apply(resetScroll);
    return true;
}

void CGridCtrl::AutoSizeColumns(int style)
{
    if (style == GVS_DEFAULT)
        style = d->autoSizeStyle;
    const int first = (style & GVS_HEADER) ? 0 : d->fixedRows;
    const int last = (style & GVS_DATA) ? GetRowCount() - 1 : d->fixedRows - 1;
    // Row by row: each row's places are read once for all columns.
    ColumnFit fit(*this);
    for (int row = first; row <= last; ++row)
        fit.TakeRow(row);
    fit.Apply(true);
}

bool CGridCtrl::AutoSizeRow(int row, bool resetScroll)
{
    if (GetRowHeight(row) <= 0)
        return false;
    int height = 0;
    for (int col = 0; col < GetColumnCount(); ++col) {
        if (const CGridCellBase* cell = GetCell(row, col))
            height = std::max(height, cell->GetCellExtent().height());
    }
    d->rows.SetSize(row, height);
    if (resetScroll)
        ResetScrollBars();
    return true;
}

void CGridCtrl::AutoSizeRows()
{
    for (int row = 0; row < GetRowCount(); ++row) {
        if (GetRowHeight(row) > 0)
            AutoSizeRow(row, false);
    }
    ResetScrollBars();
}

void CGridCtrl::AutoSize(int style)
{
    if (style == GVS_DEFAULT)
        style = d->autoSizeStyle;
    const int first = (style & GVS_HEADER) ? 0 : d->fixedRows;
    const int last = (style & GVS_DATA) ? GetRowCount() - 1 : d->fixedRows - 1;

    // Measured rows start again from 1 pixel, so rows taller than their contents shrink.
    for (int row = first; row <= last; ++row) {
        if (d->rows.Size(row) > 0)
            d->rows.SetSize(row, 1);
    }
    for (int col = 0; col < GetColumnCount(); ++col) {
        if (d->cols.Size(col) <= 0)
            continue;
        d->cols.SetSize(col, 0);
        for (int row = first; row <= last; ++row) {
            if (d->rows.Size(row) <= 0)
                continue;
            const CGridCellBase* cell = GetCell(row, col);
            if (!cell)
                continue;
            const QSize extent = cell->GetCellExtent();
            d->cols.SetSize(col, std::max(d->cols.Size(col), extent.width()));
            d->rows.SetSize(row, std::max(d->rows.Size(row), extent.height()));
        }
    }
    ResetScrollBars();
    Refresh();
}

void CGridCtrl::ExpandColumnsToFit(bool includeFixed)
{
    const int cols = GetColumnCount();
    if (cols == 0)
        return;
    const int first = includeFixed ? 0 : d->fixedCols;
    const int count = cols - first;
    if (count <= 0)
        return;

    const int64_t difference = int64_t(viewport()->width()) - d->cols.Total();
    const int64_t share = difference / count;
    const int64_t remainder = std::llabs(difference) % count;
    for (int col = first; col < cols; ++col) {
        int64_t width = d->cols.Size(col) + share;
        if (col - first < remainder)
            width += difference > 0 ? 1 : -1;
        // A column cannot be narrower than nothing: it is hidden instead.
        d->cols.SetSize(col, ClampToInt(std::max<int64_t>(width, 0)));
    }
    Refresh();
    ResetScrollBars();
}

void CGridCtrl::SizeColumns(ColumnSizing sizing, bool includeFixed)
{
    if (sizing == ColumnSizing::Fit) {
        ExpandColumnsToFit(includeFixed);
        return;
    }
    AutoSizeColumns();
    Refresh();
}

int CGridCtrl::NeededColumnWidth(int row, int col, const CGridCellBase& cell) const
{
    int width = cell.GetCellExtent().width();
    // The sort mark narrows the header's text by about a line's height.
    if (row == 0 && col == d->sortColumn && QGuiApplication::instance())
        width += std::max(QFontMetrics(cell.GetFontObject()).height() - 4, 0);
    return width;
}

bool CGridCtrl::WidenColumnsToRows(int firstRow, int lastRow)
{
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, GetRowCount() - 1);
    bool widened = false;
    for (int col = 0; col < GetColumnCount(); ++col) {
        const int width = d->cols.Size(col);
        if (width <= 0)
            continue;
        int needed = width;
        for (int row = firstRow; row <= lastRow; ++row) {
            if (d->rows.Size(row) <= 0)
                continue;
            // A cell never made is blank: nothing to fit, and nothing to make.
            if (const CGridCellBase* cell = MadeCell(row, col))
                needed = std::max(needed, NeededColumnWidth(row, col, *cell));
        }
        if (needed > width) {
            d->cols.SetSize(col, needed);
            widened = true;
        }
    }
    if (widened) {
        ResetScrollBars();
        Refresh();
    }
    return widened;
}

QSize CGridCtrl::GetTextExtent(int row, int col, const QString& text) const
{
    const CGridCellBase* cell = GetCell(row, col);
    return cell ? cell->GetTextExtent(text) : QSize(0, 0);
}

bool CGridCtrl::IsCellVisible(int row, int col) const
{
    if (!IsValid(row, col))
        return false;
    const CCellID topLeft = GetTopleftNonFixedCell();
    if ((col >= d->fixedCols && col < topLeft.col) || (row >= d->fixedRows && row < topLeft.row))
        return false;

    // Whether the entry starts inside the client: a fixed one by its own offset, a
    // scrolling one counted from the first shown. The search stops at the client's
    // edge, so a far entry costs no more than the shown ones.
    const auto startsInside = [](const GridAxis& axis, int fixed, int first, int index, int clientSize) {
        if (index < fixed)
            return axis.Offset(index) < clientSize;
        const int64_t edge = axis.Offset(first) + clientSize - axis.Offset(fixed);
        return axis.FirstReaching(first, index + 1, edge) > index;
    };
    const QSize client = viewport()->size();
    return startsInside(d->cols, d->fixedCols, topLeft.col, col, client.width()) &&
           startsInside(d->rows, d->fixedRows, topLeft.row, row, client.height());
}

bool CGridCtrl::InvalidateCellRect(int row, int col)
{
    if (!updatesEnabled() || !IsCellVisible(row, col))
        return false;
    QRect rect;
    if (!GetCellRect(row, col, rect))
        return false;
    d->pacer->Add(rect.adjusted(0, 0, 1, 1));
    return true;
}

void CGridCtrl::SetGridLines(int mode)
{
    d->gridLines = mode;
    Refresh();
}

int CGridCtrl::GetGridLines() const
{
    return d->gridLines;
}

void CGridCtrl::SetListMode(bool listMode)
{
    ResetSelectedRange();
    SetSortColumn(-1);
    d->listMode = listMode;
    d->fixedRowSelection = false;
    Refresh();
}

bool CGridCtrl::GetListMode() const
{
    return d->listMode;
}
