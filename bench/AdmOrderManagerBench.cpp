// The back-office order manager over a day's store of 100,000 orders.
//
//   filter  - with the 100,000 orders stored (the order server's 1020 records decoded
//             once through the client's order reader), the manager is opened offscreen
//             at its frame's size (1200 x 679), Filter is pressed with every criterion
//             "any" and the window paints once: per iteration, closing it untimed.
//             Beside it the records layer alone decoding and storing the same 100,000
//             records into an empty store. The aim: the manager costs at most 10 times
//             the records' download of what it shows.
//   repaint - after that Filter, 1,000 leaves changes (the order id and leaves bits
//             only) reach the rows through the store's order notifier, one by one with
//             the events run after each (half of them to rows on screen), and in one
//             burst painted once (ten rows on screen). The counters give the painted
//             rectangles and their share of the grid's area; "foreign" is the painted
//             area outside the changed rows.
//   fit     - after that Filter and its paint, Fit is pressed and the window paints
//             once: per iteration, opening, filtering and closing untimed. Beside it
//             the Filter itself (the case above) and the records layer's download. The
//             aim: Fit costs at most 3 times the Filter. The counters give the heap the
//             Fit leaves behind while the screen stays open, the rows still waiting to
//             be written after it, and the heap left once the screen has closed.
//   cancel  - Select All (Ctrl+A) and Cancel over N filtered orders, up to the
//             question "N orders will be canceled. Continue?" (answered Cancel), at
//             10,000 and 100,000 orders; beside it the records layer looking up the same
//             N orders and testing them active. The aim: linear in the rows, the
//             question at 100,000 within 12 times its cost at 10,000.
//   memory  - what the manager holds for the 100,000 orders (the store holding them
//             already, so neither side counts it): opened and filtered in after they
//             arrived and painted once, beside opened empty while the same orders
//             arrive one by one, told to it as the order connection tells it, with the
//             event loop turning and a display frame ending every 100 orders. The aim:
//             rows arriving while it is open cost at most twice the filtered rows.
//
// The packets are written by the test order server's encoders, not by the client's.
#include "bench/Comparison.h"
#include "bench/PaintCounter.h"
#include "bench/RunSampling.h"
#include "bench/ShippedSettings.h"
#include "client/backoffice/orders/AdmOrderFilter.h"
#include "client/backoffice/orders/viewAdmOrders.h"
#include "core/Globalization.h"
#include "core/IUserNotify.h"
#include "net/codec/PkgBlock.h"
#include "net/order/CSocketOrderServer.h"
#include "records/RecordLayer.h"
#include "records/itemBranch.h"
#include "records/itemOrder.h"
#include "records/itemTrader.h"
#include "tests/ui/FakeControlTimers.h"
#include "tools/testserver/OrderFlowPackets.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/GridRepaintPacer.h"

#include <QApplication>
#include <QPushButton>

#include <chrono>
#include <cstring>
#include <malloc.h>
#include <memory>
#include <vector>

namespace {

using testpeer::Bytes;

constexpr uint32_t kOrders = 100000;
constexpr uint32_t kTrader = 101;
constexpr uint32_t kAccount = 1001;
constexpr uint32_t kBranch = 1;
constexpr int kFilterButton = 1156;
constexpr int kFrameWidth = 1200, kFrameHeight = 679;
constexpr int kUpdates = 1000;

// The day's order records as the order server sends them (message 1020 sub-code 1).
std::vector<Bytes>& OrderPackets()
{
    static std::vector<Bytes> packets = [] {
        std::vector<Bytes> out;
        out.reserve(kOrders);
        for (uint32_t n = 0; n < kOrders; ++n)
            out.push_back(orderflow::OrderRecord(orderflow::SampleOrder(n, kAccount, kTrader, kBranch)));
        return out;
    }();
    return packets;
}

// The client's order reader over the first `count` records, into an empty store.
void Download(uint32_t count = kOrders)
{
    DeleteAllOrders();
    for (uint32_t n = 0; n < count; ++n)
        ReadOrder(OrderPackets()[n].data());
}

bool Prepare(benchmark::State& state)
{
    static const bool ready = [] {
        if (!bench::OpenShippedSettings())
            return false;
        Globalization::GetInstance().Load(true, "409", "");
        InitPkgBlockPool(16);
        InstallRecordLayer();
        itemBranch* branch = FindOrCreateBranch(kBranch);
        std::strcpy(branch->shortName, "MAIN");
        std::strcpy(branch->name, "Main office");
        branch->flags = 1;
        if (itemTrader* trader = CreateTrader(kTrader))
            std::strcpy(trader->login, "trader1");
        // An administrator of the firm: Cancel is hers.
        CurrentTrader.flags = itemTrader::kRoleAdmin;
        CurrentTrader.branchId = 0;
        return true;
    }();
    if (!ready)
        state.SkipWithError("the shipped settings file did not open");
    return ready;
}

using bench::Seconds;

// The manager as a user opens it: made, set up, shown at the frame's size.
std::unique_ptr<viewAdmOrders> Open()
{
    auto view = std::make_unique<viewAdmOrders>();
    view->resize(kFrameWidth, kFrameHeight);
    view->OnInitialUpdate();
    view->show();
    return view;
}

// Every order has its row, and the id index finds a sample of them where the grid has
// them (the index's own full check walks the grid once per row: too slow here).
// (A row holding no cells yet reads its id from the index: the index is checked
// against the rows that hold their id.)
bool ShowsEveryOrder(const viewAdmOrders& view, uint32_t orders = kOrders)
{
    const CGridCtrl* grid = view.Grid();
    if (!grid || grid->GetRowCount() != static_cast<int>(orders) + 1)
        return false;
    int checked = 0;
    for (int row = 1; row < grid->GetRowCount(); row += row < 200 ? 1 : 997) {
        const auto id = static_cast<uint32_t>(grid->GetItemData(row, 0));
        if (id == 0)
            continue;
        if (view.RowOf(id) != row)
            return false;
        ++checked;
    }
    return checked > 0;
}

void FilterOurs(benchmark::State& state)
{
    if (!Prepare(state))
        return;
    // One download and one manager before the clock runs: the store's pools and the
    // first touch of fresh memory are paid by neither side's figure.
    Download();
    {
        std::unique_ptr<viewAdmOrders> warm = Open();
        warm->Button(kFilterButton)->click();
        QApplication::processEvents();
    }
    QApplication::processEvents();
    double open = 0, filter = 0, paint = 0, close = 0;
    int64_t rounds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        std::unique_ptr<viewAdmOrders> view = Open();
        const auto t1 = std::chrono::steady_clock::now();
        view->Button(kFilterButton)->click();
        const auto t2 = std::chrono::steady_clock::now();
        PaintCounter counter;
        view->Grid()->viewport()->installEventFilter(&counter);
        QApplication::processEvents();
        const auto t3 = std::chrono::steady_clock::now();
        state.PauseTiming();
        if (!ShowsEveryOrder(*view) || counter.events == 0) {
            state.ResumeTiming();
            state.SkipWithError("the manager does not show and paint every stored order");
            return;
        }
        view->Grid()->viewport()->removeEventFilter(&counter);
        const auto t4 = std::chrono::steady_clock::now();
        view.reset();
        QApplication::processEvents();
        close += Seconds(std::chrono::steady_clock::now() - t4);
        open += Seconds(t1 - t0);
        filter += Seconds(t2 - t1);
        paint += Seconds(t3 - t2);
        ++rounds;
        state.ResumeTiming();
    }
    if (rounds) {
        state.counters["open_ms"] = open * 1e3 / rounds;
        state.counters["filter_ms"] = filter * 1e3 / rounds;
        state.counters["paint_ms"] = paint * 1e3 / rounds;
        state.counters["close_ms_untimed"] = close * 1e3 / rounds;
    }
    bench::SetUnits(state, kOrders);
}

void DownloadBaseline(benchmark::State& state)
{
    if (!Prepare(state))
        return;
    Download();
    for (auto _ : state) {
        state.PauseTiming();
        DeleteAllOrders();
        state.ResumeTiming();
        for (const Bytes& packet : OrderPackets())
            ReadOrder(packet.data());
    }
    if (GetOrderCount() != static_cast<int>(kOrders))
        state.SkipWithError("the download did not store every order");
    bench::SetUnits(state, kOrders);
}

// The area of the changed row's cells as the grid shows them; empty when off screen.
QRegion RowArea(const CGridCtrl& grid, int row)
{
    QRegion area;
    for (int col = 0; col < grid.GetColumnCount(); ++col) {
        QRect cell;
        if (grid.IsCellVisible(row, col) && grid.GetCellRect(row, col, cell))
            area += cell.adjusted(0, 0, 1, 1); // the grid line below and right of the cell
    }
    return area;
}

// A leaves change of the order shown at `row`, as the server reports it: the order id
// and the leaves, nothing else. The store tells the order windows only once the logon's
// download is complete, and there is no logon here: the bench tells them itself.
void ChangeLeaves(const viewAdmOrders& view, int row, int32_t leaves)
{
    constexpr uint32_t mask = itemOrder::kBitOrderId | itemOrder::kBitLeaves;
    itemOrder change;
    change.orderid = static_cast<uint32_t>(view.Grid()->GetItemData(row, 0));
    change.lvsqty = leaves;
    const itemOrder* stored = UpdateOrder(change, mask);
    if (stored && !g_OrderServer.IsDownloadComplete())
        OrderChanged()(*stored, mask);
}

// The rectangles painted for 1,000 leaves changes at 100,000 rows. One by one, the
// events run after each: half of them to the rows on screen in turn, half below the
// screen (spread over the rest). In one burst, the events run once after all of them:
// ten rows on screen (every other row from the top), the rest below the screen.
void RepaintCounts(benchmark::State& state)
{
    if (!Prepare(state))
        return;
    Download();
    std::unique_ptr<viewAdmOrders> view = Open();
    view->Button(kFilterButton)->click();
    QApplication::processEvents();
    CGridCtrl& grid = *view->Grid();
    if (!ShowsEveryOrder(*view)) {
        state.SkipWithError("the manager does not show every stored order");
        return;
    }
    int shown = 0;
    while (shown + 1 < grid.GetRowCount() && grid.IsCellVisible(shown + 1, 0))
        ++shown;
    constexpr int kBurstOnScreen = 10;
    if (shown < 2 * kBurstOnScreen) {
        state.SkipWithError("too few rows on screen");
        return;
    }
    const int below = static_cast<int>(kOrders) - shown;
    std::vector<int> stream, burst;
    for (int i = 0; i < kUpdates; ++i) {
        stream.push_back(i % 2 == 0 ? 1 + (i / 2) % shown : shown + 1 + (i / 2) * (below / (kUpdates / 2)));
        burst.push_back(i < kBurstOnScreen ? 1 + 2 * i : shown + 1 + i * (below / kUpdates));
    }
    PaintCounter counter;
    grid.viewport()->installEventFilter(&counter);
    const int64_t full = int64_t{grid.viewport()->width()} * grid.viewport()->height();
    struct Sums
    {
        int64_t events = 0, rects = 0, area = 0, foreign = 0, changed = 0;
        void Add(const PaintCounter& c)
        {
            events += c.events;
            rects += c.rects;
            area += c.area;
            foreign += c.foreign;
            for (const QRect& r : c.allowed)
                changed += int64_t{r.width()} * r.height();
        }
    } oneByOne, inBurst;
    double burstSeconds = 0;
    int64_t rounds = 0;
    int32_t leaves = 1;
    for (auto _ : state) {
        for (int row : stream) {
            counter.Reset();
            counter.allowed = RowArea(grid, row);
            ChangeLeaves(*view, row, ++leaves);
            QApplication::processEvents();
            oneByOne.Add(counter);
        }
        counter.Reset();
        for (int row : burst)
            counter.allowed += RowArea(grid, row);
        const auto t0 = std::chrono::steady_clock::now();
        for (int row : burst)
            ChangeLeaves(*view, row, ++leaves);
        burstSeconds += Seconds(std::chrono::steady_clock::now() - t0);
        QApplication::processEvents();
        inBurst.Add(counter);
        ++rounds;
    }
    grid.viewport()->removeEventFilter(&counter);
    if (!rounds || !full)
        return;
    const double updates = double(rounds) * kUpdates;
    state.counters["rows_on_screen"] = shown;
    state.counters["row_share"] = double(RowArea(grid, 1).boundingRect().height()) / grid.viewport()->height();
    state.counters["each_paints_per_update"] = double(oneByOne.events) / updates;
    state.counters["each_rects_per_update"] = double(oneByOne.rects) / updates;
    state.counters["each_area_share_per_update"] = double(oneByOne.area) / updates / double(full);
    state.counters["each_foreign_share"] = double(oneByOne.foreign) / updates / double(full);
    state.counters["burst_paints"] = double(inBurst.events) / rounds;
    state.counters["burst_rects"] = double(inBurst.rects) / rounds;
    state.counters["burst_changed_share"] = double(inBurst.changed) / rounds / double(full);
    state.counters["burst_area_share"] = double(inBurst.area) / rounds / double(full);
    state.counters["burst_foreign_share"] = double(inBurst.foreign) / rounds / double(full);
    state.counters["burst_us_per_update"] = burstSeconds * 1e6 / updates;
}

// --- fit ---

constexpr double kMiB = 1024.0 * 1024.0;

using bench::HeapBytes;

constexpr int kFitButton = 1369;

void FitOurs(benchmark::State& state)
{
    if (!Prepare(state))
        return;
    Download();
    double kept = 0, left = 0, unwritten = 0;
    int64_t rounds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QApplication::processEvents();
        const double before = HeapBytes();
        std::unique_ptr<viewAdmOrders> view = Open();
        view->Button(kFilterButton)->click();
        QApplication::processEvents();
        const int firstWidth = view->Grid()->GetColumnWidth(1);
        const double filtered = HeapBytes();
        state.ResumeTiming();
        view->Button(kFitButton)->click();
        QApplication::processEvents();
        state.PauseTiming();
        if (!ShowsEveryOrder(*view) || view->Grid()->GetColumnWidth(1) <= 0 || firstWidth <= 0) {
            state.ResumeTiming();
            state.SkipWithError("the manager does not show every stored order after Fit");
            return;
        }
        kept += (HeapBytes() - filtered) / kMiB;
        unwritten += view->UnwrittenRows();
        view.reset();
        QApplication::processEvents();
        left += (HeapBytes() - before) / kMiB;
        ++rounds;
        state.ResumeTiming();
    }
    if (rounds) {
        state.counters["fit_kept_heap_MiB"] = kept / rounds;
        state.counters["unwritten_rows_after_fit"] = unwritten / rounds;
        state.counters["closed_left_heap_MiB"] = left / rounds;
    }
    bench::SetUnits(state, kOrders);
}

// --- cancel ---

// Records the question and answers it Cancel.
class QuestionCatcher : public IUserNotify
{
public:
    std::string text;
    int asked = 0;
    PromptAnswer Prompt(const std::string& question, const std::string&, PromptButtons buttons) override
    {
        text = question;
        ++asked;
        return SafeAnswer(buttons);
    }
};

void CancelOurs(benchmark::State& state)
{
    if (!Prepare(state))
        return;
    const auto orders = static_cast<uint32_t>(state.range(0));
    Download(orders);
    std::unique_ptr<viewAdmOrders> view = Open();
    view->Button(kFilterButton)->click();
    QApplication::processEvents();
    QuestionCatcher catcher;
    SetUserNotify(&catcher);
    const std::string expected = std::to_string(orders) + " orders will be canceled. Continue?";
    for (auto _ : state) {
        view->Grid()->SelectAllCells();
        view->Button(viewAdmOrders::kCancel)->click();
        state.PauseTiming();
        const bool right = catcher.text == expected;
        view->Grid()->ResetSelectedRange();
        QApplication::processEvents();
        state.ResumeTiming();
        if (!right) {
            SetUserNotify(nullptr);
            state.SkipWithError("the question does not count every order");
            return;
        }
    }
    SetUserNotify(nullptr);
    bench::SetUnits(state, orders);
}

// The records layer on the same orders: each looked up by id and tested active.
void CancelBaseline(benchmark::State& state)
{
    if (!Prepare(state))
        return;
    const auto orders = static_cast<uint32_t>(state.range(0));
    Download(orders);
    std::vector<uint32_t> ids;
    ForEachOrder([&](itemOrder& order) { ids.push_back(order.orderid); });
    for (auto _ : state) {
        int active = 0;
        for (uint32_t id : ids)
            if (const itemOrder* order = FindOrder(id))
                active += IsActiveOrder(*order) ? 1 : 0;
        benchmark::DoNotOptimize(active);
    }
    bench::SetUnits(state, orders);
}

// --- memory ---

constexpr uint32_t kArrivalsPerTurn = 100;

// The heap and resident memory `build` adds while what it made lives: what it returns
// is dropped after the reading (freed memory is handed back to the system before).
template <class Build>
void MeasureManager(benchmark::State& state, Build build)
{
    if (!Prepare(state))
        return;
    Download();
    for (auto _ : state) {
        QApplication::processEvents();
        malloc_trim(0);
        const double heap = HeapBytes();
        const long resident = bench::ResidentBytes();
        auto view = build();
        if (!view || !ShowsEveryOrder(*view)) {
            state.SkipWithError("the manager does not show every stored order");
            return;
        }
        state.counters["heap_MiB"] = (HeapBytes() - heap) / kMiB;
        state.counters["rss_MiB"] = static_cast<double>(bench::ResidentBytes() - resident) / kMiB;
        state.counters["heap_bytes_per_order"] = (HeapBytes() - heap) / kOrders;
        state.counters["unwritten_rows"] = view->UnwrittenRows();
        view.reset();
    }
}

void MemoryFiltered(benchmark::State& state)
{
    MeasureManager(state, [] {
        std::unique_ptr<viewAdmOrders> view = Open();
        view->Button(kFilterButton)->click();
        QApplication::processEvents();
        return view;
    });
}

// The orders in the store's order, each told to the order windows as it arrives; the
// display frames run on a clock the bench moves, one frame per turn of the loop.
void MemoryArriving(benchmark::State& state)
{
    FakeControlTimers frames;
    MeasureManager(state, [&frames] {
        std::unique_ptr<viewAdmOrders> view = Open();
        QApplication::processEvents();
        std::vector<const itemOrder*> arriving;
        arriving.reserve(kOrders);
        ForEachOrder([&](itemOrder& order) { arriving.push_back(&order); });
        uint32_t told = 0;
        for (const itemOrder* order : arriving) {
            OrderChanged()(*order, TraderManagerView::kAllBits);
            if (++told % kArrivalsPerTurn == 0) {
                frames.AdvanceMs(GridRepaintPacer::kFrameMs);
                QApplication::processEvents();
            }
        }
        frames.AdvanceMs(GridRepaintPacer::kFrameMs);
        QApplication::processEvents();
        return view;
    });
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A filter of 100,000 orders takes tens of milliseconds: a few seconds per figure.
    const auto configure = [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->MinTime(3); };
    bench::Compare({"admorders/filter:100000_orders", "filter", "order", {}},
                   {"viewAdmOrders opened, Filter pressed, painted once", FilterOurs},
                   {{"the records layer alone: read and store the same 100,000 order records", DownloadBaseline}},
                   configure);
    bench::Compare({"admorders/fit:100000_orders", "fit", "order", {}},
                   {"viewAdmOrders filtered and painted, Fit pressed, painted once", FitOurs},
                   {{"viewAdmOrders opened, Filter pressed, painted once", FilterOurs},
                    {"the records layer alone: read and store the same 100,000 order records", DownloadBaseline}},
                   [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->MinTime(2); });
    for (const int orders : {10000, 100000}) {
        const std::string n = std::to_string(orders);
        bench::Compare({"admorders/cancel_question:" + n + "_orders", "question", "order", {}},
                       {"Select All, Cancel, up to the question", CancelOurs},
                       {{"the records layer: the same orders looked up and tested active", CancelBaseline}},
                       [orders](benchmark::internal::Benchmark* b) {
                           b->Arg(orders)->Unit(benchmark::kMillisecond)->Iterations(orders > 10000 ? 1 : 5);
                       });
    }
    bench::Compare({"admorders/memory:100000_orders", "", "", {"heap_MiB", "rss_MiB"}},
                   {"viewAdmOrders open while the orders arrive", MemoryArriving},
                   {{"viewAdmOrders opened after they arrived, Filter pressed, painted once", MemoryFiltered}},
                   [](benchmark::internal::Benchmark* b) { b->Iterations(1)->Unit(benchmark::kMillisecond); });
    benchmark::RegisterBenchmark("admorders/repaint:1000_leaves_changes_100000_rows", RepaintCounts)
        ->Iterations(2)
        ->Unit(benchmark::kMillisecond);
    return bench::RunAll(argc, argv);
}
