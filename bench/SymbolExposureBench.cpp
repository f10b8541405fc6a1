// Symbol Exposure over a firm whose positions hold N symbols (10,000 and 100,000; one
// position each in 200 accounts, every symbol quoted), the view offscreen at 1000 x 560,
// as an administrator sees it.
//
//   open     - the screen made and set up (the exposure list built, its symbols taken):
//              the CPU seconds and the longest turn of the event loop in ms.
//   show_all - Show All pressed until every entry has its row, the columns fitted and the
//              rows sorted by symbol: the CPU seconds, and the longest turn in ms (of the
//              clock and of the thread's CPU); then pressed again over those rows. The
//              aims: no turn over 500 ms, 100,000 within 12 times 10,000. Run it on one
//              core beside the same bench built from the code before.
//
//   first_open - the screen's first opening in a program that has no market record of
//              the N symbols yet (run each figure in a fresh process, alone), until every
//              symbol has its market record and its quotes are asked for: the CPU seconds
//              and the longest turn (ms, of the clock and of the thread's CPU). The aims:
//              no turn over 500 ms, linear from 10,000 to 100,000.
#include "bench/Comparison.h"
#include "bench/FirmSeed.h"
#include "bench/RunSampling.h"
#include "bench/TurnWatch.h"
#include "client/backoffice/exposure/SymExpoObj.h"
#include "client/backoffice/exposure/viewAdmSymExpo.h"
#include "net/codec/PkgBlock.h"
#include "records/IssueInfo.h"
#include "records/RecordLayer.h"
#include "records/itemPosition.h"
#include "records/itemTrader.h"
#include "ui/grid/CGridCtrl.h"

#include <QApplication>
#include <QDeadlineTimer>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr uint32_t kAccounts = 200, kFirstAccount = 9001;

// The firm's accounts once; its positions anew for each figure: one in each of `symbols`
// quoted symbols, stored out of their sorted order.
void PrepareFirm(int symbols)
{
    static const bool ready = [] {
        InitPkgBlockPool(16);
        InstallRecordLayer();
        CurrentTrader.SetAdmin();
        CurrentTrader.branchId = 0;
        for (uint32_t a = 0; a < kAccounts; ++a)
            bench::StoreAccount(bench::FirmAccount(kFirstAccount + a, "EXP" + std::to_string(a)));
        return true;
    }();
    (void)ready;
    DeleteAllPositions();
    for (int n = 0; n < symbols; ++n) {
        const int s = int((int64_t(n) * 7919) % symbols);
        itemPosition position;
        position.accid = kFirstAccount + uint32_t(n) % kAccounts;
        position.brid = 1;
        std::snprintf(position.secsym, sizeof position.secsym, "X%06d", s);
        position.type = n % 5 == 4 ? itemPosition::kShortType : itemPosition::kMargin;
        position.shares = 100 + n % 50;
        position.avgCost = 10.25 + n % 100;
        UpdatePosition(position, 0xFFFF);
        IssueInfo* info = GetIssueInfo(position.secsym, 1);
        info->bid = 10.0 + s % 500;
        info->ask = info->bid + 0.02;
        info->last = info->bid + 0.01;
    }
}

std::unique_ptr<viewAdmSymExpo> OpenView()
{
    auto view = std::make_unique<viewAdmSymExpo>();
    view->resize(1000, 560);
    view->OnInitialUpdate();
    view->show();
    return view;
}

// The positions of `symbols` symbols none of which has a market record: "Y000000"... for
// 10,000, "Z000000"... otherwise, so that one figure finds no record of the other's.
void PrepareUnquotedFirm(int symbols)
{
    PrepareFirm(0);
    const char prefix = symbols == 10000 ? 'Y' : 'Z';
    for (int n = 0; n < symbols; ++n) {
        itemPosition position;
        position.accid = kFirstAccount + uint32_t(n) % kAccounts;
        position.brid = 1;
        std::snprintf(position.secsym, sizeof position.secsym, "%c%06d", prefix, n);
        position.type = n % 5 == 4 ? itemPosition::kShortType : itemPosition::kMargin;
        position.shares = 100 + n % 50;
        position.avgCost = 10.25 + n % 100;
        UpdatePosition(position, 0xFFFF);
    }
}

void FirstOpen(benchmark::State& state)
{
    const auto symbols = static_cast<int>(state.range(0));
    PrepareUnquotedFirm(symbols);
    bench::TurnWatch watch;
    for (auto _ : state) {
        const int records = GetIssueInfoCount();
        watch.Start();
        auto view = OpenView();
        // The market records may be made a part per turn.
        for (QDeadlineTimer deadline(600000); GetIssueInfoCount() < records + symbols && !deadline.hasExpired();)
            QApplication::processEvents();
        QApplication::processEvents();
        bench::TurnFigures open;
        open.Add(watch);
        open.Write(state, "open_");
        const bool made = GetIssueInfoCount() == records + symbols && static_cast<int>(ExposureList().size()) == symbols;
        view.reset();
        FreeExposureList();
        if (!made) {
            state.SkipWithError("the opening did not make every symbol's market record");
            break;
        }
    }
    bench::SetUnits(state, symbols);
}

void OpenCloseCycles(benchmark::State& state)
{
    constexpr int kSymbols = 100000;
    PrepareFirm(kSymbols);
    for (auto _ : state)
        bench::MeasureCycles(state, 5, [] {
            auto view = OpenView();
            view->OnShowAll();
            for (QDeadlineTimer deadline(600000);
                 (view->IsListing() || view->MainGrid().GetRowCount() < kSymbols + 1) && !deadline.hasExpired();)
                QApplication::processEvents();
            // The list stays built after the screen closes, until it opens again.
            view.reset();
            QApplication::processEvents();
        });
    FreeExposureList();
}

void ShowAll(benchmark::State& state)
{
    const auto symbols = static_cast<int>(state.range(0));
    PrepareFirm(symbols);
    bench::TurnWatch watch;
    for (auto _ : state) {
        watch.Start();
        auto view = OpenView();
        // The list may be built a part per turn.
        for (QDeadlineTimer deadline(600000); !IsExposureListBuilt() && !deadline.hasExpired();)
            QApplication::processEvents();
        QApplication::processEvents();
        bench::TurnFigures open;
        open.Add(watch);
        open.Write(state, "open_");
        if (static_cast<int>(ExposureList().size()) != symbols) {
            state.SkipWithError("the exposure list does not hold every symbol");
            break;
        }

        CGridCtrl& grid = view->MainGrid();
        // Show All pressed, and again over the rows of the first.
        for (const char* prefix : {"show_", "again_"}) {
            watch.Start();
            view->OnShowAll();
            // A long list's rows may come a part per turn: the columns are fitted and the
            // rows sorted once they are all there.
            for (QDeadlineTimer deadline(600000); grid.GetRowCount() < symbols + 1 && !deadline.hasExpired();)
                QApplication::processEvents();
            for (int turn = 0; turn < 3; ++turn)
                QApplication::processEvents();
            bench::TurnFigures show;
            show.Add(watch);
            show.Write(state, prefix);
        }
        const bool sorted = grid.GetRowCount() == symbols + 1 &&
                            grid.GetItemText(1, viewAdmSymExpo::kSymbol) < grid.GetItemText(2, viewAdmSymExpo::kSymbol) &&
                            grid.GetItemText(symbols - 1, viewAdmSymExpo::kSymbol) <
                                grid.GetItemText(symbols, viewAdmSymExpo::kSymbol);
        view.reset();
        FreeExposureList();
        if (!sorted) {
            state.SkipWithError("the grid does not list every entry sorted");
            break;
        }
    }
    bench::SetUnits(state, symbols);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (int symbols : {10000, 100000})
        bench::Compare({"exposure/show_all:" + std::to_string(symbols) + "_symbols", "Show All", "symbol",
                        {"open_cpu_s", "open_longest_turn_ms", "show_cpu_s", "show_longest_turn_ms",
                         "show_longest_turn_cpu_ms", "again_longest_turn_ms", "again_longest_turn_cpu_ms"}},
                       {"Symbol Exposure opened, then Show All until every row is listed, fitted and sorted",
                        ShowAll},
                       {},
                       [symbols](benchmark::internal::Benchmark* b) {
                           b->Arg(symbols)->Unit(benchmark::kMillisecond)->Iterations(1);
                       });
    for (int symbols : {10000, 100000})
        bench::Compare({"exposure/first_open:" + std::to_string(symbols) + "_symbols", "open", "symbol",
                        {"open_cpu_s", "open_longest_turn_ms", "open_longest_turn_cpu_ms"}},
                       {"Symbol Exposure's first opening over symbols without market records", FirstOpen}, {},
                       [symbols](benchmark::internal::Benchmark* b) {
                           b->Arg(symbols)->Unit(benchmark::kMillisecond)->Iterations(1);
                       });
    bench::Compare({"exposure/open_close:5_cycles_100000_symbols", "", "", bench::CycleCounters()},
                   {"viewAdmSymExpo opened over 100,000 symbols, Show All, closed, five times", OpenCloseCycles}, {},
                   [](benchmark::internal::Benchmark* b) { b->Iterations(1); });
    return bench::RunAll(argc, argv);
}
