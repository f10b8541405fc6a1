// Painting and scrolling the grid beside a QTableView over a QStandardItemModel: one
// 1200 x 800 screen of a 12-column table, and 20 page-downs each followed by a paint,
// at several row counts. Both paint into the offscreen platform's backing store.

#include "ui/grid/CGridCtrl.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Times two widgets that show the same generated text: each benchmark builds and shows its filled
// widget before the timed loop, so setup stays out of the result. The paint pair repaints an
// unmoved viewport, while the paging pair goes back to the top and then alternates a page-down
// with a repaint. Throughput is reported in cells, estimated from the viewport's size. The
// application object made in main must exist before a benchmark runs, because each one creates
// widgets.
constexpr int kCols = 12;
constexpr QSize kScreen(1200, 800);
constexpr int kPageDowns = 20;

QString Text(int row, int col)
{
    // The hash depends only on row and column, so both widgets get identical text on every run.
    // Unsigned arithmetic wraps without undefined behaviour. Row 1, column 0 gives 2654435761,
    // whose last five digits, 35761, become "357.61".
    const uint32_t h = uint32_t(row) * 2654435761u ^ uint32_t(col) * 40503u;
    if (col % 3 == 2) {
        // Four base-26 digits of the hash, lowest first, and the terminator that fromLatin1 needs.
        const char symbol[5] = {char('A' + h % 26), char('A' + h / 26 % 26), char('A' + h / 676 % 26), char('A' + h / 17576 % 26), 0};
        return QString::fromLatin1(symbol);
    }
    return QString::number((h % 100000) / 100.0, 'f', 2);
}

// Rows of 20 pixels and columns of 100 in both, so both show the same cells.
std::unique_ptr<CGridCtrl> ShownGrid(int rows)
{
    auto grid = std::make_unique<CGridCtrl>();
    grid->Create(QRect(QPoint(0, 0), kScreen), nullptr, 1);
    grid->SetColumnCount(kCols);
    // The header is an ordinary row here, so data fills rows 1 to rows.
    grid->SetRowCount(rows + 1);
    grid->SetFixedRowCount(1);
    for (int col = 0; col < kCols; ++col) {
        grid->SetColumnWidth(col, 100);
        grid->SetItemText(0, col, QStringLiteral("Column %1").arg(col));
    }
    for (int row = 0; row <= rows; ++row)
        grid->SetRowHeight(row, 20);
    for (int row = 1; row <= rows; ++row) {
        for (int col = 0; col < kCols; ++col)
            grid->SetItemText(row, col, Text(row, col));
    }
    grid->show();
    QApplication::processEvents();
    return grid;
}

// The view only refers to the model. Members are destroyed in reverse order, so the view goes
// before the model it reads.
struct ModelView
{
    QStandardItemModel model;
    QTableView view;
};

std::unique_ptr<ModelView> ShownTable(int rows)
{
    auto pair = std::make_unique<ModelView>();
    pair->model.setColumnCount(kCols);
    pair->model.setRowCount(rows);
    for (int col = 0; col < kCols; ++col)
        pair->model.setHorizontalHeaderItem(col, new QStandardItem(QStringLiteral("Column %1").arg(col)));
    for (int row = 0; row < rows; ++row) {
        // The model's row 0 is the grid's row 1, hence row + 1 in the text. The model takes
        // ownership of each item.
        for (int col = 0; col < kCols; ++col)
            pair->model.setItem(row, col, new QStandardItem(Text(row + 1, col)));
    }
    pair->view.setModel(&pair->model);
    pair->view.verticalHeader()->setDefaultSectionSize(20);
    pair->view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    pair->view.verticalHeader()->hide();
    pair->view.horizontalHeader()->setDefaultSectionSize(100);
    pair->view.resize(kScreen);
    pair->view.show();
    // Handles the events pending from show before timing starts.
    QApplication::processEvents();
    return pair;
}

int VisibleCells(const QWidget* viewport)
{
    // The added 1 allows for a partly visible row or column, and the cap keeps to the columns that
    // exist: a 1180 x 780 viewport gives 40 * 12 = 480.
    return (viewport->height() / 20 + 1) * std::min(kCols, viewport->width() / 100 + 1);
}

void BM_GridPaintScreen(benchmark::State& state)
{
    auto grid = ShownGrid(int(state.range(0)));
    // repaint paints before it returns, whereas update would merge requests into a later event.
    for (auto _ : state)
        grid->viewport()->repaint();
    state.counters["cells"] = VisibleCells(grid->viewport());
    state.SetItemsProcessed(state.iterations() * VisibleCells(grid->viewport()));
}

void BM_TableViewPaintScreen(benchmark::State& state)
{
    auto pair = ShownTable(int(state.range(0)));
    for (auto _ : state)
        pair->view.viewport()->repaint();
    state.counters["cells"] = VisibleCells(pair->view.viewport());
    state.SetItemsProcessed(state.iterations() * VisibleCells(pair->view.viewport()));
}

void BM_GridPageDowns(benchmark::State& state)
{
    auto grid = ShownGrid(int(state.range(0)));
    for (auto _ : state) {
        // Each iteration must start from the top, or later ones would page at the end of the
        // table. This jump is timed but not counted as a screen.
        grid->OnVScroll(SB_TOP, 0);
        for (int i = 0; i < kPageDowns; ++i) {
            grid->OnVScroll(SB_PAGEDOWN, 0);
            grid->viewport()->repaint();
        }
    }
    state.SetItemsProcessed(state.iterations() * kPageDowns * VisibleCells(grid->viewport()));
}

void BM_TableViewPageDowns(benchmark::State& state)
{
    auto pair = ShownTable(int(state.range(0)));
    QScrollBar* bar = pair->view.verticalScrollBar();
    for (auto _ : state) {
        bar->triggerAction(QAbstractSlider::SliderToMinimum);
        for (int i = 0; i < kPageDowns; ++i) {
            bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
            pair->view.viewport()->repaint();
        }
    }
    state.SetItemsProcessed(state.iterations() * kPageDowns * VisibleCells(pair->view.viewport()));
}

} // namespace

// Both row counts fill the screen, so a difference between them comes from table size, not from
// cells painted.
BENCHMARK(BM_GridPaintScreen)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableViewPaintScreen)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GridPageDowns)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableViewPageDowns)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Must precede QApplication, which picks its platform plugin when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
