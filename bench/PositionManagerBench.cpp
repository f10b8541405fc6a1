// The back-office position manager over a store of 100,000 positions: one account of
// 100,000 symbols, as the test order server's sample download gives them.
//
//   filter - with the positions stored, the manager is opened offscreen (1200 x 679),
//            Filter is pressed with every criterion "any" and the window paints once:
//            per iteration, closing it untimed. Beside it the records layer alone
//            walking the same 100,000 positions with the filter's test and their
//            account's look-up. The aim: the manager's Filter within 0.5 s.
//
//   filter_export - the manager open over the positions of one account (10,000: a second
//            account's; 100,000: the first's), Filter pressed for that account, then
//            Export To CSV (its file dialog answered at once) until the file is written:
//            the CPU seconds, the longest turn of the event loop (ms, of the clock and
//            of the thread's CPU), and the heap the screen keeps once the file is written
//            (MiB). The aims: every turn under 0.5 s, linear from 10,000 to 100,000, nothing
//            kept for the file. Run it on one core beside the same bench built from the
//            code before.
//
//   sort - the manager open and filtered as for filter_export, then Sort pressed on the
//            Shares column: the CPU seconds, the longest turn (ms, of the clock and of
//            the thread's CPU), the heap the screen keeps after it (MiB), the symbols
//            whose quotes the screen holds and the market records made. The aims: every
//            turn under 0.5 s, no row kept written, no quote taken and no record made
//            for the rows that wait to be written.
#include "bench/Comparison.h"
#include "bench/PaintCounter.h"
#include "bench/RunSampling.h"
#include "bench/TurnWatch.h"
#include "client/backoffice/positions/PositionColumns.h"
#include "client/backoffice/positions/viewPosition.h"
#include "net/codec/PkgBlock.h"
#include "net/order/CSocketOrderServer.h"
#include "records/IssueInfo.h"
#include "records/RecordLayer.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "records/itemPosition.h"
#include "records/itemTrader.h"
#include "tools/testserver/SeedFile.h"
#include "tools/testserver/SeedPackets.h"
#include "ui/grid/CGridCtrl.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <malloc.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

constexpr int kPositions = 100000;
constexpr uint32_t kAccount = 5001;
constexpr int kFilterButton = 1156;
constexpr int kFrameWidth = 1200, kFrameHeight = 679;

// "SA", "SB", ... as the sample download names its symbols.
std::string SampleSymbol(uint32_t n)
{
    std::string symbol = "S";
    for (uint32_t rest = n;; rest /= 26) {
        symbol += static_cast<char>('A' + rest % 26);
        if (rest < 26)
            break;
    }
    return symbol;
}

// An account of `count` positions in the sample symbols, as the sample download gives
// them: each with `shares` and more, at `cost` and more.
void StoreAccount(uint32_t id, const char* name, int count, int32_t shares, double cost)
{
    testserver::SeedAccount seeded;
    seeded.id = id;
    seeded.name = name;
    seeded.branchId = 1;
    seeded.flags = 1;
    testpeer::Bytes packet = testserver::seedpackets::Account(seeded);
    g_OrderServer.ProcessPackage(packet.data());
    for (uint32_t n = 0; n < static_cast<uint32_t>(count); ++n) {
        itemPosition position;
        position.accid = id;
        position.brid = 1;
        CopyText(position.secsym, SampleSymbol(n));
        position.type = static_cast<uint8_t>(1 + n % 3);
        position.initShares = position.shares = shares + static_cast<int32_t>(n % 50) * 10;
        position.avgCost = cost + (n % 400) / 8.0;
        UpdatePosition(position, 0xFFFF);
    }
}

void Prepare()
{
    static const bool ready = [] {
        InitPkgBlockPool(16);
        InstallRecordLayer();
        CurrentTrader.SetAdmin();
        CurrentTrader.branchId = 0;
        StoreAccount(kAccount, "A0001", kPositions, 100, 20);
        return true;
    }();
    (void)ready;
}

using bench::Seconds;

std::unique_ptr<viewPosition> Open()
{
    auto view = std::make_unique<viewPosition>();
    view->resize(kFrameWidth, kFrameHeight);
    view->OnInitialUpdate();
    view->show();
    return view;
}

void FilterOurs(benchmark::State& state)
{
    Prepare();
    {
        std::unique_ptr<viewPosition> warm = Open();
        warm->Button(kFilterButton)->click();
        QApplication::processEvents();
    }
    QApplication::processEvents();
    double filter = 0, paint = 0;
    int64_t rounds = 0;
    for (auto _ : state) {
        std::unique_ptr<viewPosition> view = Open();
        const auto t1 = std::chrono::steady_clock::now();
        view->Button(kFilterButton)->click();
        const auto t2 = std::chrono::steady_clock::now();
        PaintCounter counter;
        view->Grid()->viewport()->installEventFilter(&counter);
        QApplication::processEvents();
        const auto t3 = std::chrono::steady_clock::now();
        state.PauseTiming();
        if (view->Grid()->GetRowCount() != kPositions + 1 || counter.events == 0) {
            state.ResumeTiming();
            state.SkipWithError("the manager does not show and paint every stored position");
            return;
        }
        view->Grid()->viewport()->removeEventFilter(&counter);
        view.reset();
        QApplication::processEvents();
        filter += Seconds(t2 - t1);
        paint += Seconds(t3 - t2);
        ++rounds;
        state.ResumeTiming();
    }
    if (rounds) {
        state.counters["filter_ms"] = filter * 1e3 / rounds;
        state.counters["paint_ms"] = paint * 1e3 / rounds;
    }
    bench::SetUnits(state, kPositions);
}

// The records layer on the same positions: the filter's test of each and its account.
void WalkBaseline(benchmark::State& state)
{
    Prepare();
    for (auto _ : state) {
        int listed = 0;
        ForEachPosition([&](itemPosition& position) {
            const itemAccount* account = FindAccount(position.accid);
            listed += account && !account->IsDeleted() && position.accid == kAccount ? 1 : 0;
        });
        if (listed != kPositions) {
            state.SkipWithError("the walk did not find every position");
            return;
        }
    }
    bench::SetUnits(state, kPositions);
}

// A second account of 10,000 positions, stored once the figures over the first alone ran.
constexpr uint32_t kSecondAccount = 5002;
constexpr int kSecondPositions = 10000;

void PrepareSecondAccount()
{
    static const bool ready = [] {
        Prepare();
        StoreAccount(kSecondAccount, "A0002", kSecondPositions, 200, 30);
        return true;
    }();
    (void)ready;
}

// The heap in use once the allocator gave back what it could.
double TrimmedHeapBytes()
{
    malloc_trim(0);
    return bench::HeapBytes();
}

// The screen closed (its rows freed), then the case's check: false skips the figure.
bool CloseChecked(benchmark::State& state, std::unique_ptr<viewPosition>& view, bool passed, const char* error)
{
    view.reset();
    QApplication::processEvents();
    if (!passed)
        state.SkipWithError(error);
    return passed;
}

// Filter pressed for the account of `positions` positions (10,000: the second account's;
// 100,000: the first's).
void FilterAccount(viewPosition& view, int positions)
{
    view.FilterPanel().Account()->setText(QLatin1String(positions == kPositions ? "A0001" : "A0002"));
    view.Button(kFilterButton)->click();
}

void FilterExportOurs(benchmark::State& state)
{
    PrepareSecondAccount();
    const auto positions = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("positions.csv"));
    bench::TurnWatch watch;
    for (auto _ : state) {
        std::unique_ptr<viewPosition> view = Open();
        QApplication::processEvents();
        QFile::remove(path);
        view->Export().pickFile = [&] { return path; };
        const double heap = TrimmedHeapBytes();
        watch.Start();
        FilterAccount(*view, positions);
        QApplication::processEvents();
        view->OnExportCsv();
        for (QDeadlineTimer deadline(600000); !QFile::exists(path) && !deadline.hasExpired();)
            QApplication::processEvents();
        QApplication::processEvents();
        bench::TurnFigures figures;
        figures.Add(watch);
        figures.Write(state);
        state.counters["kept_heap_MiB"] = (TrimmedHeapBytes() - heap) / (1024.0 * 1024.0);
        QFile file(path);
        const bool whole = view->Grid()->GetRowCount() == positions + 1 && file.open(QIODevice::ReadOnly) &&
                           file.readAll().count('\n') == positions + 1;
        if (!CloseChecked(state, view, whole, "the file does not hold a line for every position of the account"))
            return;
    }
    bench::SetUnits(state, positions);
}

void SortOurs(benchmark::State& state)
{
    PrepareSecondAccount();
    const auto positions = static_cast<int>(state.range(0));
    bench::TurnWatch watch;
    for (auto _ : state) {
        std::unique_ptr<viewPosition> view = Open();
        QApplication::processEvents();
        FilterAccount(*view, positions);
        QApplication::processEvents();
        CGridCtrl& grid = *view->Grid();
        const int records = GetIssueInfoCount();
        const double heap = TrimmedHeapBytes();
        watch.Start();
        grid.SetFocusCell(1, admpositions::kShares);
        view->OnSort();
        for (int turn = 0; turn < 3; ++turn)
            QApplication::processEvents();
        bench::TurnFigures figures;
        figures.Add(watch);
        figures.Write(state);
        state.counters["kept_heap_MiB"] = (TrimmedHeapBytes() - heap) / (1024.0 * 1024.0);
        state.counters["quote_symbols"] = view->QuoteRows().Symbols();
        state.counters["records_made"] = GetIssueInfoCount() - records;
        // Each press flips the direction: the top, middle and bottom rows in one order.
        view->CompleteRows();
        const auto shares = [&](int row) { return grid.GetItemText(row, admpositions::kShares).toInt(); };
        const int top = shares(1), middle = shares(positions / 2), bottom = shares(positions);
        const bool sorted = grid.GetRowCount() == positions + 1 && top != bottom &&
                            ((top <= middle && middle <= bottom) || (top >= middle && middle >= bottom));
        if (!CloseChecked(state, view, sorted, "the rows are not sorted by their shares"))
            return;
    }
    bench::SetUnits(state, positions);
}

void OpenCloseCycles(benchmark::State& state)
{
    PrepareSecondAccount();
    for (auto _ : state)
        bench::MeasureCycles(state, 5, [] {
            std::unique_ptr<viewPosition> view = Open();
            QApplication::processEvents();
            FilterAccount(*view, kPositions);
            QApplication::processEvents();
            view.reset();
            QApplication::processEvents();
        });
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::Compare({"positions/filter:100000_positions", "filter", "position", {}},
                   {"viewPosition opened, Filter pressed, painted once", FilterOurs},
                   {{"the records layer alone: the same positions walked, tested and their account found", WalkBaseline}},
                   [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->MinTime(2); });
    for (const int positions : {kSecondPositions, kPositions})
        bench::Compare({"positions/filter_export:" + std::to_string(positions) + "_positions", "export", "position",
                        {"cpu_s", "longest_turn_ms", "longest_turn_cpu_ms", "kept_heap_MiB"}},
                       {"viewPosition: Filter, then Export To CSV until the file is written", FilterExportOurs}, {},
                       [positions](benchmark::internal::Benchmark* b) {
                           b->Arg(positions)->Unit(benchmark::kMillisecond)->Iterations(1);
                       });
    for (const int positions : {kSecondPositions, kPositions})
        bench::Compare({"positions/sort:" + std::to_string(positions) + "_positions", "sort", "position",
                        {"cpu_s", "longest_turn_ms", "longest_turn_cpu_ms", "kept_heap_MiB", "quote_symbols",
                         "records_made"}},
                       {"viewPosition: Sort on the Shares column after Filter", SortOurs}, {},
                       [positions](benchmark::internal::Benchmark* b) {
                           b->Arg(positions)->Unit(benchmark::kMillisecond)->Iterations(1);
                       });
    bench::Compare({"positions/open_close:5_cycles_100000_positions", "", "", bench::CycleCounters()},
                   {"viewPosition opened, filtered over 100,000 positions and closed, five times", OpenCloseCycles}, {},
                   [](benchmark::internal::Benchmark* b) { b->Iterations(1); });
    return bench::RunAll(argc, argv);
}
