// The whole program under a market feed: logged on against the test servers, with a
// trading window (its level-2 books) and a time-and-sales window on the shown symbol,
// a market-watch list of 50 symbols (the shown one first), the trade manager and a
// chart, all shown offscreen. The quote test server, on a thread of its own, streams
// its generated market at a fixed rate (by default 1,000,000 messages a second for 10
// seconds): level 1, prints and order-book changes in the parts 60:20:20, in turn over
// the subscribed symbols and made-up ones up to 5,000 symbols in all. When the
// program's side stops taking bytes and more than 4 MB wait in the server's socket,
// the server skips its turn (TCP pushing back); what it could not send shows as
// sent / due, and the share of its turns skipped so beside it (sent / due under 1 with
// few turns skipped: the server itself could not make the rate on this machine).
//
// Every 5 ms (--e2e-probe-ms) the server also sends two stamped probes on the shown
// symbol, in the same stream: a market-maker quote ("ZPRB", bid, its size 100 * (10000 + sequence)) for
// the level-2 books and a print of such a size for the time and sales. A probe's
// latency runs from its send on the server to the end of the first paint of the pane
// that shows it (quote to pixel), or, for the ingest floor measured in the same run,
// to its being applied to the market records; its frame lag runs from being applied
// to that paint.
//
// Figures of the run: processed / arrived (the bytes decoded against the bytes the
// server sent, at the end of the feed; 1.00 keeps up), the messages sent a second
// against the rate asked, the resident set's growth from the end of a warm-up (5 s,
// at most half the run) to the feed's end, the unread backlog's peak against the read
// bound (sampled every 100 ms), and how long the program took after the feed's end to
// decode what was sent.
//
// Cases, both from the one run:
//   ours  - quote to pixel of the level-2 books and of the time and sales;
//   base1 - the ingest floor: the same probes to their being applied.
//
// A probe counts as painted once a paint of its pane covered its cell (the paint's
// region holds the cell's rectangle). Every 10 s the run also notes how far the newest
// print and level-2 probe painted lag behind the feed (the time since the server sent
// them), with the machine's load, and the most the server's socket held unsent.
//
// --e2e-seconds=N and --e2e-rate=N change the run's length and rate (tools/bench.sh
// runs it for 10 seconds; the full run is 60). --e2e-probe-ms=N spaces the probes: at
// 20 or more each probe follows a quiet display frame of the books (a paint can follow
// each change), at 5 each waits for the end of the frame the one before opened.
// --e2e-x11 runs the program on the xcb platform instead of offscreen, on an X display
// of its own (Xvfb, 1600 x 1000, with openbox as the window manager), its main window
// maximized; offscreen it takes the same size. Either way the screens are tiled in it
// so that each pane is on screen.
#include "bench/Comparison.h"
#include "bench/ProgramDesk.h"
#include "bench/RunSampling.h"
#include "bench/XDisplay.h"
#include "client/Screens.h"
#include "client/market/level2/ViewLv2.h"
#include "client/market/timesales/viewTimeSell.h"
#include "client/shell/CClientApp.h"
#include "client/shell/CMDIClient.h"
#include "client/shell/CMainFrame.h"
#include "client/shell/ScreenManager.h"
#include "client/trading/tradewnd/TradeWnd.h"
#include "client/trading/tradewnd/TradeWndIds.h"
#include "client/trading/window/TradeWindowPanes.h"
#include "client/trading/window/frmTrade.h"
#include "net/quote/CSocketQuoteServer.h"
#include "records/MarketScreens.h"
#include "records/depth/CQuoteLst.h"
#include "tools/testserver/PeerPacket.h"
#include "tools/testserver/ScriptedBook.h"
#include "ui/grid/CGridCtrlEx.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPaintEvent>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using bench::NowNs;
using testpeer::PacketWriter;

constexpr const char* kShown = "E2E00";
constexpr const char* kProbeMaker = "ZPRB";
constexpr int kWatched = 50;
constexpr int kSymbols = 5000;
constexpr int kTickMs = 2;
constexpr uint32_t kProbeBase = 10000;
constexpr int kLevel2 = 0;
constexpr int kTimeSale = 1;
constexpr int kDisplayWidth = 1600;
constexpr int kDisplayHeight = 1000;

struct Options
{
    int seconds = 10;
    int rate = 1000000;
    int probeMs = 5;
    bool x11 = false;
};

// Takes this program's own flags out of the arguments; the rest go to the benchmark library.
Options TakeOptions(int& argc, char** argv)
{
    Options options;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--e2e-seconds=", 0) == 0 && std::atoi(arg.c_str() + 14) > 0)
            options.seconds = std::atoi(arg.c_str() + 14);
        else if (arg.rfind("--e2e-rate=", 0) == 0 && std::atoi(arg.c_str() + 11) > 0)
            options.rate = std::atoi(arg.c_str() + 11);
        else if (arg.rfind("--e2e-probe-ms=", 0) == 0 && std::atoi(arg.c_str() + 15) > 0)
            options.probeMs = std::atoi(arg.c_str() + 15);
        else if (arg == "--e2e-x11")
            options.x11 = true;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return options;
}

std::string Watched(int i)
{
    char name[8];
    std::snprintf(name, sizeof name, "E2E%02d", i);
    return name;
}

// The probes' send times by sequence, per pane (level 2, time and sales).
struct Stamps
{
    explicit Stamps(size_t capacity)
        : sent{std::vector<std::atomic<int64_t>>(capacity), std::vector<std::atomic<int64_t>>(capacity)}
    {
    }
    std::vector<std::atomic<int64_t>> sent[2];
    std::atomic<uint32_t> published[2]{};
    size_t Capacity() const { return sent[0].size(); }
};

// The sequence a probe's size carries; 0 for a size no probe has.
uint32_t ProbeSequence(int64_t size)
{
    return size > 100 * int64_t{kProbeBase} && size % 100 == 0 ? static_cast<uint32_t>(size / 100 - kProbeBase) : 0;
}

// The quote server's feed, run on the server's thread: the generated market at the
// rate, the probes every options.probeMs.
class Feed : public QObject
{
public:
    Feed(testserver::QuoteTestServer& server, const Options& options, Stamps& stamps)
        : m_server(server), m_options(options), m_stamps(stamps)
    {
        testserver::QuoteTestServer::StreamMix mix;
        mix.level1 = 60;
        mix.prints = 20;
        mix.depth = 20;
        mix.extraSymbols = kSymbols - kWatched;
        m_server.SetStreamMix(mix);
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(kTickMs);
        connect(&m_timer, &QTimer::timeout, this, [this] { OnTick(); });
        m_start = NowNs();
        m_bytesBefore = m_server.Peer().BytesSent();
        m_timer.start();
    }

    bool Done() const { return m_done.load(std::memory_order_acquire); }
    // Since the feed started.
    uint64_t BytesSent() const { return m_bytes.load(std::memory_order_acquire); }
    uint64_t MessagesSent() const { return m_sent.load(std::memory_order_relaxed); }
    uint64_t MessagesDue() const { return m_due.load(std::memory_order_relaxed); }
    // The most the server's socket held unsent at a turn.
    int64_t UnsentMost() const { return m_unsentMost.load(std::memory_order_relaxed); }
    double Seconds() const { return m_options.seconds; }
    // The share of the server's turns skipped because the program's side took no more.
    double PushedBackShare() const
    {
        const uint64_t ticks = m_ticks.load(std::memory_order_relaxed);
        return ticks ? static_cast<double>(m_pushedBack.load(std::memory_order_relaxed)) / static_cast<double>(ticks) : 0;
    }

private:
    void OnTick()
    {
        const int64_t now = NowNs();
        const double elapsed = static_cast<double>(now - m_start) / 1e9;
        if (elapsed >= m_options.seconds) {
            m_timer.stop();
            m_bytes.store(m_server.Peer().BytesSent() - m_bytesBefore, std::memory_order_release);
            m_done.store(true, std::memory_order_release);
            return;
        }
        const uint64_t due = static_cast<uint64_t>(elapsed * m_options.rate);
        m_due.store(due, std::memory_order_relaxed);
        m_ticks.fetch_add(1, std::memory_order_relaxed);
        const int64_t unsent = m_server.Peer().Unwritten();
        m_unsentMost.store(std::max(unsent, m_unsentMost.load(std::memory_order_relaxed)), std::memory_order_relaxed);
        const bool pushedBack = unsent >= testserver::QuoteTestServer::kUnsentBound;
        if (pushedBack)
            m_pushedBack.fetch_add(1, std::memory_order_relaxed);
        if (!pushedBack && due > m_generated) {
            // After a push-back, catch up by at most a few turns' worth.
            const uint64_t most = static_cast<uint64_t>(m_options.rate) * kTickMs / 1000 * 4;
            const int count = static_cast<int>(std::min(due - m_generated, most));
            m_generated += static_cast<uint64_t>(count);
            m_sent.fetch_add(static_cast<uint64_t>(m_server.SendGenerated(count)), std::memory_order_relaxed);
        }
        if (now - m_lastProbe >= int64_t{m_options.probeMs} * 1000000) {
            m_lastProbe = now;
            Probe();
        }
        m_bytes.store(m_server.Peer().BytesSent() - m_bytesBefore, std::memory_order_release);
    }

    void Probe()
    {
        const uint32_t seq = m_seq + 1;
        if (seq >= m_stamps.Capacity())
            return;
        m_seq = seq;
        const uint32_t size = 100 * (kProbeBase + seq);
        const int32_t base = m_server.BaseTime();
        const testserver::InsideQuote inside = m_server.Prices().Inside(kShown);
        double price = 0;
        const testpeer::Bytes maker = PacketWriter::Quote(11)
                                          .Str(kShown)
                                          .U8(1)
                                          .U32(testserver::ParticipantWord(kProbeMaker))
                                          .U8(0x80 | 0x06)
                                          .RelPrice(price, inside.bid)
                                          .CompactQty(size)
                                          .U8('A')
                                          .RelInt(base, base)
                                          .Done();
        price = 0;
        const testpeer::Bytes print = PacketWriter::Quote(15)
                                          .Str(kShown)
                                          .RelPrice(price, inside.last)
                                          .CompactQty(size)
                                          .U16(1)
                                          .RelInt(base, base)
                                          .U8('Q')
                                          .RelPrice(price, inside.bid)
                                          .RelPrice(price, inside.ask)
                                          .CompactQty(300)
                                          .CompactQty(400)
                                          .RelInt(base, base)
                                          .Done();
        const int64_t sent = NowNs();
        for (int pane = 0; pane < 2; ++pane)
            m_stamps.sent[pane][seq].store(sent, std::memory_order_relaxed);
        m_server.SendIfSubscribed(kShown, 1, maker);
        m_server.SendIfSubscribed(kShown, 2, print);
        for (int pane = 0; pane < 2; ++pane)
            m_stamps.published[pane].store(seq, std::memory_order_release);
    }

    testserver::QuoteTestServer& m_server;
    Options m_options;
    Stamps& m_stamps;
    QTimer m_timer{this};
    int64_t m_start = 0;
    int64_t m_lastProbe = 0;
    uint64_t m_bytesBefore = 0;
    uint64_t m_generated = 0;
    uint32_t m_seq = 0;
    std::atomic<uint64_t> m_due{0};
    std::atomic<uint64_t> m_sent{0};
    std::atomic<uint64_t> m_bytes{0};
    std::atomic<uint64_t> m_ticks{0};
    std::atomic<uint64_t> m_pushedBack{0};
    std::atomic<int64_t> m_unsentMost{0};
    std::atomic<bool> m_done{false};
};

// One pane's probes: when each was applied, and the latencies of those painted.
struct PaneTrack
{
    std::vector<int64_t> applied; // by sequence
    uint32_t resolved = 0;        // every sequence up to here has its latency
    std::vector<double> pixelUs;
    std::vector<double> floorUs;
    double worstLagUs = 0;
};

struct Results
{
    PaneTrack panes[2];
    double processedPerArrived = 0;
    double sentPerDue = 0;
    double pushedBackShare = 0;
    double sentPerSecond = 0;
    double rssGrowthBytes = 0;
    double backlogMostBytes = 0;
    double readBoundBytes = 0;
    double drainMs = 0;
    double serverUnsentMostBytes = 0;
    double newestLagMostMs[2] = {};
    std::string error;
};

// The machine's load over the last minute.
double Load()
{
    double load = 0;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1)
            load = 0;
        std::fclose(f);
    }
    return load;
}

// The screens of the run, opened as the user opens them.
class Screens
{
public:
    bool Open()
    {
        std::vector<std::string> watched;
        for (int i = 0; i < kWatched; ++i)
            watched.push_back(Watched(i));
        if (!theApp.OpenMarketMinder(0, watched, 0))
            return false;
        theApp.OnCommand(32802); // the trade manager
        ScreenFrame* chart = OpenScreen(32782);
        ScreenFrame* timeSale = OpenScreen(32786);
        if (!chart || !timeSale)
            return false;
        chart->SetSymbol(kShown, 1);
        timeSale->SetSymbol(kShown, 1);
        m_timeSale = timeSale->findChild<viewTimeSell*>();

        auto* trade = dynamic_cast<frmTrade*>(OpenScreen(32778));
        if (!trade || !m_timeSale)
            return false;
        auto& form = dynamic_cast<TradeWnd&>(trade->GetTradeWnd());
        auto* box = form.ControlAs<QComboBox>(tradewnd::kSymbolBox);
        box->lineEdit()->setText(QString::fromLatin1(kShown));
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        for (int side = 0; side < 2; ++side)
            m_books[side] = dynamic_cast<ViewLv2*>(trade->Panes()->Book(side).Widget());
        return m_books[0] && m_books[1];
    }

    ViewLv2* Book(int side) const { return m_books[side]; }
    viewTimeSell* TimeSale() const { return m_timeSale; }

    // The newest probe a book shows in the region a paint covered.
    static uint32_t ShownProbe(const ViewLv2& book, const QRegion& painted)
    {
        uint32_t newest = 0;
        const std::vector<Lv2Row>& rows = book.ShownRows();
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].label != QLatin1String(kProbeMaker) || !Painted(*book.Grid(), static_cast<int>(i) + 1, 3, painted))
                continue;
            // A market maker's size is shown in shares.
            newest = std::max(newest, ProbeSequence(rows[i].size.toLongLong()));
        }
        return newest;
    }

    // The newest probe the time and sales shows in the region a paint covered.
    uint32_t ShownPrint(const QRegion& painted) const
    {
        CGridCtrl& grid = *m_timeSale->Grid();
        uint32_t newest = 0;
        for (int row = 1; row < grid.GetRowCount(); ++row)
            if (Painted(grid, row, 1, painted))
                newest = std::max(newest, ProbeSequence(grid.GetItemData(row, 1)));
        return newest;
    }

    // Shows every screen at once: the main window fills the display (or, offscreen,
    // the size of the X run's display), the screens tiled. A paint of a covered pane
    // leaves its covered cells out of the painted region.
    static void Tile(bool maximize)
    {
        CMainFrame* frame = theApp.MainFrame();
        if (maximize)
            frame->showMaximized();
        else
            frame->setGeometry(0, 0, kDisplayWidth, kDisplayHeight);
        bench::Spin([] { return false; }, 1000);
        frame->MdiClient()->tileSubWindows();
        bench::Spin([] { return false; }, 1000);
    }

private:
    // The cell is on screen and inside the painted region.
    static bool Painted(const CGridCtrl& grid, int row, int col, const QRegion& painted)
    {
        QRect cell;
        return grid.IsCellVisible(row, col) && grid.GetCellRect(row, col, cell) && painted.intersects(cell);
    }

    static ScreenFrame* OpenScreen(int command)
    {
        theApp.OnCommand(command);
        QCoreApplication::processEvents();
        return theApp.Screens()->Active();
    }

    ViewLv2* m_books[2] = {};
    viewTimeSell* m_timeSale = nullptr;
};

// Follows the connection's 32-bit byte counter to 64 bits; called at least every few
// hundred megabytes.
class ReceivedBytes
{
public:
    uint64_t Now()
    {
        const uint32_t now = g_QuoteServer.GetBytesReceived();
        m_total += static_cast<uint32_t>(now - m_seen);
        m_seen = now;
        return m_total;
    }
    uint64_t Decoded() { return Now() - static_cast<uint64_t>(g_QuoteServer.GetReceiveBacklog()); }

private:
    uint64_t m_total = 0;
    uint32_t m_seen = g_QuoteServer.GetBytesReceived();
};

Results Run(bench::ProgramDesk& desk, Screens& screens, const Options& options)
{
    Results results;
    Stamps stamps(static_cast<size_t>(options.seconds) * 1000 / static_cast<size_t>(options.probeMs) + 16);
    for (PaneTrack& pane : results.panes)
        pane.applied.assign(stamps.Capacity(), 0);

    auto onApplied = [&](int pane, uint32_t seq) {
        if (seq == 0 || seq >= stamps.Capacity() || results.panes[pane].applied[seq] != 0)
            return;
        const int64_t now = NowNs();
        results.panes[pane].applied[seq] = now;
        results.panes[pane].floorUs.push_back(static_cast<double>(now - stamps.sent[pane][seq].load()) / 1000.0);
    };
    const uint32_t probeMaker = testserver::ParticipantWord(kProbeMaker);
    ListenerScope<const IssueInfo&, int, const QuoteLstEntry*> makers(
        GetMarketScreens().marketMakers, [&](const IssueInfo& record, int, const QuoteLstEntry* entry) {
            if (entry && entry->participantId == probeMaker && std::strcmp(record.symbol, kShown) == 0)
                onApplied(kLevel2, ProbeSequence(entry->size));
        });
    ListenerScope<const IssueInfo&, const TradePrint&> prints(
        GetMarketScreens().timeSales, [&](const IssueInfo& record, const TradePrint& print) {
            if (std::strcmp(record.symbol, kShown) == 0)
                onApplied(kTimeSale, ProbeSequence(print.size));
        });

    auto onPainted = [&](int pane, uint32_t shown) {
        PaneTrack& track = results.panes[pane];
        const int64_t now = NowNs();
        shown = std::min(shown, stamps.published[pane].load(std::memory_order_acquire));
        for (uint32_t seq = track.resolved + 1; seq <= shown; ++seq) {
            track.pixelUs.push_back(static_cast<double>(now - stamps.sent[pane][seq].load()) / 1000.0);
            if (track.applied[seq] != 0)
                track.worstLagUs = std::max(track.worstLagUs, static_cast<double>(now - track.applied[seq]) / 1000.0);
        }
        track.resolved = std::max(track.resolved, shown);
    };
    std::vector<std::unique_ptr<bench::EventHook>> hooks;
    auto paintedRegion = [&hooks](size_t hook) { return static_cast<const QPaintEvent*>(hooks[hook]->Current())->region(); };
    for (int side = 0; side < 2; ++side) {
        ViewLv2* book = screens.Book(side);
        const size_t hook = hooks.size();
        hooks.push_back(std::make_unique<bench::EventHook>(book->Grid()->viewport(), QEvent::Paint, [] {}, [&, book, hook](int64_t) {
            onPainted(kLevel2, Screens::ShownProbe(*book, paintedRegion(hook)));
        }));
    }
    const size_t timeSaleHook = hooks.size();
    hooks.push_back(std::make_unique<bench::EventHook>(screens.TimeSale()->Grid()->viewport(), QEvent::Paint, [] {}, [&](int64_t) {
        onPainted(kTimeSale, screens.ShownPrint(paintedRegion(timeSaleHook)));
    }));

    // What the logon and the screens asked for is in before the feed starts.
    bench::Spin([] { return false; }, 1000);
    ReceivedBytes received;
    Feed* feed = nullptr;
    desk.OnServerThread([&] { feed = new Feed(desk.Quote(), options, stamps); });
    const int64_t origin = NowNs();
    const double warmUp = std::min(5.0, options.seconds / 2.0);
    long residentAtWarm = 0;
    int64_t feedEnd = 0;
    int lagSamples = 0;
    // How far the newest probe painted in a pane lags behind the feed now, in ms.
    auto newestLagMs = [&](int pane) {
        const uint32_t seq = results.panes[pane].resolved;
        const int64_t sent = seq ? stamps.sent[pane][seq].load() : origin;
        return static_cast<double>(NowNs() - sent) / 1e6;
    };
    QEventLoop loop;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        const double at = static_cast<double>(NowNs() - origin) / 1e9;
        if (feedEnd == 0 && at >= 10.0 * (lagSamples + 1)) {
            ++lagSamples;
            const double lag[2] = {newestLagMs(kLevel2), newestLagMs(kTimeSale)};
            for (int pane = 0; pane < 2; ++pane)
                results.newestLagMostMs[pane] = std::max(results.newestLagMostMs[pane], lag[pane]);
            std::printf("at %3d s: newest print painted %.0f ms behind the feed, level-2 probe %.0f ms; backlog %.0f KiB; "
                        "load %.2f\n",
                        10 * lagSamples, lag[kTimeSale], lag[kLevel2],
                        static_cast<double>(g_QuoteServer.GetReceiveBacklog()) / 1024, Load());
            std::fflush(stdout);
        }
        results.backlogMostBytes = std::max(results.backlogMostBytes, static_cast<double>(g_QuoteServer.GetReceiveBacklog()));
        const uint64_t decoded = received.Decoded();
        if (residentAtWarm == 0 && at >= warmUp)
            residentAtWarm = bench::ResidentBytes();
        if (feedEnd == 0 && feed->Done()) {
            feedEnd = NowNs();
            const double sent = static_cast<double>(feed->BytesSent());
            results.processedPerArrived = sent > 0 ? static_cast<double>(decoded) / sent : 0;
            results.rssGrowthBytes = static_cast<double>(bench::ResidentBytes() - residentAtWarm);
            results.sentPerDue = feed->MessagesDue() ? static_cast<double>(feed->MessagesSent()) / static_cast<double>(feed->MessagesDue()) : 0;
            results.sentPerSecond = static_cast<double>(feed->MessagesSent()) / feed->Seconds();
            results.pushedBackShare = feed->PushedBackShare();
            results.serverUnsentMostBytes = static_cast<double>(feed->UnsentMost());
        }
        // The run ends once the program has decoded what the server sent (or 30 s after the feed).
        if (feedEnd != 0 && (decoded >= feed->BytesSent() || NowNs() - feedEnd > int64_t{30} * 1000000000))
            loop.quit();
    });
    sampler.start(100);
    loop.exec();
    sampler.stop();
    results.drainMs = static_cast<double>(NowNs() - feedEnd) / 1e6;
    if (received.Decoded() < feed->BytesSent())
        results.error = "the program had not decoded the feed 30 s after it ended";
    // The time and sales repaints on its timer: let the last probes show.
    bench::Spin([] { return false; }, 2 * viewTimeSell::kRepaintMs);
    results.readBoundBytes = static_cast<double>(g_QuoteServer.GetReadBound());
    desk.OnServerThread([&] { delete feed; });
    for (int pane = 0; pane < 2; ++pane)
        if (results.panes[pane].pixelUs.empty())
            results.error = pane == kLevel2 ? "no probe was painted in the level-2 books" : "no probe was painted in the time and sales";
    return results;
}

bench::ProgramDesk* g_desk = nullptr;
Screens* g_screens = nullptr;
Options g_options;

// The one run both cases report from, made by whichever asks first.
const Results& TheRun()
{
    static const Results results = Run(*g_desk, *g_screens, g_options);
    return results;
}

void Report(benchmark::State& state, bool painted)
{
    for (auto _ : state)
        TheRun();
    Results results = TheRun();
    if (!results.error.empty()) {
        state.SkipWithError(results.error.c_str());
        return;
    }
    static const char* const kPaneNames[2] = {"level2", "timesale"};
    for (int pane = 0; pane < 2; ++pane) {
        std::vector<double>& values = painted ? results.panes[pane].pixelUs : results.panes[pane].floorUs;
        const std::string name = kPaneNames[pane];
        state.counters[name + "_p50_us"] = bench::Percentile(values, 0.50);
        state.counters[name + "_p99_us"] = bench::Percentile(values, 0.99);
        state.counters[name + "_probes"] = static_cast<double>(values.size());
        if (painted)
            state.counters[name + "_frame_lag_max_us"] = results.panes[pane].worstLagUs;
    }
    if (!painted)
        return;
    state.counters["processed_per_arrived"] = results.processedPerArrived;
    state.counters["sent_per_due"] = results.sentPerDue;
    state.counters["server_turns_pushed_back"] = results.pushedBackShare;
    state.counters["sent_msgs_per_s"] = results.sentPerSecond;
    state.counters["rss_growth_after_warmup_bytes"] = results.rssGrowthBytes;
    state.counters["backlog_max_bytes"] = results.backlogMostBytes;
    state.counters["read_bound_bytes"] = results.readBoundBytes;
    state.counters["drain_after_feed_ms"] = results.drainMs;
    state.counters["server_unsent_max_bytes"] = results.serverUnsentMostBytes;
    state.counters["level2_newest_lag_max_ms"] = results.newestLagMostMs[kLevel2];
    state.counters["timesale_newest_lag_max_ms"] = results.newestLagMostMs[kTimeSale];
}

} // namespace

int main(int argc, char** argv)
{
    g_options = TakeOptions(argc, argv);
    bench::XDisplay display;
    if (g_options.x11 && !display.Start(kDisplayWidth, kDisplayHeight)) {
        std::fprintf(stderr, "no X display for the run: %s\n", display.Error().c_str());
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", g_options.x11 ? "xcb" : "offscreen");
    QApplication app(argc, argv);
    RegisterScreens();
    bench::ProgramDesk desk;
    Screens screens;
    if (!desk.Start() || !screens.Open()) {
        std::fprintf(stderr, "the program did not start against the test servers with its screens\n");
        return 1;
    }
    Screens::Tile(g_options.x11);
    g_desk = &desk;
    g_screens = &screens;
    std::printf("feed: %d messages a second for %d s over %d symbols, probes every %d ms, %s\n", g_options.rate,
                g_options.seconds, kSymbols, g_options.probeMs,
                g_options.x11 ? ("on the xcb platform, X display " + display.Name()).c_str() : "offscreen");
    std::fflush(stdout);
    const bench::Figure figure{"e2e/quote_to_pixel",
                               "",
                               "",
                               {"level2_p50_us", "level2_p99_us", "timesale_p50_us", "timesale_p99_us",
                                "level2_frame_lag_max_us", "timesale_frame_lag_max_us", "level2_probes",
                                "timesale_probes", "processed_per_arrived", "sent_per_due", "server_turns_pushed_back", "sent_msgs_per_s",
                                "rss_growth_after_warmup_bytes", "backlog_max_bytes", "read_bound_bytes",
                                "drain_after_feed_ms", "server_unsent_max_bytes", "level2_newest_lag_max_ms",
                                "timesale_newest_lag_max_ms"}};
    bench::Compare(figure, {"the program's screens (quote to pixel)", [](benchmark::State& s) { Report(s, true); }},
                   {{"quote ingest floor (to the records, same run)", [](benchmark::State& s) { Report(s, false); }}},
                   [](benchmark::internal::Benchmark* b) { b->Iterations(1)->Unit(benchmark::kMillisecond); });
    const int result = bench::RunAll(argc, argv);
    desk.Stop();
    return result;
}
