// The back-office position manager over a store of 100,000 positions: one account of
// 100,000 symbols, as the test order server's sample download gives them.
//
//   filter - with the positions stored, the manager is opened offscreen (1200 x 679),
//            Filter is pressed with every criterion "any" and the window paints once:
//            per iteration, closing it untimed. Beside it the records layer alone
//            walking the same 100,000 positions with the filter's test and their
//            account's look-up. The aim: the manager's Filter within 0.5 s.
#include "bench/Comparison.h"
#include "bench/PaintCounter.h"
#include "client/backoffice/positions/viewPosition.h"
#include "net/codec/PkgBlock.h"
#include "net/order/CSocketOrderServer.h"
#include "records/RecordLayer.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "records/itemPosition.h"
#include "records/itemTrader.h"
#include "tools/testserver/SeedFile.h"
#include "tools/testserver/SeedPackets.h"
#include "ui/grid/CGridCtrl.h"

#include <QApplication>
#include <QPushButton>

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

void Prepare()
{
    static const bool ready = [] {
        InitPkgBlockPool(16);
        InstallRecordLayer();
        CurrentTrader.SetAdmin();
        CurrentTrader.branchId = 0;
        testserver::SeedAccount seeded;
        seeded.id = kAccount;
        seeded.name = "A0001";
        seeded.branchId = 1;
        seeded.flags = 1;
        testpeer::Bytes packet = testserver::seedpackets::Account(seeded);
        g_OrderServer.ProcessPackage(packet.data());
        for (uint32_t n = 0; n < kPositions; ++n) {
            itemPosition position;
            position.accid = kAccount;
            position.brid = 1;
            CopyText(position.secsym, SampleSymbol(n));
            position.type = static_cast<uint8_t>(1 + n % 3);
            position.initShares = position.shares = 100 + static_cast<int32_t>(n % 50) * 10;
            position.avgCost = 20 + (n % 400) / 8.0;
            UpdatePosition(position, 0xFFFF);
        }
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

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::Compare({"positions/filter:100000_positions", "filter", "position", {}},
                   {"viewPosition opened, Filter pressed, painted once", FilterOurs},
                   {{"the records layer alone: the same positions walked, tested and their account found", WalkBaseline}},
                   [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->MinTime(2); });
    return bench::RunAll(argc, argv);
}
