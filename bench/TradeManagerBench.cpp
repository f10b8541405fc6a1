// The trade manager's orders tab under an order stream: 10,000 order records (a new
// order, its partial fill, its fill, and a partial cancel of an order resting further
// down, in turn) decoded and stored by the records layer and handed to a tab that
// already holds 2,500 rows (the most it keeps). Beside it the records layer alone
// applying the same messages (decode, store). The tab is shown and the event loop
// turns every 10 updates, as between the program's socket reads: new orders go in at
// the top and fills take rows out, and what that repaints is paid inside the stream.
// The grid paints at most once a display frame, what changed within a frame at its
// end. The frames run on a clock the bench moves on by the time the stream really took
// at each turn, as the program's frame timer would fire, and one last frame ends after
// the stream, so every paint of it is inside the clock.
// The aim: at most 10 times the records' cost per update.
//
// The same stream with wide texts: every order of the stream is an option whose symbol
// is far wider than the Symbol column fitted to the resting orders, written at the
// feed's rate (the column keeps its width; the grid cuts the text on screen).
//
// The open: a trader's Trade Manager opened over 10,000 and 100,000 working orders, each
// with an open fill and its entry in the day's order journal (a sample day's download,
// whose accepts the program journals): the tabs keep the newest 2,500 rows, the log tab
// loads the journal, and the longest turn of the open is the figure.
//
// The Active Orders manager under the same stream (its rows found by order id), beside the
// records layer alone.
//
// The repaint: with the tab shown, the partial fills and partial cancels of a sample
// repaint only their own rows, each painted at its frame's end: the counters give the
// painted rectangles and the share of the grid's area they cover per update.
#include "bench/Comparison.h"
#include "bench/PaintCounter.h"
#include "bench/TurnWatch.h"
#include "client/managers/orders/viewMngActiveOrders.h"
#include "client/managers/trade/ViewOrders.h"
#include "core/DBLogHelper.h"
#include "core/Globalization.h"
#include "net/codec/CPkgBuff.h"
#include "net/codec/PkgBlock.h"
#include "records/RecordLayer.h"
#include "records/itemAcctLink.h"
#include "records/itemOrder.h"
#include "records/StatusText.h"
#include "records/itemTrade.h"
#include "records/itemTrader.h"
#include "tests/ui/FakeControlTimers.h"
#include "tools/testserver/OrderFlowPackets.h"
#include "ui/grid/CGridCtrlEx.h"
#include "ui/grid/GridRepaintPacer.h"

#include <QApplication>
#include <QTemporaryDir>

#include <chrono>
#include <ctime>
#include <functional>
#include <vector>

namespace {

using testpeer::Bytes;

constexpr uint32_t kTrader = 101;
constexpr uint32_t kAccount = 1001;
constexpr uint32_t kResting = 2500;
constexpr uint32_t kMessages = 10000;
constexpr uint32_t kFirstResting = 100000;
constexpr uint32_t kFirstNew = 200000;
constexpr uint32_t kUpdatesPerTurn = 10;

// An option symbol far wider than "S123", the resting orders' symbols.
std::string WideSymbol(uint32_t id)
{
    // 25 characters, the most an order's symbol holds.
    return std::string("+DEMOGRAPH\\26C").append(std::to_string(100 + id % 500)).append("_WKLYADJ");
}

orderflow::Order Order(uint32_t id, int32_t leaves, uint32_t status, bool wide = false)
{
    orderflow::Order o;
    o.id = id;
    o.trader = o.enteredBy = kTrader;
    o.account = kAccount;
    o.branch = 1;
    o.route = "ARCA";
    o.symbol = wide ? WideSymbol(id) : std::string("S").append(std::to_string(id % 500));
    o.status = status | (id % 2 ? orderflow::kBuy : 0);
    o.qty = 1000;
    o.leaves = leaves;
    o.price = 10 + id % 100;
    o.created = o.modified = 1700000000 + id;
    return o;
}

constexpr uint32_t kLive = orderflow::kOpen | orderflow::kAccepted;

// The resting orders the tab starts with, and the stream.
const std::vector<Bytes>& RestingPackets()
{
    static const std::vector<Bytes> packets = [] {
        std::vector<Bytes> out;
        for (uint32_t i = 0; i < kResting; ++i)
            out.push_back(orderflow::OrderRecord(Order(kFirstResting + i, 1000, kLive)));
        return out;
    }();
    return packets;
}

std::vector<Bytes> MakeStream(bool wide)
{
    std::vector<Bytes> out;
    for (uint32_t g = 0; out.size() < kMessages; ++g) {
        const uint32_t id = kFirstNew + g;
        out.push_back(orderflow::OrderRecord(Order(id, 1000, kLive, wide)));
        out.push_back(orderflow::OrderRecord(Order(id, 400, kLive | orderflow::kExecuted, wide)));
        out.push_back(orderflow::OrderRecord(Order(id, 0, orderflow::kAccepted | orderflow::kExecuted, wide)));
        // A resting order from the middle of the tab loses 10 shares.
        out.push_back(orderflow::OrderRecord(Order(kFirstResting + 1250 + g % 1000, 990 - g / 1000, kLive)));
    }
    return out;
}

const std::vector<Bytes>& StreamPackets(bool wide = false)
{
    static const std::vector<Bytes> plain = MakeStream(false);
    static const std::vector<Bytes> wideStream = MakeStream(true);
    return wide ? wideStream : plain;
}

// Decodes and stores one order record; gives the stored order and its mask.
itemOrder* Apply(const Bytes& packet, uint32_t& mask)
{
    CPkgBuff reader;
    reader.Attach(packet.data(), 4);
    reader.GetByte();
    itemOrder received;
    mask = received.Read(reader);
    return UpdateOrder(received, mask);
}

void Prepare()
{
    static const bool ready = [] {
        // The program always runs with a language: built-in English here.
        Globalization::GetInstance().Load(true, "409", "");
        InitPkgBlockPool(16);
        InstallRecordLayer();
        CurrentTrader.id = kTrader;
        itemAcctLink link;
        link.traderId = kTrader;
        link.accountId = kAccount;
        link.flags = itemAcctLink::kEnable | itemAcctLink::kTrade;
        CreateAcctLink(link);
        return true;
    }();
    (void)ready;
}

// A display frame ends: the grid asks for what changed within it, and the turn of the
// event loop paints that.
void EndFrame(FakeControlTimers& frames)
{
    frames.AdvanceMs(GridRepaintPacer::kFrameMs);
    QApplication::processEvents();
}

// A turn of the event loop within the stream: the frame clock moves on by the time that
// passed since its last move, ending the frames that fell due in it.
class StreamClock
{
public:
    explicit StreamClock(FakeControlTimers& frames) : m_frames(frames) {}

    void Turn()
    {
        const auto now = std::chrono::steady_clock::now();
        const int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - m_moved).count();
        if (ms > 0) {
            m_frames.AdvanceMs(ms);
            m_moved += std::chrono::milliseconds(ms);
        }
        QApplication::processEvents();
    }

private:
    FakeControlTimers& m_frames;
    std::chrono::steady_clock::time_point m_moved = std::chrono::steady_clock::now();
};

using ShowOrder = std::function<void(const itemOrder&, uint32_t mask)>;

// Resets the records to the 2,500 resting orders, handing each stored order to `show`
// when there is one.
void Restart(const ShowOrder& show = {})
{
    DeleteAllOrders();
    uint32_t mask = 0;
    for (const Bytes& packet : RestingPackets()) {
        itemOrder* stored = Apply(packet, mask);
        if (show)
            show(*stored, mask);
    }
}

// The same with the tab emptied and shown the resting orders.
void Restart(ViewOrders& view)
{
    view.OrdersGrid()->SetRowCount(1);
    Restart([&view](const itemOrder& order, uint32_t mask) { view.OnOrderUpdate(order, mask); });
}

void TabStream(benchmark::State& state, bool wide)
{
    Prepare();
    FakeControlTimers frames;
    ViewOrders view;
    view.resize(1200, 500);
    view.SetReceiving(false); // the bench hands the orders over itself
    view.OnInitialUpdate();
    view.show();
    PaintCounter counter;
    view.OrdersGrid()->viewport()->installEventFilter(&counter);
    int64_t paints = 0, area = 0, rounds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Restart(view);
        if (view.OrdersGrid()->GetRowCount() != ViewOrders::kRowLimit) {
            state.SkipWithError("the tab does not hold its 2,500 rows");
            return;
        }
        // Two frames: the first paints the reset, the second ends quiet.
        EndFrame(frames);
        EndFrame(frames);
        counter.Reset();
        state.ResumeTiming();
        uint32_t mask = 0;
        uint32_t updates = 0;
        StreamClock clock(frames);
        for (const Bytes& packet : StreamPackets(wide)) {
            view.OnOrderUpdate(*Apply(packet, mask), mask);
            if (++updates % kUpdatesPerTurn == 0)
                clock.Turn();
        }
        EndFrame(frames);
        state.PauseTiming();
        if (counter.events == 0) {
            state.SkipWithError("the tab painted nothing of the stream");
            return;
        }
        paints += counter.events;
        area += counter.area;
        ++rounds;
        state.ResumeTiming();
    }
    const QSize shown = view.OrdersGrid()->viewport()->size();
    if (rounds && paints) {
        state.counters["paints_per_stream"] = double(paints) / double(rounds);
        state.counters["area_share_per_paint"] = double(area) / double(paints) / (double(shown.width()) * shown.height());
    }
    bench::SetUnits(state, kMessages);
}

void RecordsStream(benchmark::State& state, bool wide)
{
    Prepare();
    for (auto _ : state) {
        state.PauseTiming();
        Restart();
        state.ResumeTiming();
        uint32_t mask = 0;
        for (const Bytes& packet : StreamPackets(wide))
            benchmark::DoNotOptimize(Apply(packet, mask));
    }
    bench::SetUnits(state, kMessages);
}

// The Active Orders manager (not shown) under the same stream, holding its 2,500 rows:
// each update finds its order's row, new orders go in on top past the cap, fills take
// rows out.
void ActiveOrdersStream(benchmark::State& state)
{
    Prepare();
    viewMngActiveOrders view;
    view.SetReceiving(false);
    view.OnInitialUpdate();
    const ShowOrder show = [&view](const itemOrder& order, uint32_t mask) { view.UpdateOrderRow(order, mask, 0); };
    for (auto _ : state) {
        state.PauseTiming();
        view.Grid()->SetRowCount(1);
        Restart(show);
        if (view.Grid()->GetRowCount() != TraderManagerView::kRowLimit) {
            state.SkipWithError("the manager does not hold its 2,500 rows");
            return;
        }
        state.ResumeTiming();
        uint32_t mask = 0;
        for (const Bytes& packet : StreamPackets())
            show(*Apply(packet, mask), mask);
    }
    bench::SetUnits(state, kMessages);
}

// Not timed: the rectangles painted for the updates that change one row.
void RepaintCounts(benchmark::State& state)
{
    Prepare();
    FakeControlTimers frames;
    ViewOrders view;
    view.resize(1200, 500);
    view.SetReceiving(false);
    view.OnInitialUpdate();
    view.show();
    Restart(view);
    EndFrame(frames);
    EndFrame(frames);
    CGridCtrlEx& grid = *view.OrdersGrid();
    PaintCounter counter;
    grid.viewport()->installEventFilter(&counter);
    int updates = 0;
    for (auto _ : state) {
        uint32_t mask = 0;
        // The resting orders near the top (on screen) lose shares one after another,
        // a share more each round.
        const int32_t leaves = 900 - updates / 20;
        for (uint32_t i = 0; i < 20; ++i) {
            const Bytes packet = orderflow::OrderRecord(Order(kFirstResting + kResting - 1 - i, leaves, kLive));
            view.OnOrderUpdate(*Apply(packet, mask), mask);
            EndFrame(frames);
            ++updates;
        }
    }
    const int64_t full = int64_t{grid.viewport()->width()} * grid.viewport()->height();
    if (counter.events == 0) {
        state.SkipWithError("the row updates painted nothing");
        return;
    }
    state.counters["paints_per_update"] = updates ? double(counter.events) / updates : 0;
    state.counters["rects_per_update"] = updates ? double(counter.rects) / updates : 0;
    state.counters["area_share_per_update"] = updates && full ? double(counter.area) / updates / double(full) : 0;
}

// The records of a day of `count` working orders, each with an open fill, and the day's
// order journal (in `journalDir`) with an accept of each.
void StoreDay(uint32_t count, const QTemporaryDir& journalDir)
{
    DeleteAllOrders();
    DeleteAllTrades();
    DBLogHelper& journal = DBLogHelper::GetInstance();
    journal.Open(journalDir.path().toStdString() + "/");
    uint32_t mask = 0;
    for (uint32_t n = 0; n < count; ++n) {
        OrderActiveEntry entry;
        entry.accountId = kAccount;
        entry.traderId = entry.entererId = kTrader;
        entry.orderId = static_cast<int32_t>(kFirstNew + n);
        entry.price = 10 + n % 100;
        entry.quantity = 900;
        entry.symbol = "S" + std::to_string(n % 500);
        entry.route = "ARCA";
        entry.flags = 1; // accepted
        entry.logTime = static_cast<int32_t>(std::time(nullptr));
        journal.Append(entry);
        Apply(orderflow::OrderRecord(Order(kFirstNew + n, 900, kLive | orderflow::kExecuted)), mask);
        itemTrade trade;
        trade.tradeid = kFirstNew + n;
        trade.orderid = kFirstNew + n;
        trade.accid = kAccount;
        trade.trid = kTrader;
        CopyText(trade.secsym, std::string("S").append(std::to_string(n % 500)));
        trade.status = itemTrade::kOpen | (n % 2 ? itemTrade::kBuy : 0);
        trade.qty = 100;
        trade.price = 10 + n % 100;
        UpdateTrade(trade, 0xFFFFFFFF);
    }
}

void OpenOverDay(benchmark::State& state)
{
    Prepare();
    const auto count = static_cast<uint32_t>(state.range(0));
    QTemporaryDir journalDir;
    StoreDay(count, journalDir);
    bench::TurnWatch watch;
    bench::TurnFigures open;
    for (auto _ : state) {
        watch.Start();
        auto view = std::make_unique<ViewOrders>();
        view->resize(1200, 500);
        view->OnInitialUpdate();
        view->show();
        QApplication::processEvents();
        open.Add(watch);
        if (view->TradesGrid()->GetRowCount() != ViewOrders::kRowLimit ||
            view->OrdersGrid()->GetRowCount() != ViewOrders::kRowLimit) {
            state.SkipWithError("the tabs do not hold their 2,500 rows");
            break;
        }
        view.reset();
        QApplication::processEvents();
    }
    open.Write(state, "open_");
    bench::SetUnits(state, count);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const auto configure = [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond); };
    for (const bool wide : {false, true}) {
        bench::Compare({wide ? "trademanager/orders:10000_updates_2500_rows_wide_symbols"
                             : "trademanager/orders:10000_updates_2500_rows",
                        "stream", "update", {}},
                       {"the shown tab: ViewOrders::OnOrderUpdate after the records store each order, event loop every 10",
                        [wide](benchmark::State& state) { TabStream(state, wide); }},
                       {{"the records layer alone: decode and store the same order records",
                         [wide](benchmark::State& state) { RecordsStream(state, wide); }}},
                       configure);
    }
    bench::Compare({"trademanager/active_orders:10000_updates_2500_rows", "stream", "update", {}},
                   {"the Active Orders manager: viewMngActiveOrders::UpdateOrderRow after the records store each order",
                    ActiveOrdersStream},
                   {{"the records layer alone: decode and store the same order records",
                     [](benchmark::State& state) { RecordsStream(state, false); }}},
                   configure);
    benchmark::RegisterBenchmark("trademanager/repaint:one_row_updates", RepaintCounts)->Iterations(5);
    for (int count : {10000, 100000})
        benchmark::RegisterBenchmark(("trademanager/open:" + std::to_string(count) + "_orders_and_fills").c_str(), OpenOverDay)
            ->Arg(count)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    return bench::RunAll(argc, argv);
}
