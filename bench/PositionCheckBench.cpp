// The position check over a store of 100,000 positions (1,000 accounts of 100 symbols).
//
//   compare - Compare on a clearing file of 1,000,000 lines (ten lines a position; every
//             1,000th position's lines sum to a different quantity) in the shown dialog:
//             the file read, aggregated and compared with the store's positions, the
//             three lists loaded and painted. Beside it the same file read and split
//             into lines. The aim: at most 5 times the split. Counters: the CPU seconds
//             and the longest turn of the event loop (ms), for the file is read a part
//             per turn.
//   rows    - Compare on a file of one line that matches no position, in the shown
//             dialog: the store's 100,000 positions collected, compared and loaded into
//             the own-only list, and painted; beside a walk over the store's 100,000
//             positions. The aim: at most 10 times the walk.
//   saved   - "Compare with Yesterday saved File" on a saved positions file of N lines
//             (10,000 and 100,000: one line a position, every 1,000th with another
//             quantity), each line's account looked up among the firm's accounts; the
//             accounts of the positions the file leaves out are in the account filter.
//             Counters: the CPU seconds and the longest turn of the event loop (ms) until
//             the lists show. The aims: within 1 s of CPU, 100,000 lines within 12 times
//             10,000, no turn over 500 ms.
//   osi     - the same for Compare with Penson OSI on N lines (20,000 and 200,000: two
//             lines a position, each of half its quantity).
//   delete  - after a Compare giving N own-only rows (10,000 and 100,000: the one-line
//             file, the accounts past the first N positions' in the account filter),
//             every row selected and Delete confirmed: the CPU seconds and the longest
//             turn of the event loop (ms) until the list is empty and the requests were
//             handed on. The aims: no turn over 500 ms, 100,000 within 12 times 10,000.
//             The order connection is not connected: the requests are dropped where they
//             would be sent.
//   repaint - after a Compare, Update on one mismatch row on screen (the row leaves the
//             list): the counters give the area painted in rows of the list, the area
//             painted outside the rows from that row down, and the area painted in the
//             other two lists. The aim: one row, nothing outside, nothing elsewhere.
#include "bench/Comparison.h"
#include "bench/PaintCounter.h"
#include "bench/TurnWatch.h"
#include "client/backoffice/reconcile/PositionCheckGrid.h"
#include "client/backoffice/reconcile/dlgPositionCheck.h"
#include "core/IUserNotify.h"
#include "net/codec/PkgBlock.h"
#include "net/order/CSocketOrderServer.h"
#include "records/RecordLayer.h"
#include "records/StatusText.h"
#include "records/backoffice/PositionComparison.h"
#include "records/itemPosition.h"
#include "records/itemTrader.h"
#include "tools/testserver/SeedFile.h"
#include "tools/testserver/SeedPackets.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/GridRepaintPacer.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kLines = 1000000, kAccounts = 1000, kSymbolsPerAccount = 100, kOwn = kAccounts * kSymbolsPerAccount;
constexpr int kMismatches = kOwn / 1000;

std::string AccountName(int account)
{
    char name[16];
    std::snprintf(name, sizeof name, "A%04d", account);
    return name;
}

std::string SymbolName(int symbol)
{
    char name[16];
    std::snprintf(name, sizeof name, "SYM%03d", symbol);
    return name;
}

// Answers every question with OK or Yes.
class Agreeing : public IUserNotify
{
public:
    PromptAnswer Prompt(const std::string&, const std::string&, PromptButtons buttons) override
    {
        return buttons == PromptButtons::YesNo || buttons == PromptButtons::YesNoCancel ? PromptAnswer::Yes
                                                                                       : PromptAnswer::Ok;
    }
};

std::string TempFile(const char* name)
{
    return QDir::tempPath().toStdString() + "/" + name;
}

// The accounts and their positions (100 shares each) in the store, the administrator
// logged in, and the clearing files written once: the large one's path.
const std::string& Prepare()
{
    static const std::string path = [] {
        InitPkgBlockPool(16);
        InstallRecordLayer();
        static Agreeing agreeing;
        SetUserNotify(&agreeing);
        CurrentTrader.SetAdmin();
        CurrentTrader.branchId = 0;
        for (int a = 0; a < kAccounts; ++a) {
            testserver::SeedAccount seeded;
            seeded.id = uint32_t(5001 + a);
            seeded.name = AccountName(a);
            seeded.branchId = 1;
            seeded.flags = 1;
            testpeer::Bytes packet = testserver::seedpackets::Account(seeded);
            g_OrderServer.ProcessPackage(packet.data());
            for (int s = 0; s < kSymbolsPerAccount; ++s) {
                itemPosition position;
                position.accid = seeded.id;
                position.brid = 1;
                CopyText(position.secsym, SymbolName(s));
                position.type = itemPosition::kMargin;
                position.initShares = 100;
                UpdatePosition(position, 0xFFFF);
            }
        }
        std::ofstream(TempFile("varenta-poscheck-one-line.txt"), std::ios::binary) << "NOBODY,NONE,,2,1,1\r\n";
        const std::string file = TempFile("varenta-poscheck-bench.txt");
        std::ofstream out(file, std::ios::binary);
        char line[64];
        for (int i = 0; i < kLines; ++i) {
            const int own = i / 10;
            std::snprintf(line, sizeof line, "%s,%s,,2,%d,12.5\r\n", AccountName(own / kSymbolsPerAccount).c_str(),
                          SymbolName(own % kSymbolsPerAccount).c_str(), own % 1000 == 0 ? 11 : 10);
            out << line;
        }
        return file;
    }();
    return path;
}

// Runs the events until a compare that reads its file over several turns, and so locks
// its commands meanwhile, has read it whole.
void WaitForCompare(dlgPositionCheck& dialog)
{
    QPushButton* compare = dialog.findChild<QPushButton*>(QStringLiteral("1832"));
    while (compare && !compare->isEnabled())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

// The dialog as the user sees it, reading the clearing file on Compare.
struct ShownCheck
{
    dlgPositionCheck dialog;

    // Compare reads the large file, or the file of one line.
    explicit ShownCheck(bool large = true)
    {
        dialog.resize(1200, 700);
        dialog.show();
        dialog.SourceBox()->setCurrentText(QStringLiteral("North"));
        const std::string& largeFile = Prepare();
        const QString path = QString::fromStdString(large ? largeFile : TempFile("varenta-poscheck-one-line.txt"));
        dialog.pickOpenFile = [path](const QString&, const QString&) { return path; };
        QApplication::processEvents();
    }
    // Runs Compare until its file is read whole and the lists show; whether they hold the
    // rows they should.
    bool Compare(int mismatches, int ownOnly, int fileOnly)
    {
        dialog.OnCompare();
        WaitForCompare(dialog);
        Settle();
        return dialog.MismatchGrid()->Grid()->GetRowCount() == mismatches + 1 &&
               dialog.OwnOnlyGrid()->Grid()->GetRowCount() == ownOnly + 1 &&
               dialog.FileOnlyGrid()->Grid()->GetRowCount() == fileOnly + 1;
    }
    // Runs the events until no grid holds a repaint for its frame's end.
    static void Settle()
    {
        QApplication::processEvents();
        while (GridRepaintPacer::AnyWaiting()) {
            QThread::msleep(1);
            QApplication::processEvents();
        }
    }
};

void CompareOurs(benchmark::State& state)
{
    ShownCheck check;
    bench::TurnWatch watch;
    bench::TurnFigures figures;
    for (auto _ : state) {
        watch.Start();
        if (!check.Compare(kMismatches, 0, 0)) {
            state.SkipWithError("unexpected lists");
            return;
        }
        figures.Add(watch);
    }
    figures.Write(state);
    bench::SetUnits(state, kLines);
}

void LineSplitBaseline(benchmark::State& state)
{
    const std::string& path = Prepare();
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        const std::string all = bytes.str();
        std::vector<std::string_view> lines;
        size_t start = 0;
        while (start < all.size()) {
            size_t end = all.find('\n', start);
            if (end == std::string::npos)
                end = all.size();
            lines.push_back(std::string_view(all).substr(start, end - start));
            start = end + 1;
        }
        benchmark::DoNotOptimize(lines.data());
    }
    bench::SetUnits(state, kLines);
}

void RowsOurs(benchmark::State& state)
{
    ShownCheck check(false);
    for (auto _ : state)
        if (!check.Compare(0, kOwn, 1)) {
            state.SkipWithError("unexpected lists");
            return;
        }
    bench::SetUnits(state, kOwn);
}

void StoreWalkBaseline(benchmark::State& state)
{
    Prepare();
    for (auto _ : state) {
        int64_t shares = 0;
        ForEachPosition([&](itemPosition& position) { shares += position.initShares; });
        benchmark::DoNotOptimize(shares);
    }
    bench::SetUnits(state, kOwn);
}

// An account filter in the program directory `home` naming every account past the
// first `positions` positions of the store.
void WriteAccountFilter(const QTemporaryDir& home, int positions)
{
    std::ofstream filter(home.filePath(QStringLiteral("PosCheckAccFilter.txt")).toStdString(), std::ios::binary);
    for (int account = positions / kSymbolsPerAccount; account < kAccounts; ++account)
        filter << AccountName(account) << "\r\n";
}

// The layouts the per-line account look-up reads: the saved file (one line a position)
// and Penson OSI (two lines a position).
enum class LookupLayout { Saved, Osi };

// A file of `positions` of the store's positions in the layout, and an account filter
// in the program directory naming every account the file leaves out.
struct LookupFile
{
    QTemporaryDir home;
    std::string path;

    LookupFile(LookupLayout layout, int positions)
    {
        Prepare();
        qputenv("VARENTA_HOME", QDir(home.path()).absolutePath().toUtf8() + "/");
        path = home.filePath(QStringLiteral("Positions-bench.txt")).toStdString();
        std::ofstream out(path, std::ios::binary);
        char line[96];
        for (int own = 0; own < positions; ++own) {
            const std::string account = AccountName(own / kSymbolsPerAccount);
            const std::string symbol = SymbolName(own % kSymbolsPerAccount);
            const int quantity = own % 1000 == 0 ? 110 : 100;
            if (layout == LookupLayout::Saved) {
                std::snprintf(line, sizeof line, "%d,1,%s,%s,2,0,0,%d,12.50\r\n", own + 1, account.c_str(),
                              symbol.c_str(), quantity);
                out << line;
                continue;
            }
            for (int half = 0; half < 2; ++half) {
                std::snprintf(line, sizeof line, "POSITION;1;DEMO;0;%s;2;E;%s;USD;12.50;%d\r\n", account.c_str(),
                              symbol.c_str(), quantity / 2);
                out << line;
            }
        }
        WriteAccountFilter(home, positions);
    }
    ~LookupFile() { qunsetenv("VARENTA_HOME"); }
};

// Runs the compare of the layout over the file until the lists show, with the CPU and
// the longest turn of the loop; whether the mismatch list holds the rows it should.
bool RunLookupCompare(dlgPositionCheck& dialog, LookupLayout layout, int positions, bench::TurnWatch& watch)
{
    watch.Start();
    if (layout == LookupLayout::Saved)
        dialog.OnCompareSaved();
    else
        dialog.OnCompare();
    WaitForCompare(dialog);
    return dialog.MismatchGrid()->Grid()->GetRowCount() == (positions + 999) / 1000 + 1;
}

void LookupCompare(benchmark::State& state, LookupLayout layout)
{
    const auto positions = static_cast<int>(state.range(0));
    LookupFile file(layout, positions);
    dlgPositionCheck dialog;
    dialog.resize(1200, 700);
    dialog.show();
    dialog.SourceBox()->setCurrentText(QStringLiteral("Penson OSI"));
    const QString path = QString::fromStdString(file.path);
    dialog.pickOpenFile = [path](const QString&, const QString&) { return path; };
    QApplication::processEvents();
    bench::TurnWatch watch;
    bench::TurnFigures figures;
    for (auto _ : state) {
        if (!RunLookupCompare(dialog, layout, positions, watch)) {
            state.SkipWithError("unexpected lists");
            return;
        }
        figures.Add(watch);
    }
    figures.Write(state);
    bench::SetUnits(state, layout == LookupLayout::Saved ? positions : 2 * positions);
}

// Compare on the one-line file with an account filter naming every account past the
// first `ownOnly` positions', then every own-only row deleted; the CPU and the longest
// turn until the list is empty.
void DeleteOwnOnly(benchmark::State& state)
{
    const auto ownOnly = static_cast<int>(state.range(0));
    Prepare();
    QTemporaryDir home;
    qputenv("VARENTA_HOME", QDir(home.path()).absolutePath().toUtf8() + "/");
    WriteAccountFilter(home, ownOnly);
    ShownCheck check(false);
    CGridCtrl& list = *check.dialog.OwnOnlyGrid()->Grid();
    bench::TurnWatch watch;
    bench::TurnFigures figures;
    for (auto _ : state) {
        state.PauseTiming();
        const bool compared = check.Compare(0, ownOnly, 1);
        list.SetSelectedRange(1, 0, list.GetRowCount() - 1, list.GetColumnCount() - 1);
        state.ResumeTiming();
        if (!compared) {
            state.SkipWithError("unexpected lists");
            break;
        }
        watch.Start();
        check.dialog.OnDelete();
        while (list.GetRowCount() > 1)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        ShownCheck::Settle();
        figures.Add(watch);
    }
    qunsetenv("VARENTA_HOME");
    figures.Write(state);
    bench::SetUnits(state, ownOnly);
}

// Not timed: Update on the third mismatch row, which leaves the list.
void RepaintCounts(benchmark::State& state)
{
    ShownCheck check;
    if (!check.Compare(kMismatches, 0, 0)) {
        state.SkipWithError("unexpected lists");
        return;
    }
    constexpr int kRow = 3;
    CGridCtrl& mismatch = *check.dialog.MismatchGrid()->Grid();
    PaintCounter counter, others;
    int64_t updates = 0, rowArea = 0;
    for (auto _ : state) {
        QRect cell;
        if (mismatch.GetRowCount() <= kRow + 1 || !mismatch.GetCellRect(kRow, 0, cell)) {
            state.SkipWithError("the row is not on screen");
            return;
        }
        mismatch.SetSelectedRange(kRow, 0, kRow, 4);
        ShownCheck::Settle();
        const QRect viewport = mismatch.viewport()->rect();
        counter.allowed = QRegion(QRect(0, cell.top(), viewport.width(), viewport.height() - cell.top()));
        rowArea = int64_t{viewport.width()} * cell.height();
        const int rowsBefore = mismatch.GetRowCount();
        mismatch.viewport()->installEventFilter(&counter);
        check.dialog.OwnOnlyGrid()->Grid()->viewport()->installEventFilter(&others);
        check.dialog.FileOnlyGrid()->Grid()->viewport()->installEventFilter(&others);
        check.dialog.OnUpdate();
        ShownCheck::Settle();
        mismatch.viewport()->removeEventFilter(&counter);
        check.dialog.OwnOnlyGrid()->Grid()->viewport()->removeEventFilter(&others);
        check.dialog.FileOnlyGrid()->Grid()->viewport()->removeEventFilter(&others);
        if (mismatch.GetRowCount() != rowsBefore - 1) {
            state.SkipWithError("Update did not remove the row");
            return;
        }
        ++updates;
    }
    if (!updates || !rowArea)
        return;
    const int64_t full = int64_t{mismatch.viewport()->width()} * mismatch.viewport()->height();
    state.counters["paints_per_update"] = double(counter.events) / double(updates);
    state.counters["rows_painted_per_update"] = double(counter.area) / double(updates) / double(rowArea);
    state.counters["area_share_of_list"] = double(counter.area) / double(updates) / double(full);
    state.counters["foreign_area"] = double(counter.foreign) / double(updates);
    state.counters["other_lists_area"] = double(others.area) / double(updates);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const auto configure = [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond); };
    bench::Compare({"poscheck/compare:1000000_lines", "file", "line", {"cpu_s", "longest_turn_ms", "longest_turn_cpu_ms"}},
                   {"Compare in the shown dialog: read, aggregate, compare with 100,000 positions, load and paint "
                    "the lists",
                    CompareOurs},
                   {{"the same file read and split into lines", LineSplitBaseline}}, configure);
    bench::Compare({"poscheck/rows:100000", "load", "row", {}},
                   {"Compare giving 100,000 own-only rows: collected, loaded and painted", RowsOurs},
                   {{"walking a store of 100,000 positions", StoreWalkBaseline}}, configure);
    const auto lookups = [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->Iterations(3); };
    for (int positions : {10000, 100000}) {
        bench::Compare({"poscheck/saved:" + std::to_string(positions) + "_lines", "compare", "line",
                        {"cpu_s", "longest_turn_ms", "longest_turn_cpu_ms"}},
                       {"Compare with Yesterday saved File: each line's account looked up",
                        [](benchmark::State& state) { LookupCompare(state, LookupLayout::Saved); }},
                       {}, [lookups, positions](benchmark::internal::Benchmark* b) { lookups(b->Arg(positions)); });
        bench::Compare({"poscheck/osi:" + std::to_string(2 * positions) + "_lines", "compare", "line",
                        {"cpu_s", "longest_turn_ms", "longest_turn_cpu_ms"}},
                       {"Compare with Penson OSI: each line's account looked up",
                        [](benchmark::State& state) { LookupCompare(state, LookupLayout::Osi); }},
                       {}, [lookups, positions](benchmark::internal::Benchmark* b) { lookups(b->Arg(positions)); });
    }
    for (int rows : {10000, 100000})
        bench::Compare({"poscheck/delete:" + std::to_string(rows) + "_rows", "delete", "row",
                        {"cpu_s", "longest_turn_ms", "longest_turn_cpu_ms"}},
                       {"every own-only row selected and deleted, until the list is empty", DeleteOwnOnly}, {},
                       [lookups, rows](benchmark::internal::Benchmark* b) { lookups(b->Arg(rows)); });
    benchmark::RegisterBenchmark("poscheck/repaint:update_one_mismatch", RepaintCounts)
        ->Iterations(20)
        ->Unit(benchmark::kMillisecond);
    return bench::RunAll(argc, argv);
}
