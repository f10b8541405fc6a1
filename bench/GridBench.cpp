// The grid beside a QTableView over a QStandardItemModel, on the work of a busy list
// screen: filling 100,000 rows of 12 columns, sorting them by a number and by a text
// column, updating 1,000 random cells of a shown table, and the heap each row costs.

#include "ui/grid/CGridCtrl.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <array>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kRows = 100000;
constexpr int kCols = 12;
constexpr int kPriceCol = 1;  // numbers with decimals
constexpr int kSymbolCol = 2; // text
constexpr int kUpdates = 1000;

// Column kinds repeat every three columns: a price, a symbol, a quantity.
bool IsNumeric(int col)
{
    return col % 3 != 2;
}

double Number(int row, int col)
{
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

std::unique_ptr<CGridCtrl> FilledGrid()
{
    auto grid = std::make_unique<CGridCtrl>();
    grid->Create(QRect(0, 0, 800, 600), nullptr, 1);
    grid->SetColumnCount(kCols);
    grid->SetRowCount(kRows + 1);
    grid->SetFixedRowCount(1);
    for (int col = 0; col < kCols; ++col)
        grid->SetItemText(0, col, QStringLiteral("Column %1").arg(col));
    for (int row = 1; row <= kRows; ++row) {
        for (int col = 0; col < kCols; ++col)
            grid->SetItemText(row, col, Text(row, col));
    }
    return grid;
}

// A model and the view that shows it; the view is attached before the rows arrive.
struct ModelView
{
    QStandardItemModel model;
    QTableView view;
};

std::unique_ptr<ModelView> FilledModel()
{
    auto pair = std::make_unique<ModelView>();
    pair->model.setColumnCount(kCols);
    for (int col = 0; col < kCols; ++col)
        pair->model.setHorizontalHeaderItem(col, new QStandardItem(QStringLiteral("Column %1").arg(col)));
    pair->view.setModel(&pair->model);
    pair->view.resize(800, 600);
    for (int row = 1; row <= kRows; ++row) {
        QList<QStandardItem*> items;
        items.reserve(kCols);
        for (int col = 0; col < kCols; ++col) {
            auto* item = new QStandardItem;
            // Numbers as numbers, so that the model sorts them as numbers.
            item->setData(IsNumeric(col) ? QVariant(Number(row, col)) : QVariant(Text(row, col)), Qt::DisplayRole);
            items.append(item);
        }
        pair->model.appendRow(items);
    }
    return pair;
}

size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

void BM_GridFill(benchmark::State& state)
{
    for (auto _ : state) {
        auto grid = FilledGrid();
        benchmark::DoNotOptimize(grid.get());
    }
    state.SetItemsProcessed(state.iterations() * kRows * kCols);
}

void BM_ModelViewFill(benchmark::State& state)
{
    for (auto _ : state) {
        auto pair = FilledModel();
        benchmark::DoNotOptimize(pair.get());
    }
    state.SetItemsProcessed(state.iterations() * kRows * kCols);
}

// Each pass sorts by the price column, then by the symbol column, so every sort starts
// from the order the other left.
void BM_GridSort(benchmark::State& state)
{
    auto grid = FilledGrid();
    for (auto _ : state) {
        grid->SortNumericItems(kPriceCol, true);
        grid->SortTextItems(kSymbolCol, true);
    }
}

void BM_ModelViewSort(benchmark::State& state)
{
    auto pair = FilledModel();
    for (auto _ : state) {
        pair->model.sort(kPriceCol, Qt::AscendingOrder);
        pair->model.sort(kSymbolCol, Qt::AscendingOrder);
    }
}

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

std::array<std::vector<Update>, 2> RandomUpdates()
{
    std::mt19937 random(7);
    std::array<std::vector<Update>, 2> updates;
    for (int i = 0; i < kUpdates; ++i) {
        const int row = 1 + int(random() % kRows);
        const int col = int(random() % kCols);
        for (std::vector<Update>& set : updates) {
            const int source = 1 + int(random() % kRows);
            set.push_back({row, col, Text(source, col), IsNumeric(col) ? QVariant(Number(source, col)) : QVariant(Text(source, col))});
        }
    }
    return updates;
}

// Random cells of a shown table get new values; each pass ends when the screen is painted.
void BM_GridUpdate(benchmark::State& state)
{
    auto grid = FilledGrid();
    grid->show();
    QApplication::processEvents();
    const auto updates = RandomUpdates();
    size_t pass = 0;
    for (auto _ : state) {
        for (const Update& u : updates[pass++ % 2])
            grid->SetItemText(u.row, u.col, u.text);
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * kUpdates);
}

void BM_ModelViewUpdate(benchmark::State& state)
{
    auto pair = FilledModel();
    pair->view.show();
    QApplication::processEvents();
    const auto updates = RandomUpdates();
    size_t pass = 0;
    for (auto _ : state) {
        for (const Update& u : updates[pass++ % 2])
            pair->model.setData(pair->model.index(u.row - 1, u.col), u.value);
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * kUpdates);
}

void BM_GridMemory(benchmark::State& state)
{
    for (auto _ : state) {
        const size_t before = HeapInUse();
        auto grid = FilledGrid();
        state.counters["bytes_per_row"] = double(HeapInUse() - before) / kRows;
    }
}

void BM_ModelViewMemory(benchmark::State& state)
{
    for (auto _ : state) {
        const size_t before = HeapInUse();
        auto pair = FilledModel();
        state.counters["bytes_per_row"] = double(HeapInUse() - before) / kRows;
    }
}

} // namespace

BENCHMARK(BM_GridFill)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ModelViewFill)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GridSort)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ModelViewSort)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GridUpdate)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_ModelViewUpdate)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_GridMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ModelViewMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
