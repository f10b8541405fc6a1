// The account manager's refresh: one 600 ms tick of its sheet for a manager linked to
// 200 accounts holding 2,000 positions (10 each, over 100 symbols with quotes) and
// 100,000 trades of those accounts. Every tick rewrites every account row (its
// positions' totals, its open trades' shares) and every position row (its quote
// figures). Beside it one plain walk over the same positions and trades: each
// position's quote figures and market value, each trade's shares summed. The aim: a
// tick costs at most 3 times that walk, so the screen never holds the interface thread.
// The account list manager's 400 ms tick (every account row of the same firm) is held
// to the same aim against the same walk.
//
// list_tick - a trader linked to accounts holding N positions (10,000: 100 accounts of 100;
//             100,000: 200 accounts of 500; every one quoted) opens the account list; its
//             first tick, then a tick with nothing changed, then the quote of one symbol
//             (held by every account) moves and the next tick shows it. Counters: the CPU
//             seconds of each. The aim: a tick with nothing changed under 50 ms at 100,000.
//             Run it beside the same bench built from the code before.
//
// arriving - the same 200 accounts holding no positions yet, the sheet open and ticked
//            once; then N positions (500, 1,000, 2,000) arrive one by one, each told to
//            the sheet as the position connection tells it, and the sheet ticks ten
//            times on the way (after every tenth of them). Beside it the records layer
//            storing the same positions and walking them at the same ten points. The
//            aim: linear in the positions, so the cost per position stays flat from 500
//            to 2,000.
// open     - a trader linked to accounts holding N positions (2,000 and 20,000: 100 an
//            account; 100,000: 500 an account; every one quoted) opens the sheet: made,
//            first tick (rows made, a part a turn where the sheet lists them so, columns
//            fitted and widened to the quoted figures); then one new position arrives and
//            the next tick shows it; then one tick with nothing changed; then the quote
//            of one symbol (held by every account) moves and the next tick shows it. Counters: the
//            CPU seconds and the longest turn of the event loop (ms) of each. The aims:
//            each within 1 s of CPU, 20,000 within 12 times 2,000, no turn over 500 ms, a
//            tick with nothing changed under 50 ms at 100,000. Run it beside the same
//            bench built from the code before.
// quiet_tick_unquoted - a trader linked to accounts holding N positions (10,000: 100
//            accounts of 100; 100,000: 200 accounts of 500; every one quoted) and one more
//            position in each account in a symbol that has no quote yet opens the sheet
//            until every row is listed; then ten ticks with nothing changed. Counters:
//            the CPU seconds of a quiet tick (their mean) and the longest turn. The aim:
//            under 50 ms at 100,000. Run it beside the same bench built from the code before.
#include "bench/Comparison.h"
#include "bench/FirmSeed.h"
#include "bench/RunSampling.h"
#include "bench/TurnWatch.h"
#include "client/managers/accounts/ViewAccount.h"
#include "client/managers/accountgrids/viewMngAccount.h"
#include "net/codec/PkgBlock.h"
#include "net/order/CSocketOrderServer.h"
#include "records/IssueInfo.h"
#include "records/RecordLayer.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "records/itemPosition.h"
#include "records/itemTrade.h"
#include "records/itemTrader.h"
#include "tools/testserver/SeedFile.h"
#include "ui/grid/CGridCtrlEx.h"

#include <QApplication>
#include <QDeadlineTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kTrader = 201;
constexpr uint32_t kFirstAccount = 5001;
constexpr uint32_t kAccounts = 200;
constexpr uint32_t kPositionsPerAccount = 10;
constexpr uint32_t kSymbols = 100;
constexpr uint32_t kTrades = 100000;

std::string Symbol(uint32_t n)
{
    std::string symbol = "S";
    return symbol.append(std::to_string(n % kSymbols));
}

// The firm once: accounts with their equity blocks, the manager's links, positions
// and trades, quotes for every symbol.
void PrepareFirm()
{
    static const bool ready = [] {
        InitPkgBlockPool(16);
        InstallRecordLayer();
        CurrentTrader.id = kTrader;
        for (uint32_t s = 0; s < kSymbols; ++s) {
            IssueInfo* info = GetIssueInfo(Symbol(s), 1);
            info->bid = 10.0 + s;
            info->ask = 10.02 + s;
            info->last = 10.01 + s;
        }
        for (uint32_t a = 0; a < kAccounts; ++a) {
            testserver::SeedAccount seeded = bench::FirmAccount(kFirstAccount + a, "ACC" + std::to_string(a));
            seeded.flags |= a % 2 ? 0x10 : 0;
            seeded.hasLiveFigures = true;
            seeded.initialMargin = 20000;
            seeded.leverage = 4;
            seeded.equity = 52000;
            seeded.realized = a % 3 ? 125.5 : -75.25;
            bench::StoreAccount(seeded);
            bench::LinkTrader(kTrader, seeded.id);
            for (uint32_t p = 0; p < kPositionsPerAccount; ++p) {
                itemPosition position;
                position.accid = seeded.id;
                CopyText(position.secsym, Symbol(a * kPositionsPerAccount + p));
                position.type = p % 4 == 3 ? itemPosition::kShortType : itemPosition::kMargin;
                position.shares = 100 + static_cast<int32_t>(p);
                position.avgCost = 10.5 + p;
                position.realized = p % 2 ? 12.5 : 0;
                UpdatePosition(position, 0xFFFF);
            }
        }
        for (uint32_t t = 0; t < kTrades; ++t) {
            itemTrade trade;
            trade.tradeid = 900000 + t;
            trade.accid = kFirstAccount + t % kAccounts;
            trade.qty = 100;
            trade.status = itemTrade::kOpen | (t % 3 ? itemTrade::kLiquidityValid : 0) | (t % 2 ? itemTrade::kAddsLiquidity : 0);
            CopyText(trade.secsym, Symbol(t));
            UpdateTrade(trade, 0xFFFFFFFF);
        }
        return true;
    }();
    (void)ready;
}

void TickOurs(benchmark::State& state)
{
    PrepareFirm();
    ViewAccount view;
    view.resize(1000, 500);
    view.OnInitialUpdate();
    view.OnTimerTick(); // the rows are made once
    if (view.PositionGrid()->GetRowCount() != int(kAccounts * kPositionsPerAccount) + 1 ||
        view.AccountGrid()->GetRowCount() != int(kAccounts) + 1) {
        state.SkipWithError("the sheet does not show every account and position");
        return;
    }
    for (auto _ : state)
        view.OnTimerTick();
    bench::SetUnits(state, kAccounts * kPositionsPerAccount + kTrades);
    view.Shutdown();
}

void TickAccountList(benchmark::State& state)
{
    PrepareFirm();
    viewMngAccount view;
    view.resize(800, 500);
    view.OnInitialUpdate();
    if (view.Grid()->GetRowCount() != int(kAccounts) + 1) {
        state.SkipWithError("the account list does not show every account");
        return;
    }
    for (auto _ : state)
        view.RefreshAll();
    bench::SetUnits(state, kAccounts * kPositionsPerAccount + kTrades);
    view.Shutdown();
}

// The arriving positions: account a's p-th position, over the firm's accounts in turn.
itemPosition ArrivingPosition(uint32_t n)
{
    itemPosition position;
    position.accid = kFirstAccount + n % kAccounts;
    CopyText(position.secsym, Symbol(n / kAccounts * 7 + n % kAccounts));
    position.type = n % 4 == 3 ? itemPosition::kShortType : itemPosition::kMargin;
    position.shares = 100 + static_cast<int32_t>(n % 10);
    position.avgCost = 10.5 + n % 10;
    return position;
}

constexpr uint32_t kTicksOnTheWay = 10;

// The firm's stored positions set aside, so that the arriving ones start from none;
// put back when the figure is done.
struct NoStoredPositions
{
    std::vector<itemPosition> kept;
    NoStoredPositions()
    {
        ForEachPosition([this](itemPosition& position) { kept.push_back(position); });
        DeleteAllPositions();
    }
    ~NoStoredPositions()
    {
        DeleteAllPositions();
        for (const itemPosition& position : kept)
            UpdatePosition(position, 0xFFFF);
    }
};

void ArrivingOurs(benchmark::State& state)
{
    PrepareFirm();
    const auto arriving = static_cast<uint32_t>(state.range(0));
    NoStoredPositions none;
    for (auto _ : state) {
        state.PauseTiming();
        DeleteAllPositions();
        auto view = std::make_unique<ViewAccount>();
        view->resize(1000, 500);
        view->OnInitialUpdate();
        view->OnTimerTick();
        state.ResumeTiming();
        for (uint32_t n = 0; n < arriving; ++n) {
            const itemPosition* stored = UpdatePosition(ArrivingPosition(n), 0xFFFF);
            if (stored && !g_OrderServer.IsDownloadComplete())
                PositionChanged()(*stored, 0xFFFF);
            if ((n + 1) % (arriving / kTicksOnTheWay) == 0)
                view->OnTimerTick();
        }
        state.PauseTiming();
        const bool all = view->PositionGrid()->GetRowCount() == int(arriving) + 1;
        view->Shutdown();
        view.reset();
        state.ResumeTiming();
        if (!all) {
            state.SkipWithError("the sheet does not show every arrived position");
            return;
        }
    }
    bench::SetUnits(state, arriving);
}

void ArrivingBaseline(benchmark::State& state)
{
    PrepareFirm();
    const auto arriving = static_cast<uint32_t>(state.range(0));
    NoStoredPositions none;
    for (auto _ : state) {
        state.PauseTiming();
        DeleteAllPositions();
        state.ResumeTiming();
        double sum = 0;
        for (uint32_t n = 0; n < arriving; ++n) {
            UpdatePosition(ArrivingPosition(n), 0xFFFF);
            if ((n + 1) % (arriving / kTicksOnTheWay) == 0) {
                ForEachPosition([&](itemPosition& position) {
                    itemPosition::Values values;
                    position.GetValues(0, values);
                    sum += values.unrealized + position.GetMarketValue(4, true);
                });
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    bench::SetUnits(state, arriving);
}

void WalkBaseline(benchmark::State& state)
{
    PrepareFirm();
    for (auto _ : state) {
        double sum = 0;
        int64_t shares = 0;
        ForEachPosition([&](itemPosition& position) {
            itemPosition::Values values;
            position.GetValues(0, values);
            sum += values.unrealized + position.GetMarketValue(4, true);
        });
        ForEachTrade([&](itemTrade& trade) {
            if (trade.IsOpen())
                shares += trade.qty;
        });
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(shares);
    }
    bench::SetUnits(state, kAccounts * kPositionsPerAccount + kTrades);
}

// The traders of the open figure: one linked to 200 accounts of 100 positions each, one
// to the first 20 of them, one to the first 100, one to 200 accounts of 500 positions each.
constexpr uint32_t kOpenTrader = 301, kSmallOpenTrader = 302, kBigOpenTrader = 303, kMidOpenTrader = 304,
                   kFirstOpenAccount = 8001, kFirstBigAccount = 8501, kBigPositionsPerAccount = 500;

std::string BigSymbol(uint32_t n)
{
    return "B" + std::to_string(n);
}

void PrepareOpenFirm()
{
    static const bool ready = [] {
        PrepareFirm();
        for (uint32_t a = 0; a < 200; ++a) {
            const testserver::SeedAccount seeded = bench::FirmAccount(kFirstOpenAccount + a, "OPN" + std::to_string(a));
            bench::StoreAccount(seeded);
            bench::LinkTrader(kOpenTrader, seeded.id);
            if (a < 20)
                bench::LinkTrader(kSmallOpenTrader, seeded.id);
            if (a < 100)
                bench::LinkTrader(kMidOpenTrader, seeded.id);
            for (uint32_t p = 0; p < kSymbols; ++p) {
                itemPosition position;
                position.accid = seeded.id;
                CopyText(position.secsym, Symbol(p));
                position.type = p % 4 == 3 ? itemPosition::kShortType : itemPosition::kMargin;
                position.shares = 100 + static_cast<int32_t>(p);
                position.avgCost = 10.5 + p;
                UpdatePosition(position, 0xFFFF);
            }
        }
        for (uint32_t p = 0; p < kBigPositionsPerAccount; ++p) {
            IssueInfo* info = GetIssueInfo(BigSymbol(p), 1);
            info->bid = 20.0 + p % 50;
            info->ask = info->bid + 0.02;
            info->last = info->bid + 0.01;
        }
        for (uint32_t a = 0; a < 200; ++a) {
            const testserver::SeedAccount seeded = bench::FirmAccount(kFirstBigAccount + a, "BIG" + std::to_string(a));
            bench::StoreAccount(seeded);
            bench::LinkTrader(kBigOpenTrader, seeded.id);
            for (uint32_t p = 0; p < kBigPositionsPerAccount; ++p) {
                itemPosition position;
                position.accid = seeded.id;
                CopyText(position.secsym, BigSymbol(p));
                position.type = p % 4 == 3 ? itemPosition::kShortType : itemPosition::kMargin;
                position.shares = 100 + static_cast<int32_t>(p % 100);
                position.avgCost = 20.5 + p % 50;
                UpdatePosition(position, 0xFFFF);
            }
        }
        return true;
    }();
    (void)ready;
}

// The sheet of the current trader opened, shown and ticked until it lists `positions`
// rows (a long sheet's rows may come a part per turn), or a quarter of an hour passed.
std::unique_ptr<ViewAccount> OpenListed(int positions)
{
    auto view = std::make_unique<ViewAccount>();
    view->resize(1000, 500);
    view->OnInitialUpdate();
    view->show();
    view->OnTimerTick();
    for (QDeadlineTimer deadline(900000); view->PositionGrid()->GetRowCount() < positions + 1 && !deadline.hasExpired();)
        QApplication::processEvents();
    QApplication::processEvents();
    return view;
}

void OpenOurs(benchmark::State& state)
{
    PrepareOpenFirm();
    const auto positions = static_cast<int>(state.range(0));
    CurrentTrader.id = positions == 100000 ? kBigOpenTrader : positions == 20000 ? kOpenTrader : kSmallOpenTrader;
    bench::TurnWatch watch;
    for (auto _ : state) {
        watch.Start();
        auto view = OpenListed(positions);
        bench::TurnFigures open;
        open.Add(watch);
        open.Write(state, "open_");
        if (view->PositionGrid()->GetRowCount() != positions + 1) {
            state.SkipWithError("the sheet does not show every position");
            break;
        }
        // One new position of an account in the middle of the rows.
        itemPosition arrived;
        arrived.accid = (positions == 100000 ? kFirstBigAccount : kFirstOpenAccount) + 7;
        CopyText(arrived.secsym, "NEWARRIVAL");
        arrived.type = itemPosition::kMargin;
        arrived.shares = 100;
        watch.Start();
        if (const itemPosition* stored = UpdatePosition(arrived, 0xFFFF); stored && !g_OrderServer.IsDownloadComplete())
            PositionChanged()(*stored, 0xFFFF);
        view->OnTimerTick();
        QApplication::processEvents();
        bench::TurnFigures arrival;
        arrival.Add(watch);
        arrival.Write(state, "arrival_");
        const bool shown = view->PositionGrid()->GetRowCount() == positions + 2;
        watch.Start();
        view->OnTimerTick();
        QApplication::processEvents();
        bench::TurnFigures tick;
        tick.Add(watch);
        tick.Write(state, "tick_");

        IssueInfo* info = GetIssueInfo(positions == 100000 ? BigSymbol(7) : Symbol(7), 1);
        watch.Start();
        info->bid += 0.5;
        info->ask += 0.5;
        info->last += 0.5;
        info->NotifyLevel1(0);
        view->OnTimerTick();
        QApplication::processEvents();
        bench::TurnFigures quote;
        quote.Add(watch);
        quote.Write(state, "quote_");
        view->Shutdown();
        view.reset();
        arrived.shares = 0;
        UpdatePosition(arrived, 0xFFFF);
        if (!shown) {
            state.SkipWithError("the new position has no row");
            break;
        }
    }
    CurrentTrader.id = kTrader;
    bench::SetUnits(state, positions);
}

void OpenCloseCycles(benchmark::State& state)
{
    PrepareOpenFirm();
    CurrentTrader.id = kBigOpenTrader;
    for (auto _ : state)
        bench::MeasureCycles(state, 5, [] {
            std::unique_ptr<ViewAccount> view = OpenListed(100000);
            view->Shutdown();
            view.reset();
            QApplication::processEvents();
        });
    CurrentTrader.id = kTrader;
}

void QuietTickUnquotedOurs(benchmark::State& state)
{
    PrepareOpenFirm();
    const auto quoted = static_cast<int>(state.range(0));
    const bool big = quoted == 100000;
    CurrentTrader.id = big ? kBigOpenTrader : kMidOpenTrader;
    const uint32_t firstAccount = big ? kFirstBigAccount : kFirstOpenAccount;
    const uint32_t accounts = big ? 200 : 100;
    std::vector<itemPosition> unquoted;
    for (uint32_t a = 0; a < accounts; ++a) {
        itemPosition position;
        position.accid = firstAccount + a;
        CopyText(position.secsym, "UNQ" + std::to_string(a));
        position.type = itemPosition::kMargin;
        position.shares = 100;
        position.avgCost = 5.5;
        UpdatePosition(position, 0xFFFF);
        unquoted.push_back(position);
    }
    const int positions = quoted + static_cast<int>(accounts);
    bench::TurnWatch watch;
    for (auto _ : state) {
        auto view = OpenListed(positions);
        if (view->PositionGrid()->GetRowCount() != positions + 1) {
            state.SkipWithError("the sheet does not show every position");
            break;
        }
        view->OnTimerTick(); // the first after the listing
        QApplication::processEvents();
        bench::TurnFigures quiet;
        for (int tick = 0; tick < 10; ++tick) {
            watch.Start();
            view->OnTimerTick();
            QApplication::processEvents();
            quiet.Add(watch);
        }
        quiet.Write(state, "quiet_tick_");
        view->Shutdown();
        view.reset();
    }
    for (itemPosition& position : unquoted) {
        position.shares = 0;
        UpdatePosition(position, 0xFFFF);
    }
    CurrentTrader.id = kTrader;
    bench::SetUnits(state, positions);
}

void ListTickOurs(benchmark::State& state)
{
    PrepareOpenFirm();
    const auto positions = static_cast<int>(state.range(0));
    CurrentTrader.id = positions == 100000 ? kBigOpenTrader : kMidOpenTrader;
    const int accounts = positions == 100000 ? 200 : 100;
    bench::TurnWatch watch;
    for (auto _ : state) {
        viewMngAccount view;
        view.resize(800, 500);
        view.OnInitialUpdate();
        view.show();
        QApplication::processEvents();
        // A tick of the 400 ms timer after `before`, measured with it.
        const auto measuredTick = [&](const char* prefix, const std::function<void()>& before) {
            watch.Start();
            before();
            view.OnTimer(TraderManagerView::kPeriodicTimer);
            QApplication::processEvents();
            bench::TurnFigures figures;
            figures.Add(watch);
            figures.Write(state, prefix);
        };
        measuredTick("first_tick_", [] {});
        if (view.Grid()->GetRowCount() != accounts + 1) {
            state.SkipWithError("the account list does not show every account");
            break;
        }
        measuredTick("tick_", [] {});
        IssueInfo* info = GetIssueInfo(positions == 100000 ? BigSymbol(7) : Symbol(7), 1);
        measuredTick("quote_", [info] {
            info->bid += 0.5;
            info->ask += 0.5;
            info->last += 0.5;
            info->NotifyLevel1(0);
        });
        view.Shutdown();
    }
    CurrentTrader.id = kTrader;
    bench::SetUnits(state, positions);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const auto configure = [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond); };
    bench::Compare({"accounts/tick:200_accounts_2000_positions_100000_trades", "tick", "record", {}},
                   {"ViewAccount::OnTimerTick: every position row and account row rewritten", TickOurs},
                   {{"one walk over the same positions (quote figures, market value) and trades (shares)",
                     WalkBaseline}},
                   configure);
    bench::Compare({"accounts/list_tick:200_accounts_2000_positions_100000_trades", "tick", "record", {}},
                   {"viewMngAccount::RefreshAll: every account row of the account list", TickAccountList},
                   {{"one walk over the same positions (quote figures, market value) and trades (shares)",
                     WalkBaseline}},
                   configure);
    for (const int arriving : {500, 1000, 2000}) {
        const std::string n = std::to_string(arriving);
        bench::Compare({"accounts/arriving:" + n + "_positions_200_accounts", "arrival", "position", {}},
                       {"ViewAccount open while the positions arrive, ten ticks on the way", ArrivingOurs},
                       {{"the records layer: the same positions stored, walked at the same ten points",
                         ArrivingBaseline}},
                       [arriving](benchmark::internal::Benchmark* b) {
                           b->Arg(arriving)->Unit(benchmark::kMillisecond)->MinTime(1);
                       });
    }
    for (const int positions : {2000, 20000, 100000})
        bench::Compare({"accounts/open:" + std::to_string(positions) + "_positions", "open", "position",
                        {"open_cpu_s", "open_longest_turn_ms", "open_longest_turn_cpu_ms", "arrival_cpu_s",
                         "arrival_longest_turn_ms", "arrival_longest_turn_cpu_ms", "tick_cpu_s",
                         "tick_longest_turn_ms", "quote_cpu_s", "quote_longest_turn_ms"}},
                       {"ViewAccount opened over the trader's positions, then one position arriving", OpenOurs}, {},
                       [positions](benchmark::internal::Benchmark* b) {
                           b->Arg(positions)->Unit(benchmark::kMillisecond)->Iterations(1);
                       });
    for (const int positions : {10000, 100000})
        bench::Compare({"accounts/quiet_tick_unquoted:" + std::to_string(positions) + "_positions", "tick", "position",
                        {"quiet_tick_cpu_s", "quiet_tick_longest_turn_ms", "quiet_tick_longest_turn_cpu_ms"}},
                       {"ViewAccount listed with one unquoted position per account, then ten quiet ticks",
                        QuietTickUnquotedOurs},
                       {},
                       [positions](benchmark::internal::Benchmark* b) {
                           b->Arg(positions)->Unit(benchmark::kMillisecond)->Iterations(1);
                       });
    for (const int positions : {10000, 100000})
        bench::Compare({"accounts/list_ticks:" + std::to_string(positions) + "_positions", "tick", "position",
                        {"first_tick_cpu_s", "tick_cpu_s", "tick_longest_turn_ms", "quote_cpu_s"}},
                       {"viewMngAccount's 400 ms tick: the first, one with nothing changed, one after a quote",
                        ListTickOurs},
                       {},
                       [positions](benchmark::internal::Benchmark* b) {
                           b->Arg(positions)->Unit(benchmark::kMillisecond)->Iterations(1);
                       });
    bench::Compare({"accounts/open_close:5_cycles_100000_positions", "", "", bench::CycleCounters()},
                   {"ViewAccount opened over 100,000 positions and closed, five times", OpenCloseCycles}, {},
                   [](benchmark::internal::Benchmark* b) { b->Iterations(1); });
    return bench::RunAll(argc, argv);
}
