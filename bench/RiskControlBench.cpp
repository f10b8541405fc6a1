// Risk Control showing an account of N positions (10,000 and 100,000) in a firm of 2,000
// accounts, the view offscreen at 1200 x 700, as an administrator sees it.
//
//   show - the account clicked (its positions listed anew, the position grid fitted once
//          every row is there): the CPU seconds, and the longest turn of the event loop
//          in ms; then the first tick of the refresh timer (every account row and every
//          position row computed again), a tick with nothing changed, and the quote of one
//          symbol of the account (3 positions) moving and the next tick showing it: the
//          CPU seconds of each. The aims: each within 1 s of CPU, 100,000 within 12 times
//          10,000, no turn over 500 ms, a tick with nothing changed under 50 ms at
//          100,000. Run it on one core beside the same bench built from the code before.
#include "bench/Comparison.h"
#include "bench/FirmSeed.h"
#include "bench/TurnWatch.h"
#include "client/managers/risk/viewRiskCtrlNew.h"
#include "net/codec/PkgBlock.h"
#include "net/order/CSocketOrderServer.h"
#include "records/IssueInfo.h"
#include "records/RecordLayer.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "records/itemPosition.h"
#include "records/itemTrader.h"
#include "ui/grid/CGridCtrlEx.h"

#include <QApplication>
#include <QDeadlineTimer>

#include <cstdio>
#include <functional>
#include <string>

namespace {

constexpr uint32_t kAccounts = 2000, kFirstAccount = 7001;

// The account shown for N positions.
uint32_t AccountOf(int positions)
{
    return positions == 100000 ? kFirstAccount : kFirstAccount + 1;
}

// The firm once: its accounts, two of them holding 100,000 and 10,000 positions.
void PrepareFirm()
{
    static const bool ready = [] {
        InitPkgBlockPool(16);
        InstallRecordLayer();
        CurrentTrader.SetAdmin();
        CurrentTrader.branchId = 0;
        for (uint32_t a = 0; a < kAccounts; ++a) {
            bench::StoreAccount(bench::FirmAccount(kFirstAccount + a, "RSK" + std::to_string(a)));
        }
        for (int positions : {100000, 10000}) {
            for (int n = 0; n < positions; ++n) {
                itemPosition position;
                position.accid = AccountOf(positions);
                position.brid = 1;
                std::snprintf(position.secsym, sizeof position.secsym, "R%05d", n / 3);
                position.type = static_cast<uint8_t>(1 + n % 3);
                position.shares = 100 + n % 50;
                position.avgCost = 10.25 + n % 100;
                UpdatePosition(position, 0xFFFF);
            }
        }
        return true;
    }();
    (void)ready;
}

void ShowAccount(benchmark::State& state)
{
    PrepareFirm();
    const auto positions = static_cast<int>(state.range(0));
    viewRiskCtrlNew view;
    view.resize(1200, 700);
    view.OnInitialUpdate();
    view.show();
    QApplication::processEvents();
    bench::TurnWatch watch;
    for (auto _ : state) {
        view.ShowPositions(kFirstAccount + 5); // an account of no positions first
        QApplication::processEvents();
        watch.Start();
        view.ShowPositions(AccountOf(positions));
        // A long account's rows may come a part per turn: the grid is fitted once they are all there.
        for (QDeadlineTimer deadline(600000);
             view.PositionGrid()->GetRowCount() < positions + 1 && !deadline.hasExpired();)
            QApplication::processEvents();
        view.PositionGrid()->AutoSizeColumns();
        QApplication::processEvents();
        bench::TurnFigures show;
        show.Add(watch);
        show.Write(state, "show_");
        if (view.PositionGrid()->GetRowCount() != positions + 1) {
            state.SkipWithError("the grid does not list every position");
            return;
        }
        // A tick of the refresh timer after `before`, measured with it.
        const auto measuredTick = [&](const char* prefix, const std::function<void()>& before) {
            watch.Start();
            before();
            view.OnTimer(viewRiskCtrlNew::kRefreshTimer);
            QApplication::processEvents();
            bench::TurnFigures figures;
            figures.Add(watch);
            figures.Write(state, prefix);
        };
        measuredTick("first_tick_", [] {});
        measuredTick("tick_", [] {});
        char symbol[16];
        std::snprintf(symbol, sizeof symbol, "R%05d", positions / 6);
        IssueInfo* info = GetIssueInfo(symbol, 1);
        measuredTick("quote_", [info] {
            info->bid += 0.5;
            info->ask = info->bid + 0.02;
            info->last = info->bid + 0.01;
            info->NotifyLevel1(0);
        });
    }
    bench::SetUnits(state, positions);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (int positions : {10000, 100000})
        bench::Compare({"risk/show:" + std::to_string(positions) + "_positions", "account shown", "position",
                        {"show_cpu_s", "show_longest_turn_ms", "show_longest_turn_cpu_ms", "first_tick_cpu_s",
                         "tick_cpu_s", "tick_longest_turn_ms", "tick_longest_turn_cpu_ms", "quote_cpu_s"}},
                       {"Risk Control: the account clicked, its first tick, a tick with nothing changed, one quote",
                        ShowAccount},
                       {},
                       [positions](benchmark::internal::Benchmark* b) {
                           b->Arg(positions)->Unit(benchmark::kMillisecond)->Iterations(1);
                       });
    return bench::RunAll(argc, argv);
}
