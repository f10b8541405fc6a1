// The order history over an answer of 100,000 orders.
//
//   fill    - the order history, opened offscreen at 1200 x 679, awaits an answer; the
//             100,000 history order messages (1020 sub-code 5) go through the client's
//             order reader into its buffer, the end message runs the fill, and the
//             window paints once: per iteration. Beside it the records layer alone
//             reading the same 100,000 messages with no history screen open. The aim:
//             at most 10 times the records layer.
//   fit     - after a fill of N orders (10,000 and 100,000: the first N messages), the
//             Fit button until its last part: the CPU seconds and the longest turn of
//             the event loop (ms).
//             The aims: within 1 s of CPU, 100,000 within 12 times 10,000, no turn over
//             500 ms. Run it beside the same bench built from the code before.
//   repaint - after that fill, a local refilter that removes one row on screen (the
//             only CFD order, fifth from the top, under "None CFD"): the counters give
//             the painted rectangles and the painted share of the grid's area below
//             the removed row's top ("moved") and above it ("foreign": should be 0).
//
// The packets are written by the test order server's encoders, not by the client's.
#include "bench/Comparison.h"
#include "bench/PaintCounter.h"
#include "bench/ShippedSettings.h"
#include "bench/TurnWatch.h"
#include "client/backoffice/history/ViewHisOrders.h"
#include "core/Globalization.h"
#include "net/codec/PkgBlock.h"
#include "records/RecordLayer.h"
#include "records/itemAccount.h"
#include "tools/testserver/HistoryDesk.h"
#include "tools/testserver/SeedPackets.h"
#include "ui/grid/CGridCtrl.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using testpeer::Bytes;

constexpr uint32_t kOrders = 100000;
constexpr uint32_t kAccount = 1001;
constexpr uint32_t kCfdOrder = kOrders - 5; // fifth from the top: later records stand above
constexpr uint32_t kTime = 1772460000;
constexpr int kFrameWidth = 1200, kFrameHeight = 679;
constexpr uint32_t kCfd = 1u << 24;

// The answer's order records as the order server sends them (1020 sub-code 5).
std::vector<Bytes>& HistoryPackets()
{
    static std::vector<Bytes> packets = [] {
        std::vector<Bytes> out;
        out.reserve(kOrders);
        testserver::SeedHistory entry;
        for (uint32_t n = 1; n <= kOrders; ++n) {
            entry.token = std::string("H").append(std::to_string(n));
            testserver::SeedOrder& o = entry.order;
            o.id = n;
            o.traderId = 101;
            o.accountId = kAccount;
            o.route = "ARCA";
            o.symbol = "SMP" + std::to_string(n % 100);
            o.status = (n % 2 ? 1u << 6 : 0) | 1u << 1 | 1u << 4 | (n == kCfdOrder ? kCfd : 0);
            o.qty = 100 + static_cast<int32_t>(n % 900);
            o.price = 10 + (n % 1000) / 100.0;
            out.push_back(testserver::HistoryDesk::OrderRecord(entry, 1, kTime + n % 30000));
        }
        return out;
    }();
    return packets;
}

void ReadAnswer()
{
    for (const Bytes& packet : HistoryPackets())
        ReadOrder(packet.data());
}

bool Prepare(benchmark::State& state)
{
    static const bool ready = [] {
        if (!bench::OpenShippedSettings())
            return false;
        Globalization::GetInstance().Load(true, "409", "");
        InitPkgBlockPool(16);
        InstallRecordLayer();
        testserver::SeedAccount account;
        account.id = kAccount;
        account.name = "HIS01";
        account.branchId = 1;
        const Bytes packet = testserver::seedpackets::Account(account);
        ReadAccount(packet.data());
        return FindAccount(kAccount) != nullptr;
    }();
    if (!ready)
        state.SkipWithError("the shipped settings file did not open or the account was not stored");
    return ready;
}

using bench::Seconds;

std::unique_ptr<ViewHisOrders> Open()
{
    auto view = std::make_unique<ViewHisOrders>();
    view->resize(kFrameWidth, kFrameHeight);
    view->OnInitialUpdate();
    view->AccountEdit()->setText(QStringLiteral("HIS01"));
    view->show();
    QApplication::processEvents();
    return view;
}

bool ShowsEveryOrder(const ViewHisOrders& view)
{
    const CGridCtrl* grid = view.Grid();
    return grid && grid->GetRowCount() == static_cast<int>(kOrders) + 1 &&
           grid->GetItemText(1, ViewHisOrders::kId) == QString::number(kOrders);
}

void FillOurs(benchmark::State& state)
{
    if (!Prepare(state))
        return;
    std::unique_ptr<ViewHisOrders> view = Open();
    double read = 0, fill = 0, paint = 0;
    int64_t rounds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        view->StartAnswer();
        QApplication::processEvents();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        ReadAnswer();
        const auto t1 = std::chrono::steady_clock::now();
        view->End(kOrders);
        const auto t2 = std::chrono::steady_clock::now();
        QApplication::processEvents();
        const auto t3 = std::chrono::steady_clock::now();
        state.PauseTiming();
        if (!ShowsEveryOrder(*view)) {
            state.ResumeTiming();
            state.SkipWithError("the order history does not show every buffered order");
            return;
        }
        read += Seconds(t1 - t0);
        fill += Seconds(t2 - t1);
        paint += Seconds(t3 - t2);
        ++rounds;
        state.ResumeTiming();
    }
    if (rounds) {
        state.counters["read_ms"] = read * 1e3 / rounds;
        state.counters["fill_ms"] = fill * 1e3 / rounds;
        state.counters["paint_ms"] = paint * 1e3 / rounds;
    }
    bench::SetUnits(state, kOrders);
}

void RecordsBaseline(benchmark::State& state)
{
    if (!Prepare(state))
        return;
    for (auto _ : state)
        ReadAnswer();
    bench::SetUnits(state, kOrders);
}

void FitOurs(benchmark::State& state)
{
    if (!Prepare(state))
        return;
    const auto orders = static_cast<size_t>(state.range(0));
    std::unique_ptr<ViewHisOrders> view = Open();
    QPushButton* fit = view->Button(HistoryReportView::kFitId);
    bench::TurnWatch watch;
    bench::TurnFigures figures;
    for (auto _ : state) {
        state.PauseTiming();
        view->StartAnswer();
        for (size_t n = 0; n < orders; ++n)
            ReadOrder(HistoryPackets()[n].data());
        view->End(static_cast<uint32_t>(orders));
        QApplication::processEvents();
        if (!fit || view->Grid()->GetRowCount() != static_cast<int>(orders) + 1) {
            state.ResumeTiming();
            state.SkipWithError("the order history does not show every buffered order");
            return;
        }
        state.ResumeTiming();
        watch.Start();
        fit->click();
        // A long list is fitted a part per turn: the loop runs until the last part.
        do
            QApplication::processEvents();
        while (view->IsFitting());
        figures.Add(watch);
    }
    figures.Write(state);
    bench::SetUnits(state, double(orders));
}

// Not timed: the rectangles painted for a refilter that removes one row on screen.
void RepaintCounts(benchmark::State& state)
{
    if (!Prepare(state))
        return;
    std::unique_ptr<ViewHisOrders> view = Open();
    auto* category = view->findChild<QComboBox*>(QStringLiteral("1337"));
    CGridCtrl& grid = *view->Grid();
    PaintCounter counter;
    int64_t moved = 0, refilters = 0;
    for (auto _ : state) {
        view->StartAnswer();
        ReadAnswer();
        view->End(kOrders);
        QApplication::processEvents();
        const int row = view->RowOf(kCfdOrder - 1);
        QRect cell;
        if (row < 1 || !grid.GetCellRect(row, 0, cell)) {
            state.SkipWithError("the CFD order is not on screen");
            return;
        }
        const QRect viewport = grid.viewport()->rect();
        counter.allowed = QRegion(QRect(0, cell.top(), viewport.width(), viewport.height() - cell.top()));
        moved += int64_t{viewport.width()} * (viewport.height() - cell.top());
        grid.viewport()->installEventFilter(&counter);
        category->setCurrentIndex(1); // "None CFD"
        view->OnHisFilter();
        QApplication::processEvents();
        grid.viewport()->removeEventFilter(&counter);
        ++refilters;
        if (grid.GetRowCount() != static_cast<int>(kOrders)) {
            state.SkipWithError("the refilter did not remove exactly the CFD order's row");
            return;
        }
        category->setCurrentIndex(0); // every order again for the next round's fill
        view->OnHisFilter();
    }
    const int64_t full = int64_t{grid.viewport()->width()} * grid.viewport()->height();
    state.counters["paint_events_per_refilter"] = refilters ? double(counter.events) / refilters : 0;
    state.counters["rects_per_refilter"] = refilters ? double(counter.rects) / refilters : 0;
    state.counters["area_share_of_grid"] = refilters && full ? double(counter.area) / refilters / double(full) : 0;
    state.counters["area_share_of_moved"] = moved ? double(counter.area) / double(moved) : 0;
    state.counters["foreign_area"] = refilters ? double(counter.foreign) / refilters : 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const auto configure = [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond); };
    bench::Compare({"hisorders/fill:100000_orders", "answer", "order", {}},
                   {"ViewHisOrders: the answer read into the buffer, FillGrid and one paint", FillOurs},
                   {{"the records layer alone reading the same 100,000 history messages", RecordsBaseline}},
                   configure);
    for (const int orders : {10000, 100000})
        bench::Compare({"hisorders/fit:" + std::to_string(orders) + "_orders", "fit", "order",
                        {"cpu_s", "longest_turn_ms", "longest_turn_cpu_ms"}},
                       {"Fit in the order history over the answer", FitOurs}, {},
                       [orders](benchmark::internal::Benchmark* b) {
                           b->Arg(orders)->Unit(benchmark::kMillisecond)->Iterations(3);
                       });
    benchmark::RegisterBenchmark("hisorders/repaint:refilter_removes_one_row", RepaintCounts)->Iterations(3);
    return bench::RunAll(argc, argv);
}
