// The time-and-sales window under a burst of prints: a stream of prints and level-1
// quotes for the shown symbol, framed from socket-sized reads, decoded, applied to the
// market record and handed by the frame to the view, with the event loop run after
// every read (the repaint timer and the paints happen there). Beside it, the quote
// ingest floor: the same bytes framed, decoded and applied with no window open, as the
// live-market benchmark measures ingest.
//
// Counters of our case: paints of the grid per second of wall time (the aim is at most
// 5), the grid's rows at the end (at most 101) and the growth of the resident set
// over the timed passes (flat: the row cap holds the memory).
#include "bench/Comparison.h"
#include "bench/PaintCounter.h"
#include "bench/ShippedSettings.h"
#include "bench/SocketReads.h"
#include "client/market/timesales/frmTimeSell.h"
#include "client/market/timesales/viewTimeSell.h"
#include "client/shell/ScreenDef.h"
#include "net/codec/CPkgBuff.h"
#include "net/codec/PkgBlock.h"
#include "net/quote/CSocketQuoteServer.h"
#include "records/IssueInfo.h"
#include "records/QuoteDecoders.h"
#include "ui/grid/CGridCtrl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int kMessages = 20000;   // half prints, half level-1 quotes
constexpr int32_t kBaseTime = 1765700000;
constexpr const char* kSymbol = "TSX";

struct Stream
{
    std::vector<uint8_t> bytes;
    int messages = 0;
    int prints = 0;
};

const Stream& Burst()
{
    static const Stream stream = [] {
        Stream s;
        std::mt19937 random(20261214);
        uint8_t buffer[CPkgBuff::kMaxPacket];
        int cents = 5000;
        for (int n = 0; n < kMessages; ++n) {
            cents = std::max(2, cents + static_cast<int>(random() % 5) - 2);
            CPkgBuff pkg;
            pkg.Init(buffer, 0);
            double base = 0;
            if (n % 2 == 0) {
                pkg.PutByte(10);
                pkg.PutString(kSymbol);
                pkg.PutShort(IssueInfo::kTime | IssueInfo::kAsk | IssueInfo::kBid);
                pkg.PutInt(kBaseTime + n / 100);
                pkg.PutRelPrice(base, (cents + 1) / 100.0);
                pkg.PutRelPrice(base, (cents - 1) / 100.0);
            } else {
                const uint16_t flags = uint16_t(1u << (random() % 4));
                pkg.PutByte(15);
                pkg.PutString(kSymbol);
                pkg.PutRelPrice(base, cents / 100.0);
                pkg.PutCompactQty(100 * (1 + random() % 50));
                pkg.PutShort(flags);
                pkg.PutRelInt(kBaseTime, kBaseTime + n / 100);
                pkg.PutByte('Q');
                pkg.PutRelPrice(base, (cents - 1) / 100.0);
                pkg.PutRelPrice(base, (cents + 1) / 100.0);
                pkg.PutCompactQty(300);
                pkg.PutCompactQty(400);
                pkg.PutRelInt(kBaseTime, kBaseTime + n / 100);
                ++s.prints;
            }
            const uint8_t* packet = pkg.Finish();
            s.bytes.insert(s.bytes.end(), packet, packet + pkg.GetLength());
            ++s.messages;
        }
        return s;
    }();
    return stream;
}

void Prepare()
{
    static const bool ready = [] {
        if (!bench::OpenShippedSettings())
            std::fprintf(stderr, "the shipped settings could not be opened\n");
        InitPkgBlockPool(400);
        InitIssueInfoMap(1024);
        InstallQuoteDecoders();
        uint8_t buffer[16];
        CPkgBuff pkg;
        pkg.Init(buffer, sizeof buffer);
        pkg.PutByte(9);
        pkg.PutInt(kBaseTime);
        g_QuoteServer.ProcessPackage(const_cast<uint8_t*>(pkg.Finish()));
        RegisterTimeSalesScreens();
        return true;
    }();
    (void)ready;
}

void Dispatch(uint8_t* packet)
{
    g_QuoteServer.ProcessPackage(packet);
}

long ResidentKb()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * 4;
}

void Window(benchmark::State& state)
{
    Prepare();
    const Stream& stream = Burst();
    QMdiArea area;
    area.resize(900, 600);
    area.show();
    auto* frame = new frmTimeSell(*FindScreenByClass("frmTimeSell"), &area);
    frame->SubWindow()->setGeometry(0, 0, 620, 420);
    frame->SubWindow()->show();
    frame->SetSymbol(kSymbol, 0);
    auto& view = dynamic_cast<viewTimeSell&>(frame->Pane());
    PaintCounter counter;
    view.Grid()->viewport()->installEventFilter(&counter);
    PkgBlock* block = AllocPkgBlock();
    const auto runLoop = [] { QCoreApplication::processEvents(); };
    bench::FeedSocketReads(block, stream.bytes, Dispatch, runLoop); // the first pass fills the grid
    const long residentBefore = ResidentKb();
    counter.Reset();
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state)
        bench::FeedSocketReads(block, stream.bytes, Dispatch, runLoop);
    const double seconds = std::max(clock.elapsed(), qint64(1)) / 1000.0;
    state.counters["paints_per_second"] = counter.events / seconds;
    state.counters["rows"] = view.Grid()->GetRowCount();
    state.counters["rss_growth_kb"] = double(ResidentKb() - residentBefore);
    state.counters["prints_per_message"] = double(stream.prints) / stream.messages;
    bench::SetUnits(state, stream.messages);
    const bool capped = view.Grid()->GetRowCount() <= viewTimeSell::kMaxRows && view.Grid()->GetRowCount() > 1;
    FreePkgBlock(block);
    delete frame->SubWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!capped)
        state.SkipWithError("the grid does not hold the newest prints within its cap");
}

void IngestFloor(benchmark::State& state)
{
    Prepare();
    const Stream& stream = Burst();
    PkgBlock* block = AllocPkgBlock();
    bench::FeedSocketReads(block, stream.bytes, Dispatch);
    for (auto _ : state)
        bench::FeedSocketReads(block, stream.bytes, Dispatch);
    FreePkgBlock(block);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.bytes.size()));
    bench::SetUnits(state, stream.messages);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::Compare({"timesale/burst:20000_messages", "stream", "message", {}},
                   {"framing + decoders + IssueInfo + frmTimeSell + viewTimeSell, event loop per read",
                    Window},
                   {{"framing + decoders + IssueInfo, no window (quote ingest floor)", IngestFloor}});
    return bench::RunAll(argc, argv);
}
