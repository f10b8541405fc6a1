// The grid beside a QTableView over a QStandardItemModel, on the work of a busy list
// screen of 100,000 rows and 12 columns: filling it, the memory it holds, sorting it by
// a number and by a text (from insertion order and from another column's order),
// painting a 1200x800 screen and paging down (also at 1,000 rows, to show that neither
// grows with the row count), selecting every cell and paging the focus beside one
// screen's paint, and 1,000 cell updates, with and without a sorted view kept sorted.
//
// Both sides are laid out alike: one header row, no row-number column, and the view's
// rows and columns get the grid's default height and width, so that a screen shows
// the same cells on both. The paint cases still report the rows and columns a screen
// shows, and the time per painted cell as well as per screen.
//
// The shared fixtures come first; each group of cases after them builds what it needs
// from these; RegisterFigures() at the end pairs each of our cases with its baseline.

#include "bench/Comparison.h"
#include "ui/grid/CCellRange.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/CGridCtrlEx.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace {

// --- Table contents ---------------------------------------------------------------

constexpr int kRows = 100000;
constexpr int kCols = 12;
constexpr int kIdCol = 0;          // rising order ids: sorting by it restores insertion order
constexpr int kPriceCol = 1;       // numbers with decimals
constexpr int kSymbolCol = 2;      // text
constexpr int kQuantityCol = 3;    // whole numbers
constexpr int kUpdates = 1000;
constexpr int kPageDowns = 20;
constexpr QSize kScreen(1200, 800);

// After the id column, kinds repeat every three columns: a price, a symbol, a quantity.
bool IsNumeric(int col)
{
    return col % 3 != 2;
}

double Number(int row, int col)
{
    if (col == kIdCol)
        return row;
    const uint32_t h = uint32_t(row) * 2654435761u ^ uint32_t(col) * 40503u;
    return col % 3 == 1 ? (h % 100000) / 100.0 : double(h % 10000);
}

QString Text(int row, int col)
{
    if (IsNumeric(col))
        return QString::number(Number(row, col), 'f', col % 3 == 1 ? 2 : 0);
    const uint32_t h = uint32_t(row) * 2246822519u ^ uint32_t(col);
    const char symbol[5] = {char('A' + h % 26), char('A' + h / 26 % 26), char('A' + h / 676 % 26), char('A' + h / 17576 % 26), 0};
    return QString::fromLatin1(symbol);
}

// What the model holds: numbers as numbers, so that it sorts them as numbers.
QVariant Value(int row, int col)
{
    return IsNumeric(col) ? QVariant(Number(row, col)) : QVariant(Text(row, col));
}

// --- The two sides ----------------------------------------------------------------

// Data rows are 1 .. rows below the one header row.
template <class Grid = CGridCtrl>
std::unique_ptr<Grid> FilledGrid(int rows = kRows)
{
    auto grid = std::make_unique<Grid>();
    grid->Create(QRect(QPoint(0, 0), kScreen), nullptr, 1);
    grid->SetColumnCount(kCols);
    grid->SetRowCount(rows + 1);
    grid->SetFixedRowCount(1);
    for (int col = 0; col < kCols; ++col)
        grid->SetItemText(0, col, QStringLiteral("Column %1").arg(col));
    for (int row = 1; row <= rows; ++row) {
        for (int col = 0; col < kCols; ++col)
            grid->SetItemText(row, col, Text(row, col));
    }
    return grid;
}

// The grid's default row height and column width.
QSize GridCellSize()
{
    static const QSize size = [] {
        CGridCtrl probe;
        probe.Create(QRect(QPoint(0, 0), kScreen), nullptr, 1);
        probe.SetRowCount(1);
        probe.SetColumnCount(1);
        return QSize(probe.GetColumnWidth(0), probe.GetRowHeight(0));
    }();
    return size;
}

// A model and the view that shows it; the view is attached before the rows arrive. A
// view that shows the model sorted goes through `proxy`.
struct ModelView
{
    QStandardItemModel model;
    std::unique_ptr<QSortFilterProxyModel> proxy;
    QTableView view;
};

// Model rows are 0 .. rows - 1 and hold data rows 1 .. rows.
std::unique_ptr<ModelView> FilledModel(int rows = kRows)
{
    auto pair = std::make_unique<ModelView>();
    pair->model.setColumnCount(kCols);
    for (int col = 0; col < kCols; ++col)
        pair->model.setHorizontalHeaderItem(col, new QStandardItem(QStringLiteral("Column %1").arg(col)));
    pair->view.verticalHeader()->hide();
    pair->view.verticalHeader()->setMinimumSectionSize(1);
    pair->view.verticalHeader()->setDefaultSectionSize(GridCellSize().height());
    pair->view.horizontalHeader()->setDefaultSectionSize(GridCellSize().width());
    pair->view.setModel(&pair->model);
    pair->view.resize(kScreen);
    for (int row = 1; row <= rows; ++row) {
        QList<QStandardItem*> items;
        items.reserve(kCols);
        for (int col = 0; col < kCols; ++col) {
            auto* item = new QStandardItem;
            item->setData(Value(row, col), Qt::DisplayRole);
            items.append(item);
        }
        pair->model.appendRow(items);
    }
    return pair;
}

// Qt 6.4 destroys a QStandardItemModel that was sorted in place in quadratic time
// (minutes at 100,000 rows): every case that sorts the model puts it back in insertion
// order before it goes.
void RestoreInsertionOrder(ModelView& pair)
{
    pair.model.sort(kIdCol, Qt::AscendingOrder);
}

// --- Screens ------------------------------------------------------------------------

void ShowScreen(QWidget& widget)
{
    widget.resize(kScreen);
    widget.show();
    QApplication::processEvents();
}

// Paints the whole widget, children and all, before returning. A scroll area's own
// repaint leaves its viewport, where the cells are, to a later paint: it is painted too.
void PaintNow(QAbstractScrollArea& area)
{
    area.repaint();
    area.viewport()->repaint();
}

void ScrollToTop(QAbstractScrollArea& area)
{
    area.verticalScrollBar()->setValue(0);
    PaintNow(area);
}

void PageDown(QAbstractScrollArea& area)
{
    area.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    PaintNow(area);
}

struct ScreenSize
{
    int rows; // data rows shown, the last perhaps in part
    int cols;
};

ScreenSize ShownBy(const CGridCtrl& grid)
{
    const CCellRange range = grid.GetVisibleNonFixedCellRange();
    return {range.GetMaxRow() - range.GetMinRow() + 1, range.GetMaxCol() - range.GetMinCol() + 1};
}

ScreenSize ShownBy(const QTableView& view)
{
    const QSize client = view.viewport()->size();
    const int lastRow = view.rowAt(client.height() - 1);
    const int lastCol = view.columnAt(client.width() - 1);
    const int rows = (lastRow < 0 ? view.model()->rowCount() - 1 : lastRow) - view.rowAt(0) + 1;
    const int cols = (lastCol < 0 ? view.model()->columnCount() - 1 : lastCol) - view.columnAt(0) + 1;
    return {rows, cols};
}

// The screen's rows and columns as counters, and its cells times `screens` as the units.
void ReportScreen(benchmark::State& state, ScreenSize shown, int screens)
{
    state.counters["rows_per_screen"] = shown.rows;
    state.counters["cols_per_screen"] = shown.cols;
    bench::SetUnits(state, double(shown.rows) * shown.cols * screens);
}

// --- Memory readings --------------------------------------------------------------

size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

size_t ResidentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? size_t(fields[1].toULongLong()) * size_t(sysconf(_SC_PAGESIZE)) : 0;
}

// Heap and resident memory that building `fill()` adds, per cell; freed memory is handed
// back to the system first, so that the resident growth is the table's own.
template <class Fill>
void MeasureMemory(benchmark::State& state, Fill fill)
{
    for (auto _ : state) {
        malloc_trim(0);
        const size_t heap = HeapInUse();
        const size_t resident = ResidentBytes();
        auto table = fill();
        const double cells = double(kRows) * kCols;
        state.counters["heap_bytes_per_cell"] = double(HeapInUse() - heap) / cells;
        state.counters["rss_bytes_per_cell"] = double(ResidentBytes() - resident) / cells;
    }
}

// --- Filling --------------------------------------------------------------------------

void GridFill(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(FilledGrid().get());
    bench::SetUnits(state, double(kRows) * kCols);
}

void ModelViewFill(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(FilledModel().get());
    bench::SetUnits(state, double(kRows) * kCols);
}

// --- Sorting ------------------------------------------------------------------------

struct SortCase
{
    int col;
    int fromCol; // the column whose order each sort starts from
};

void GridSortBy(CGridCtrl& grid, int col)
{
    if (IsNumeric(col))
        grid.SortNumericItems(col, true);
    else
        grid.SortTextItems(col, true);
}

void GridSort(benchmark::State& state, SortCase sort)
{
    auto grid = FilledGrid();
    for (auto _ : state) {
        state.PauseTiming();
        GridSortBy(*grid, sort.fromCol);
        state.ResumeTiming();
        GridSortBy(*grid, sort.col);
    }
}

void ModelViewSort(benchmark::State& state, SortCase sort)
{
    auto pair = FilledModel();
    for (auto _ : state) {
        state.PauseTiming();
        pair->model.sort(sort.fromCol, Qt::AscendingOrder);
        state.ResumeTiming();
        pair->model.sort(sort.col, Qt::AscendingOrder);
    }
    RestoreInsertionOrder(*pair);
}

// --- Painting and scrolling ---------------------------------------------------------

// One whole screen painted.
template <class Widget>
void PaintScreen(benchmark::State& state, Widget& widget)
{
    ShowScreen(widget);
    for (auto _ : state)
        PaintNow(widget);
    ReportScreen(state, ShownBy(widget), 1);
}

// From the top, page down a screen at a time, painting each.
template <class Widget>
void PageDowns(benchmark::State& state, Widget& widget)
{
    ShowScreen(widget);
    for (auto _ : state) {
        state.PauseTiming();
        ScrollToTop(widget);
        state.ResumeTiming();
        for (int i = 0; i < kPageDowns; ++i)
            PageDown(widget);
    }
    ReportScreen(state, ShownBy(widget), kPageDowns);
}

// --- Updating -------------------------------------------------------------------------

// The same 1,000 random cells and new values for both, made before the clock runs. Two
// sets of values for the same cells take turns, so that every update changes its cell
// (the model skips a value equal to the one it holds).
struct Update
{
    int row; // data row, 1 .. kRows
    int col;
    QString text;
    QVariant value;
};

const std::array<std::vector<Update>, 2>& RandomUpdates()
{
    static const std::array<std::vector<Update>, 2> updates = [] {
        std::mt19937 random(7);
        std::array<std::vector<Update>, 2> sets;
        for (int i = 0; i < kUpdates; ++i) {
            const int row = 1 + int(random() % kRows);
            // Every column but the ids, which never change.
            const int col = 1 + int(random() % (kCols - 1));
            for (std::vector<Update>& set : sets) {
                const int source = 1 + int(random() % kRows);
                set.push_back({row, col, Text(source, col), Value(source, col)});
            }
        }
        return sets;
    }();
    return updates;
}

// Random cells of a shown table get new values; each pass ends when the screen is
// painted. With `resort`, the grid is sorted by price and sorts itself again after each
// pass, as a sorted list screen does after a refresh.
void GridUpdate(benchmark::State& state, bool resort)
{
    auto grid = FilledGrid();
    if (resort)
        grid->SortNumericItems(kPriceCol, true);
    ShowScreen(*grid);
    size_t pass = 0;
    for (auto _ : state) {
        for (const Update& u : RandomUpdates()[pass++ % 2])
            grid->SetItemText(u.row, u.col, u.text);
        if (resort)
            grid->SortNumericItems(kPriceCol, true);
        QApplication::processEvents();
    }
    bench::SetUnits(state, kUpdates);
}

// Rows first .. last-row of a grid: each record's id and its price, in row order.
std::vector<std::pair<QString, double>> RecordsByPrice(const CGridCtrl& grid, int first)
{
    std::vector<std::pair<QString, double>> records;
    for (int row = first; row < grid.GetRowCount(); ++row)
        records.emplace_back(grid.GetItemText(row, kIdCol), grid.GetItemText(row, kPriceCol).toDouble());
    return records;
}

// A sorted list screen as the screens run it: the sortable grid sorted by price with a
// header click, a few rows selected, and after each pass of updates `Resort`, which
// keeps the selection and the focus on their records. Nothing is painted: the screen's
// own paint is the same with either side. After the timed passes one more pass checks
// that the order is the one a full stable sort of the order before it gives.
void GridExResortUpdate(benchmark::State& state)
{
    auto grid = FilledGrid<CGridCtrlEx>();
    grid->SetColumnSortType(kPriceCol, GRID_SORT_DECIMAL);
    grid->SetSortAscending(true);
    grid->SortByColumn(kPriceCol);
    grid->SetFocusCell(10, kPriceCol);
    grid->SetSelectedRange(10, 0, 14, kCols - 1);
    const auto selectedIds = [&grid] {
        std::vector<int> rows;
        grid->GetSelectedRows(rows);
        QStringList ids;
        for (int row : rows)
            ids << grid->GetItemText(row, kIdCol);
        ids.sort();
        return ids;
    };
    const QStringList before = selectedIds();
    size_t pass = 0;
    for (auto _ : state) {
        for (const Update& u : RandomUpdates()[pass++ % 2])
            grid->SetItemText(u.row, u.col, u.text);
        grid->Resort();
    }
    if (selectedIds() != before || before.size() != 5)
        state.SkipWithError("the selection did not stay on its five records");

    for (const Update& u : RandomUpdates()[pass++ % 2])
        grid->SetItemText(u.row, u.col, u.text);
    auto expected = RecordsByPrice(*grid, 1);
    std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    grid->Resort();
    if (RecordsByPrice(*grid, 1) != expected)
        state.SkipWithError("Resort did not give the order of a full stable sort");
    bench::SetUnits(state, kUpdates);
}

// The same with the model; sorted, the view shows it through a proxy that sorts by
// price and keeps itself sorted as values change. Each pass ends with the screen
// painted (`paint`) or with nothing painted, as the grid's Resort case.
void ModelViewUpdate(benchmark::State& state, bool sorted, bool paint = true)
{
    auto pair = FilledModel();
    if (sorted) {
        pair->proxy = std::make_unique<QSortFilterProxyModel>();
        pair->proxy->setDynamicSortFilter(true);
        pair->proxy->setSourceModel(&pair->model);
        pair->proxy->sort(kPriceCol, Qt::AscendingOrder);
        pair->view.setModel(pair->proxy.get());
    }
    if (paint)
        ShowScreen(pair->view);
    size_t pass = 0;
    for (auto _ : state) {
        for (const Update& u : RandomUpdates()[pass++ % 2])
            pair->model.setData(pair->model.index(u.row - 1, u.col), u.value);
        if (paint)
            QApplication::processEvents();
    }
    if (sorted) {
        const QAbstractItemModel& view = *pair->proxy;
        for (int row = 1; row < view.rowCount(); ++row) {
            if (view.index(row, kPriceCol).data().toDouble() < view.index(row - 1, kPriceCol).data().toDouble()) {
                state.SkipWithError("the proxy did not keep its rows sorted");
                break;
            }
        }
    }
    bench::SetUnits(state, kUpdates);
}

// --- Selecting and moving the focus -----------------------------------------------------

// Select every cell (Ctrl+A) and page the focus down, as a trader does through a big
// list: the first page-down leaves one cell selected, the others move the focus on.
void GridSelectAllAndPage(benchmark::State& state)
{
    auto grid = FilledGrid();
    ShowScreen(*grid);
    for (auto _ : state) {
        state.PauseTiming();
        grid->ResetSelectedRange();
        grid->OnVScroll(SB_TOP, 0);
        grid->SetFocusCell(1, 0);
        state.ResumeTiming();
        grid->OnKeyDown(Qt::Key_A, Qt::ControlModifier);
        if (grid->GetSelectedCellRange() != CCellRange(1, 0, kRows, kCols - 1)) {
            state.SkipWithError("Ctrl+A did not select every cell");
            return;
        }
        for (int i = 0; i < kPageDowns; ++i)
            grid->OnKeyDown(Qt::Key_PageDown, Qt::NoModifier);
    }
    if (grid->GetFocusCell().row <= 1)
        state.SkipWithError("the focus did not move");
}

void ModelViewSelectAllAndPage(benchmark::State& state)
{
    auto pair = FilledModel();
    ShowScreen(pair->view);
    for (auto _ : state) {
        state.PauseTiming();
        pair->view.clearSelection();
        pair->view.setCurrentIndex(pair->model.index(0, 0));
        pair->view.verticalScrollBar()->setValue(0);
        state.ResumeTiming();
        pair->view.selectAll();
        for (int i = 0; i < kPageDowns; ++i) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
            QApplication::sendEvent(&pair->view, &key);
        }
    }
}

// --- Registration -------------------------------------------------------------------

void RegisterFigures()
{
    using benchmark::kMicrosecond;
    using benchmark::kMillisecond;
    const auto times = [](int count, benchmark::TimeUnit unit) {
        return [count, unit](benchmark::internal::Benchmark* b) { b->Iterations(count)->Unit(unit); };
    };
    const std::string grid = "CGridCtrl";
    const std::string modelView = "QTableView over QStandardItemModel";

    bench::Compare({"memory/100000x12", "", "", {"heap_bytes_per_cell", "rss_bytes_per_cell"}},
                   {grid, [](benchmark::State& s) { MeasureMemory(s, [] { return FilledGrid(); }); }},
                   {{modelView, [](benchmark::State& s) { MeasureMemory(s, [] { return FilledModel(); }); }}}, times(1, kMillisecond));

    bench::Compare({"fill/100000x12", "table", "cell", {}}, {grid + ", SetItemText", GridFill},
                   {{modelView + ", appendRow", ModelViewFill}}, times(3, kMillisecond));

    struct NamedSort
    {
        const char* name;
        SortCase sort;
    };
    const NamedSort sorts[] = {
        {"sort/numeric/from:insertion_order", {kPriceCol, kIdCol}},
        {"sort/numeric/from:quantity_order", {kPriceCol, kQuantityCol}},
        {"sort/text/from:insertion_order", {kSymbolCol, kIdCol}},
        {"sort/text/from:price_order", {kSymbolCol, kPriceCol}},
    };
    for (const NamedSort& named : sorts) {
        const SortCase sort = named.sort;
        const std::string how = IsNumeric(sort.col) ? ", SortNumericItems" : ", SortTextItems";
        bench::Compare({named.name, "sort", "", {}},
                       {grid + how, [sort](benchmark::State& s) { GridSort(s, sort); }},
                       {{modelView + ", QStandardItemModel::sort", [sort](benchmark::State& s) { ModelViewSort(s, sort); }}},
                       times(3, kMillisecond));
    }

    // Painting and paging cost what a screen shows, whatever the row count.
    for (const int rows : {kRows, 1000}) {
        const std::string suffix = rows == kRows ? "" : "/rows:" + std::to_string(rows);
        bench::Compare({"paint/screen_1200x800" + suffix, "screen", "cell", {"rows_per_screen", "cols_per_screen"}},
                       {grid,
                        [rows](benchmark::State& s) {
                            auto widget = FilledGrid(rows);
                            PaintScreen(s, *widget);
                        }},
                       {{modelView,
                         [rows](benchmark::State& s) {
                             auto pair = FilledModel(rows);
                             PaintScreen(s, pair->view);
                         }}},
                       times(200, kMicrosecond));
        bench::Compare({"paint/20_page_downs" + suffix, "20 page-downs", "cell", {"rows_per_screen", "cols_per_screen"}},
                       {grid,
                        [rows](benchmark::State& s) {
                            auto widget = FilledGrid(rows);
                            PageDowns(s, *widget);
                        }},
                       {{modelView,
                         [rows](benchmark::State& s) {
                             auto pair = FilledModel(rows);
                             PageDowns(s, pair->view);
                         }}},
                       times(20, kMillisecond));
    }

    // Selecting everything and paging the focus costs no more than painting one screen.
    bench::Compare({"select/all_then_20_page_downs", "pass", "", {}},
                   {grid + ", Ctrl+A then Page Down keys", GridSelectAllAndPage},
                   {{grid + ", one screen painted",
                     [](benchmark::State& s) {
                         auto widget = FilledGrid();
                         PaintScreen(s, *widget);
                     }},
                    {modelView + ", selectAll then Page Down keys", ModelViewSelectAllAndPage}},
                   times(20, kMillisecond));

    bench::Compare({"update/1000_cells", "pass", "update", {}},
                   {grid + ", SetItemText", [](benchmark::State& s) { GridUpdate(s, false); }},
                   {{modelView + ", setData", [](benchmark::State& s) { ModelViewUpdate(s, false); }}},
                   times(200, kMicrosecond));
    bench::Compare({"update/1000_cells/sorted_by_price", "pass", "update", {}},
                   {grid + ", SetItemText, then SortNumericItems", [](benchmark::State& s) { GridUpdate(s, true); }},
                   {{modelView + " through QSortFilterProxyModel (dynamic sort), setData",
                     [](benchmark::State& s) { ModelViewUpdate(s, true); }}},
                   times(20, kMillisecond));
    // Kept sorted, neither side painting: the grid moves only the rows whose price
    // changed; the proxy re-sorts its mapping on every setData.
    bench::Compare({"update/1000_cells/resort_by_price", "pass", "update", {}},
                   {"CGridCtrlEx, SetItemText, then Resort keeping the selection", GridExResortUpdate},
                   {{modelView + " through QSortFilterProxyModel (dynamic sort), setData, no paint",
                     [](benchmark::State& s) { ModelViewUpdate(s, true, false); }}},
                   times(20, kMillisecond));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterFigures();
    return bench::RunAll(argc, argv);
}
