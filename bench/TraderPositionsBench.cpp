// The trader's position manager over N positions (10,000 and 100,000) of 10 linked
// accounts, every symbol quoted, with one open trade for every second position, the view
// offscreen at 1200 x 500.
//
//   open - the view made and set up, its rows listed (a part a turn where it lists them
//          so) and painted: the CPU seconds and the longest turn of the event loop.
//   fill - one trade of a listed position arrives (stored and told to the screen, the
//          position's shares moved) and the next refresh tick shows it.
//   tick - one refresh tick with nothing changed.
//   quote - the quote of one symbol (3 positions) moves and the next refresh tick shows it.
// The aims: 100,000 within about 12 times 10,000, no turn over 500 ms, a tick with
// nothing changed under 50 ms at 100,000. Run it on one core beside the same bench
// built from the code before.
#include "bench/Comparison.h"
#include "bench/FirmSeed.h"
#include "bench/TurnWatch.h"
#include "client/managers/accountgrids/viewMngPositions.h"
#include "net/codec/PkgBlock.h"
#include "records/IssueInfo.h"
#include "records/RecordLayer.h"
#include "records/StatusText.h"
#include "records/itemPosition.h"
#include "records/itemTrade.h"
#include "records/itemTrader.h"
#include "ui/grid/CGridCtrl.h"

#include <QApplication>
#include <QDeadlineTimer>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr uint32_t kAccountsPerTrader = 10;
// The trader of N positions and his first account.
uint32_t TraderOf(int positions)
{
    return positions == 100000 ? 401 : 402;
}
uint32_t FirstAccountOf(int positions)
{
    return positions == 100000 ? 9001 : 9101;
}

std::string SymbolOf(int positions, int n)
{
    char symbol[16];
    std::snprintf(symbol, sizeof symbol, "%c%05d", positions == 100000 ? 'P' : 'Q', n / 3);
    return symbol;
}

// Both firms once: the accounts, their links, positions, quotes and open trades.
void PrepareFirms()
{
    static const bool ready = [] {
        InitPkgBlockPool(16);
        InstallRecordLayer();
        uint32_t tradeId = 700000;
        for (int positions : {100000, 10000}) {
            for (uint32_t a = 0; a < kAccountsPerTrader; ++a) {
                const uint32_t id = FirstAccountOf(positions) + a;
                bench::StoreAccount(bench::FirmAccount(id, "PM" + std::to_string(id)));
                bench::LinkTrader(TraderOf(positions), id);
            }
            for (int n = 0; n < positions; ++n) {
                itemPosition position;
                position.accid = FirstAccountOf(positions) + static_cast<uint32_t>(n) % kAccountsPerTrader;
                position.brid = 1;
                const std::string symbol = SymbolOf(positions, n);
                CopyText(position.secsym, symbol);
                position.type = static_cast<uint8_t>(1 + n % 3);
                position.shares = 100 + n % 50;
                position.avgCost = 10.25 + n % 100;
                UpdatePosition(position, 0xFFFF);
                IssueInfo* info = GetIssueInfo(symbol, 1);
                info->bid = 10.0 + n % 90;
                info->ask = info->bid + 0.02;
                info->last = info->bid + 0.01;
                if (n % 2)
                    continue;
                itemTrade trade;
                trade.tradeid = ++tradeId;
                trade.accid = position.accid;
                CopyText(trade.secsym, symbol);
                trade.status = itemTrade::kOpen | (n % 4 ? itemTrade::kBuy : 0) |
                               (position.type == 1 ? itemTrade::kCash : 0) |
                               (position.type == 3 ? itemTrade::kShort : 0);
                trade.qty = 100;
                trade.price = 10.5 + n % 70;
                UpdateTrade(trade, 0xFFFFFFFF);
            }
        }
        return true;
    }();
    (void)ready;
}

void OpenFillTick(benchmark::State& state)
{
    PrepareFirms();
    const auto positions = static_cast<int>(state.range(0));
    CurrentTrader.id = TraderOf(positions);
    bench::TurnWatch watch;
    uint32_t fillId = 800000;
    for (auto _ : state) {
        watch.Start();
        auto view = std::make_unique<viewMngPositions>();
        view->resize(1200, 500);
        view->OnInitialUpdate();
        view->show();
        // A long list's rows may come a part per turn.
        for (QDeadlineTimer deadline(900000);
             view->Grid()->GetRowCount() < positions + 1 && !deadline.hasExpired();)
            QApplication::processEvents();
        QApplication::processEvents();
        bench::TurnFigures open;
        open.Add(watch);
        open.Write(state, "open_");
        if (view->Grid()->GetRowCount() != positions + 1) {
            state.SkipWithError("the manager does not list every position");
            break;
        }

        // One fill of the position in the middle: a trade stored and told, its shares moved.
        const int middle = positions / 2;
        itemPosition* position = FindPosition(FirstAccountOf(positions) + middle % kAccountsPerTrader,
                                              SymbolOf(positions, middle), static_cast<uint8_t>(1 + middle % 3));
        if (!position) {
            state.SkipWithError("the filled position is not stored");
            break;
        }
        watch.Start();
        itemTrade trade;
        trade.tradeid = ++fillId;
        trade.accid = position->accid;
        std::memcpy(trade.secsym, position->secsym, sizeof trade.secsym);
        trade.status = itemTrade::kOpen | itemTrade::kBuy | (position->type == 1 ? itemTrade::kCash : 0) |
                       (position->type == 3 ? itemTrade::kShort : 0);
        trade.qty = 100;
        trade.price = 12.5;
        if (const itemTrade* stored = UpdateTrade(trade, 0xFFFFFFFF))
            TradeChanged()(*stored, 0xFFFFFFFF);
        position->shares += 100;
        view->OnTimer(TraderManagerView::kPeriodicTimer);
        QApplication::processEvents();
        bench::TurnFigures fill;
        fill.Add(watch);
        fill.Write(state, "fill_");

        watch.Start();
        view->OnTimer(TraderManagerView::kPeriodicTimer);
        QApplication::processEvents();
        bench::TurnFigures tick;
        tick.Add(watch);
        tick.Write(state, "tick_");

        IssueInfo* info = GetIssueInfo(SymbolOf(positions, middle), 1);
        watch.Start();
        info->bid += 0.5;
        info->ask += 0.5;
        info->last += 0.5;
        info->NotifyLevel1(0);
        view->OnTimer(TraderManagerView::kPeriodicTimer);
        QApplication::processEvents();
        bench::TurnFigures quote;
        quote.Add(watch);
        quote.Write(state, "quote_");
        view.reset();
        QApplication::processEvents();
    }
    bench::SetUnits(state, positions);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (int positions : {10000, 100000})
        bench::Compare({"traderpositions/open:" + std::to_string(positions) + "_positions", "open", "position",
                        {"open_cpu_s", "open_longest_turn_ms", "open_longest_turn_cpu_ms", "fill_cpu_s",
                         "fill_longest_turn_ms", "tick_cpu_s", "tick_longest_turn_ms", "quote_cpu_s",
                         "quote_longest_turn_ms"}},
                       {"viewMngPositions opened, one fill arriving and ticked, one tick with nothing changed, "
                        "one quote and its tick",
                        OpenFillTick},
                       {},
                       [positions](benchmark::internal::Benchmark* b) {
                           b->Arg(positions)->Unit(benchmark::kMillisecond)->Iterations(1);
                       });
    return bench::RunAll(argc, argv);
}
