// Quote-to-pixel of the level-2 book panes during a burst: a writer thread of the bench
// sends market makers, order-book changes, price levels, prints and level-1 quotes over
// loopback at a fixed rate (by default 1,000,000 messages a second for 10 seconds; a
// share of them for the shown symbol, 50 levels a side, the rest over other symbols) to
// the client's quote connection, which holds at most its read bound unread (the shipped
// setting) and decodes a slice at a time on the main thread.
//
// Every market-maker update of the shown symbol carries a sequence number as its size;
// a paint hook on each pane reads the newest sequence painted back from the rows it
// shows, and each update's latency is from the moment the writer sent it (a stricter
// start than its arrival on the client's socket) to the end of the first paint that
// shows it. The frame lag of an update is from its being applied to the market records
// to that paint. The backlog (bytes received but not yet decoded) is sampled every
// 100 ms and its slope fitted over the run; its peak is reported beside the read bound.
// The displays' rebuilds (rows made and written, without the paint) and paints are
// timed on the main thread. At the writer's end the share of the sent bytes already
// decoded is taken (processed / arrived; 1.00 keeps up), and the resident set's growth
// from the end of a warm-up (the first half of the run, at most 5 s) to the end.
//
// Cases, each over the same stream:
//   ours   - two ViewLv2 panes (bid and ask), marked dirty by every change and rebuilt
//            on the next turn of the event loop, and a time-and-sales window
//            (viewTimeSell) on the shown symbol taking its prints (work the baselines
//            do not do);
//   base1  - the quote ingest floor: the same connection, framing, decoders and records,
//            nothing shown (latency to the update being applied);
//   base2  - a QTableView over a QStandardItemModel per side holding the same rows,
//            updated from the same decoded messages and repainted the same way.
//
// VARENTA_L2_SECONDS and VARENTA_L2_RATE change the burst's length and rate.
#include "bench/Comparison.h"
#include "bench/RunSampling.h"
#include "bench/ShippedSettings.h"
#include "client/market/level2/Lv2Book.h"
#include "client/market/level2/ViewLv2.h"
#include "client/market/timesales/viewTimeSell.h"
#include "core/ClientConfig.h"
#include "net/codec/PkgBlock.h"
#include "net/quote/CSocketQuoteServer.h"
#include "records/IssueInfo.h"
#include "records/MarketScreens.h"
#include "records/QuoteDecoders.h"
#include "tools/testserver/PeerPacket.h"
#include "tools/testserver/ScriptedBook.h"
#include "ui/grid/CGridCtrlEx.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <random>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using testpeer::Bytes;
using testpeer::PacketWriter;
using Clock = std::chrono::steady_clock;
using bench::EventHook;
using bench::NowNs;
using bench::Percentile;
using bench::ResidentBytes;

constexpr const char* kShown = "L2SH";
constexpr int kLevels = 50;
constexpr int kOtherSymbols = 1000;
constexpr int kOtherMakers = 10;
constexpr double kStart = 100.00;

int Setting(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    return text && std::atoi(text) > 0 ? std::atoi(text) : fallback;
}

std::string Maker(int i)
{
    char id[5];
    std::snprintf(id, sizeof id, "M%03d", i);
    return id;
}

std::string Other(int i)
{
    char name[8];
    std::snprintf(name, sizeof name, "O%04d", i);
    return name;
}

double ShownPrice(int side, int level)
{
    return side == 0 ? kStart - 0.01 * level : kStart + 0.01 + 0.01 * level;
}

// The send times of the shown symbol's stamped updates, per side, by sequence.
struct Stamps
{
    explicit Stamps(size_t capacity) : sent{std::vector<std::atomic<int64_t>>(capacity), std::vector<std::atomic<int64_t>>(capacity)} {}
    std::vector<std::atomic<int64_t>> sent[2];
    std::atomic<uint32_t> published[2]{};
    size_t Capacity() const { return sent[0].size(); }
};

// The bench's quote server side: generates the stream and writes it to one client.
class Writer
{
public:
    Writer(int rate, int seconds, Stamps& stamps) : m_rate(rate), m_seconds(seconds), m_stamps(stamps) {}

    void Run(int fd)
    {
        Bytes out;
        out.reserve(1 << 17);
        auto put = [&out](const Bytes& message) { out.insert(out.end(), message.begin(), message.end()); };
        put(PacketWriter::Quote(9).I32(m_base).Done());
        Snapshot(put);
        Flush(fd, out);
        const auto start = Clock::now();
        const auto end = start + std::chrono::seconds(m_seconds);
        while (!m_stop.load(std::memory_order_relaxed)) {
            const auto now = Clock::now();
            if (now >= end)
                break;
            const double elapsed = std::chrono::duration<double>(now - start).count();
            const uint64_t due = static_cast<uint64_t>(elapsed * m_rate);
            while (m_sent < due && out.size() < 60000) {
                Next(put);
                ++m_sent;
            }
            if (out.empty()) {
                std::this_thread::yield();
                continue;
            }
            if (!Flush(fd, out))
                break;
        }
        m_seconds = static_cast<int>(m_seconds);
        m_duration = std::chrono::duration<double>(Clock::now() - start).count();
    }

    void Stop() { m_stop = true; }
    uint64_t Sent() const { return m_sent; }
    uint64_t BytesSent() const { return m_bytes.load(std::memory_order_relaxed); }
    double Duration() const { return m_duration; }

private:
    template <class Put>
    void Snapshot(Put& put)
    {
        testserver::ScriptedBook book;
        for (int side = 0; side < 2; ++side) {
            const char letter = side == 0 ? 'B' : 'S';
            for (int i = 0; i < kLevels; ++i) {
                book.makers.push_back({Maker(i), letter, ShownPrice(side, i), 1});
                book.orders.push_back({static_cast<uint32_t>(side * 1000 + i + 1), letter, ShownPrice(side, i), 100});
                book.levels.push_back({letter, ShownPrice(side, i), 100});
            }
        }
        // One message holds at most 255 entries.
        testserver::ScriptedBook half = book;
        half.makers.resize(kLevels);
        half.orders.resize(kLevels);
        half.levels.resize(kLevels);
        put(half.MarketMakers(kShown, m_base, m_base));
        put(half.OrderBook(kShown));
        put(half.PriceLevels(kShown, m_base));
        half.makers.assign(book.makers.begin() + kLevels, book.makers.end());
        half.orders.assign(book.orders.begin() + kLevels, book.orders.end());
        half.levels.assign(book.levels.begin() + kLevels, book.levels.end());
        put(half.MarketMakers(kShown, m_base, m_base));
        put(half.OrderBook(kShown));
        put(half.PriceLevels(kShown, m_base));
    }

    template <class Put>
    void Next(Put& put)
    {
        const uint32_t r = m_random() % 100;
        if (r < 20)
            Shown(put, r);
        else
            OtherSymbol(put, r);
    }

    template <class Put>
    void Shown(Put& put, uint32_t r)
    {
        const int side = static_cast<int>(m_random() % 2);
        const int level = static_cast<int>(m_random() % kLevels);
        const char letter = side == 0 ? 'B' : 'S';
        double base = 0;
        if (r < 8) {
            const uint32_t seq = m_seq[side] + 1;
            if (seq >= m_stamps.Capacity())
                return;
            m_seq[side] = seq;
            m_stamps.sent[side][seq].store(NowNs(), std::memory_order_relaxed);
            m_stamps.published[side].store(seq, std::memory_order_release);
            put(PacketWriter::Quote(11).Str(kShown).U8(1).U32(testserver::ParticipantWord(Maker(level)))
                    .U8(static_cast<uint8_t>(0x80 | 0x06 | side)).RelPrice(base, ShownPrice(side, level)).CompactQty(seq)
                    .U8('A').RelInt(m_base, m_base).Done());
        } else if (r < 13) {
            const uint32_t id = static_cast<uint32_t>(side * 1000 + level + 1);
            put(PacketWriter::Quote(51).Str(kShown).U32(id).U8('E').CompactQty(100 * (1 + m_random() % 90)).U8(
                    static_cast<uint8_t>(letter)).Done());
        } else if (r < 15) {
            Print(put, kShown);
        } else if (r < 17) {
            const uint32_t price = static_cast<uint32_t>(std::lround(ShownPrice(side, level) * 10000));
            if (m_levelRaised[side][level])
                put(PacketWriter::Quote(81).Str(kShown).U8(static_cast<uint8_t>(letter)).U32(testserver::ParticipantWord("ARCA"))
                        .U8('R').CompactQty(100).U32(price).U32(0).Done());
            else
                put(PacketWriter::Quote(80).Str(kShown).U8(1).U8(static_cast<uint8_t>(letter))
                        .U32(testserver::ParticipantWord("ARCA")).CompactQty(100).U32(price).I32(m_base).Done());
            m_levelRaised[side][level] = !m_levelRaised[side][level];
        } else {
            Level1(put, kShown);
        }
    }

    template <class Put>
    void OtherSymbol(Put& put, uint32_t r)
    {
        const int index = static_cast<int>(m_random() % kOtherSymbols);
        const std::string symbol = Other(index);
        double base = 0;
        if (r < 60) {
            Level1(put, symbol);
        } else if (r < 70) {
            Print(put, symbol);
        } else if (r < 85) {
            const int side = static_cast<int>(m_random() % 2);
            const double price = side == 0 ? 50.0 - 0.01 * (m_random() % 20) : 50.01 + 0.01 * (m_random() % 20);
            put(PacketWriter::Quote(11).Str(symbol).U8(1).U32(testserver::ParticipantWord(Maker(static_cast<int>(m_random() % kOtherMakers))))
                    .U8(static_cast<uint8_t>(0x80 | 0x06 | side)).RelPrice(base, price).CompactQty(100 * (1 + m_random() % 50))
                    .U8('A').RelInt(m_base, m_base).Done());
        } else {
            // A price level raised and taken back: the books stay the same size.
            const bool bid = m_random() % 2;
            const uint8_t letter = bid ? 'B' : 'S';
            const uint32_t price = static_cast<uint32_t>((bid ? 49.90 : 50.10) * 10000);
            put(PacketWriter::Quote(80).Str(symbol).U8(1).U8(letter).U32(testserver::ParticipantWord("ARCA")).CompactQty(100)
                    .U32(price).I32(m_base).Done());
            put(PacketWriter::Quote(81).Str(symbol).U8(letter).U32(testserver::ParticipantWord("ARCA")).U8('R')
                    .CompactQty(100).U32(price).U32(0).Done());
        }
    }

    template <class Put>
    void Level1(Put& put, const std::string& symbol)
    {
        double base = 0;
        const double last = 50.0 + 0.01 * (m_random() % 100);
        put(PacketWriter::Quote(10).Str(symbol).U16(0x007F).I32(m_base).RelPrice(base, last + 0.01).CompactQty(100)
                .RelPrice(base, last - 0.01).CompactQty(100).CompactQty(1000).RelPrice(base, last).Done());
    }

    // A print with the quote of its moment (quote message 15).
    template <class Put>
    void Print(Put& put, const std::string& symbol)
    {
        double base = 0;
        const double last = 50.0 + 0.01 * (m_random() % 100);
        put(PacketWriter::Quote(15).Str(symbol).RelPrice(base, last).CompactQty(100 * (1 + m_random() % 50))
                .U16(static_cast<uint16_t>(1u << (m_random() % 4))).RelInt(m_base, m_base).U8('Q')
                .RelPrice(base, last - 0.01).RelPrice(base, last + 0.01).CompactQty(300).CompactQty(400)
                .RelInt(m_base, m_base).Done());
    }

    bool Flush(int fd, Bytes& out)
    {
        size_t at = 0;
        while (at < out.size()) {
            const ssize_t written = ::send(fd, out.data() + at, out.size() - at, MSG_NOSIGNAL);
            if (written <= 0)
                return false;
            at += static_cast<size_t>(written);
        }
        m_bytes.fetch_add(out.size(), std::memory_order_relaxed);
        out.clear();
        return true;
    }

    int m_rate;
    int m_seconds;
    Stamps& m_stamps;
    int32_t m_base = 1765700000;
    std::mt19937 m_random{20261214};
    uint64_t m_sent = 0;
    uint32_t m_seq[2] = {1, 1};
    bool m_levelRaised[2][kLevels] = {};
    std::atomic<bool> m_stop{false};
    std::atomic<uint64_t> m_bytes{0};
    std::atomic<double> m_duration{0};
};

// One side's shown updates: which are painted (or applied) and when.
struct SideTrack
{
    std::vector<int64_t> applied; // by sequence
    uint32_t appliedMax = 1;
    uint32_t resolved = 1; // every sequence up to here has its latency
};

// Where a display's main-thread time went: its rebuilds (rows made and written into
// the widgets, without the paint they trigger) and its paints.
struct DisplayTimes
{
    uint64_t rebuilds = 0;
    int64_t rebuildNs = 0;
    uint64_t paints = 0;
    int64_t paintNs = 0;
};

struct Results
{
    std::vector<double> latencyUs;
    double worstLagUs = 0;
    std::vector<std::pair<double, double>> backlog; // (seconds, bytes)
    uint64_t messages = 0;
    double seconds = 0;
    bool finalShown = true;
    DisplayTimes times;
    double processedPerArrived = 0; // at the writer's end
    double rssGrowthBytes = 0;      // from the warm-up's end to the run's end
    int timeSalePaints = 0;
};

double Slope(const std::vector<std::pair<double, double>>& points)
{
    if (points.size() < 2)
        return 0;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const auto& [x, y] : points) {
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double n = static_cast<double>(points.size());
    const double d = n * sxx - sx * sx;
    return d == 0 ? 0 : (n * sxy - sx * sy) / d;
}

// A display of the two sides: the panes, or the table baseline.
class Display
{
public:
    virtual ~Display() = default;
    // Paint hooks call this with the side and the newest sequence the paint shows.
    std::function<void(int side, uint32_t shown)> painted;
    DisplayTimes times;
    // Whether the side's rows hold the update but below what the pane shows: nothing
    // to paint for it.
    virtual bool OffScreen(int /*side*/, uint32_t /*sequence*/) const { return false; }
    // Paints of the time-and-sales window, where the display has one.
    virtual int TimeSalePaints() const { return 0; }
};

// Times a widget's paints and calls `after` once each has finished.
class PaintHook : public EventHook
{
public:
    PaintHook(QWidget* widget, DisplayTimes& times, std::function<void()> after)
        : EventHook(widget, QEvent::Paint, [] {}, [&times, after = std::move(after)](int64_t ns) {
              ++times.paints;
              times.paintNs += ns;
              after();
          })
    {
    }
};

// Times the rebuilds an object runs in queued calls, without the paints they send.
std::unique_ptr<EventHook> RebuildHook(QObject* object, DisplayTimes& times)
{
    auto paintedBefore = std::make_shared<int64_t>(0);
    return std::make_unique<EventHook>(
        object, QEvent::MetaCall, [&times, paintedBefore] { *paintedBefore = times.paintNs; },
        [&times, paintedBefore](int64_t ns) {
            ++times.rebuilds;
            times.rebuildNs += ns - (times.paintNs - *paintedBefore);
        });
}

uint32_t NewestStamp(const std::vector<Lv2Row>& rows)
{
    uint32_t newest = 0;
    for (const Lv2Row& row : rows)
        if (row.source == Lv2Row::Source::MarketMaker)
            newest = std::max(newest, row.size.toUInt());
    return newest;
}

BookSettings BenchSettings()
{
    BookSettings s;
    s.isbNum = 10;
    s.acaNum = 10;
    s.bandColours = {0x00FFFF, 0x80FF80, 0xFFC880, 0xA0A0FF, 0x64C8FF, 0xFFA0C8, 0xF0F0B4, 0xB4F0F0};
    return s;
}

class PaneDisplay : public Display
{
public:
    PaneDisplay()
    {
        auto* layout = new QHBoxLayout(&m_window);
        for (int side = 0; side < 2; ++side) {
            auto* view = new ViewLv2;
            view->Init(side == 0 ? IBookPane::kBid : IBookPane::kAsk, nullptr);
            view->Settings() = BenchSettings();
            view->ApplySettings();
            layout->addWidget(view);
            m_views[side] = view;
            m_hooks[side] = std::make_unique<PaintHook>(view->Grid()->viewport(), times, [this, side, view] {
                painted(side, NewestStamp(view->ShownRows()));
            });
            m_rebuildHooks[side] = RebuildHook(view, times);
        }
        m_timeSale = new viewTimeSell;
        layout->addWidget(m_timeSale);
        m_timeSale->SetSymbol(kShown);
        m_timeSaleHook = std::make_unique<PaintHook>(m_timeSale->Grid()->viewport(), m_timeSaleTimes, [] {});
        m_prints = ListenerScope<const IssueInfo&, const TradePrint&>(
            GetMarketScreens().timeSales, [this](const IssueInfo& record, const TradePrint& print) {
                if (std::strcmp(record.symbol, kShown) == 0)
                    m_timeSale->AddPrint(record, print);
            });
        m_window.resize(1200, 560);
        m_window.show();
        m_listener = ListenerScope<const IssueInfo&, int, const QuoteLstEntry*>(
            GetMarketScreens().marketMakers, [this](const IssueInfo& record, int side, const QuoteLstEntry*) {
                if (std::strcmp(record.symbol, kShown) == 0)
                    m_views[side]->ShowBook(record);
            });
        m_views[0]->ShowBook(*GetIssueInfo(kShown, 1));
        m_views[1]->ShowBook(*GetIssueInfo(kShown, 1));
    }

    bool OffScreen(int side, uint32_t sequence) const override
    {
        const std::vector<Lv2Row>& rows = m_views[side]->ShownRows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].source == Lv2Row::Source::MarketMaker && rows[i].size.toUInt() == sequence)
                return !m_views[side]->Grid()->IsCellVisible(static_cast<int>(i) + 1, 3);
        return false;
    }

    int TimeSalePaints() const override { return static_cast<int>(m_timeSaleTimes.paints); }

private:
    QWidget m_window;
    viewTimeSell* m_timeSale = nullptr;
    DisplayTimes m_timeSaleTimes;
    std::unique_ptr<PaintHook> m_timeSaleHook;
    ListenerScope<const IssueInfo&, const TradePrint&> m_prints;
    ViewLv2* m_views[2] = {};
    std::unique_ptr<PaintHook> m_hooks[2];
    std::unique_ptr<EventHook> m_rebuildHooks[2];
    ListenerScope<const IssueInfo&, int, const QuoteLstEntry*> m_listener;
};

class TableDisplay : public Display
{
public:
    TableDisplay()
    {
        auto* layout = new QHBoxLayout(&m_window);
        for (int side = 0; side < 2; ++side) {
            auto* view = new QTableView;
            view->setModel(&m_models[side]);
            m_models[side].setColumnCount(4);
            m_models[side].setHorizontalHeaderLabels({"MMID", "T", side == 0 ? "BID" : "ASK", "SIZE"});
            view->verticalHeader()->setDefaultSectionSize(18);
            view->verticalHeader()->hide();
            layout->addWidget(view);
            m_views[side] = view;
            m_hooks[side] = std::make_unique<PaintHook>(view->viewport(), times, [this, side] { painted(side, NewestStamp(m_shown[side])); });
        }
        m_window.resize(600, 560);
        m_window.show();
        m_rebuildHook = RebuildHook(&m_window, times);
        m_makers = ListenerScope<const IssueInfo&, int, const QuoteLstEntry*>(
            GetMarketScreens().marketMakers, [this](const IssueInfo& record, int side, const QuoteLstEntry*) {
                if (std::strcmp(record.symbol, kShown) == 0)
                    MarkDirty(side);
            });
        m_depth = ListenerScope<const IssueInfo&, int>(GetMarketScreens().depthBooks, [this](const IssueInfo& record, int side) {
            if (std::strcmp(record.symbol, kShown) != 0)
                return;
            if (side != 1)
                MarkDirty(0);
            if (side != 0)
                MarkDirty(1);
        });
        MarkDirty(0);
        MarkDirty(1);
    }

private:
    void MarkDirty(int side)
    {
        if (m_dirty[side])
            return;
        m_dirty[side] = true;
        QMetaObject::invokeMethod(&m_window, [this, side] { Rebuild(side); }, Qt::QueuedConnection);
    }

    void Rebuild(int side)
    {
        m_dirty[side] = false;
        const IssueInfo* record = GetIssueInfo(kShown, 0);
        if (!record)
            return;
        std::vector<Lv2Row> rows;
        Lv2Book::StockRows(*record, side == 0 ? Lv2Book::kBid : Lv2Book::kAsk, m_settings, rows, m_texts[side]);
        QStandardItemModel& model = m_models[side];
        model.setRowCount(static_cast<int>(rows.size()));
        for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
            const Lv2Row& row = rows[static_cast<size_t>(r)];
            const QString texts[4] = {row.label, row.type, row.price, row.size};
            for (int col = 0; col < 4; ++col) {
                QStandardItem* item = model.item(r, col);
                if (!item) {
                    item = new QStandardItem;
                    model.setItem(r, col, item);
                }
                if (item->text() != texts[col])
                    item->setText(texts[col]);
                const QColor back = QColor(row.back & 0xFF, (row.back >> 8) & 0xFF, (row.back >> 16) & 0xFF);
                if (item->background().color() != back)
                    item->setBackground(back);
            }
        }
        m_shown[side].swap(rows);
    }

    QWidget m_window;
    QStandardItemModel m_models[2];
    QTableView* m_views[2] = {};
    std::unique_ptr<PaintHook> m_hooks[2];
    std::vector<Lv2Row> m_shown[2];
    Lv2TextCache m_texts[2];
    std::unique_ptr<EventHook> m_rebuildHook;
    bool m_dirty[2] = {};
    BookSettings m_settings = BenchSettings();
    ListenerScope<const IssueInfo&, int, const QuoteLstEntry*> m_makers;
    ListenerScope<const IssueInfo&, int> m_depth;
};

enum class Mode
{
    Floor,
    Panes,
    Table,
};

void ClearShownBooks()
{
    if (IssueInfo* record = GetIssueInfo(kShown, 0)) {
        for (int side = 0; side < 2; ++side) {
            record->marketMakers[side].RemoveAll();
            record->orderBook[side].RemoveAll();
            record->levelBook[side].RemoveAll();
        }
    }
}

// One burst through the quote connection to the display of `mode`.
Results Burst(Mode mode, std::string& error)
{
    const int seconds = Setting("VARENTA_L2_SECONDS", 10);
    const int rate = Setting("VARENTA_L2_RATE", 1000000);
    Results results;
    ClearShownBooks();
    Stamps stamps(static_cast<size_t>(rate) * static_cast<size_t>(seconds) / 10 + 16);
    SideTrack track[2];
    for (SideTrack& t : track)
        t.applied.assign(stamps.Capacity(), 0);

    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 1) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        error = "no loopback listener";
        ::close(listener);
        return results;
    }

    std::unique_ptr<Display> display;
    if (mode == Mode::Panes)
        display = std::make_unique<PaneDisplay>();
    else if (mode == Mode::Table)
        display = std::make_unique<TableDisplay>();

    const int64_t origin = NowNs();
    auto resolve = [&](int side, uint32_t shown, int64_t at) {
        SideTrack& t = track[side];
        shown = std::min(shown, stamps.published[side].load(std::memory_order_acquire));
        for (uint32_t seq = t.resolved + 1; seq <= shown; ++seq) {
            const int64_t sent = stamps.sent[side][seq].load(std::memory_order_relaxed);
            results.latencyUs.push_back(static_cast<double>(at - sent) / 1000.0);
            if (t.applied[seq] != 0)
                results.worstLagUs = std::max(results.worstLagUs, static_cast<double>(at - t.applied[seq]) / 1000.0);
        }
        t.resolved = std::max(t.resolved, shown);
    };
    if (display)
        display->painted = [&](int side, uint32_t shown) { resolve(side, shown, NowNs()); };
    ListenerScope<const IssueInfo&, int, const QuoteLstEntry*> applied(
        GetMarketScreens().marketMakers, [&](const IssueInfo& record, int side, const QuoteLstEntry* entry) {
            if (!entry || std::strcmp(record.symbol, kShown) != 0 || side < 0 || side > 1)
                return;
            const uint32_t seq = static_cast<uint32_t>(entry->size);
            SideTrack& t = track[side];
            if (seq < t.applied.size() && seq > 1) {
                t.applied[seq] = NowNs();
                t.appliedMax = std::max(t.appliedMax, seq);
            }
            if (mode == Mode::Floor)
                resolve(side, seq, NowNs());
        });

    Writer writer(rate, seconds, stamps);
    std::thread thread([&] {
        const int fd = ::accept(listener, nullptr, nullptr);
        if (fd < 0)
            return;
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        writer.Run(fd);
        ::shutdown(fd, SHUT_WR);
        ::close(fd);
    });
    g_QuoteServer.Connect("127.0.0.1", ntohs(address.sin_port));
    // The connection's byte counter is 32 bits: followed in steps to 64.
    uint64_t received = 0;
    uint32_t receivedSeen = g_QuoteServer.GetBytesReceived();
    const auto countReceived = [&] {
        const uint32_t now = g_QuoteServer.GetBytesReceived();
        received += static_cast<uint32_t>(now - receivedSeen);
        receivedSeen = now;
    };
    const double warmUp = std::min(5.0, seconds / 2.0);
    long residentAtWarm = 0;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        const double at = static_cast<double>(NowNs() - origin) / 1e9;
        results.backlog.emplace_back(at, static_cast<double>(g_QuoteServer.GetReceiveBacklog()));
        countReceived();
        if (residentAtWarm == 0 && at >= warmUp)
            residentAtWarm = ResidentBytes();
    });
    sampler.start(100);
    const auto deadline = Clock::now() + std::chrono::seconds(seconds + 20);
    // The run ends when the writer has finished and the connection has taken everything.
    bool writerDone = false;
    while (Clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!writerDone && writer.Duration() > 0) {
            writerDone = true;
            countReceived();
            results.processedPerArrived = writer.BytesSent() ? static_cast<double>(received) / static_cast<double>(writer.BytesSent()) : 0;
            if (residentAtWarm != 0)
                results.rssGrowthBytes = static_cast<double>(ResidentBytes() - residentAtWarm);
        }
        if (writerDone && g_QuoteServer.GetState() == SocketState::Idle)
            break;
    }
    sampler.stop();
    writer.Stop();
    thread.join();
    // Let the last rebuild and paint happen.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    g_QuoteServer.Disconnect();
    ::close(listener);

    if (display) {
        results.times = display->times;
        results.timeSalePaints = display->TimeSalePaints();
    }
    results.messages = writer.Sent();
    results.seconds = writer.Duration();
    for (int side = 0; side < 2; ++side)
        if (track[side].resolved < track[side].appliedMax && !(display && display->OffScreen(side, track[side].appliedMax)))
            results.finalShown = false;
    return results;
}

void Report(benchmark::State& state, Mode mode)
{
    Results results;
    for (auto _ : state) {
        std::string error;
        results = Burst(mode, error);
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    // Ours must end showing the last update; a baseline that does not is reported so.
    if (!results.finalShown && mode == Mode::Panes) {
        state.SkipWithError("the last applied update was never painted");
        return;
    }
    state.counters["final_state_unpainted"] = results.finalShown ? 0 : 1;
    std::vector<double>& l = results.latencyUs;
    state.counters["p50_us"] = Percentile(l, 0.50);
    state.counters["p99_us"] = Percentile(l, 0.99);
    state.counters["max_us"] = l.empty() ? 0 : *std::max_element(l.begin(), l.end());
    state.counters["frame_lag_max_us"] = results.worstLagUs;
    state.counters["backlog_slope_bytes_per_s"] = Slope(results.backlog);
    double most = 0;
    for (const auto& sample : results.backlog)
        most = std::max(most, sample.second);
    state.counters["backlog_max_bytes"] = most;
    state.counters["read_bound_bytes"] = static_cast<double>(g_QuoteServer.GetReadBound());
    state.counters["processed_per_arrived"] = results.processedPerArrived;
    state.counters["rss_growth_after_warmup_bytes"] = results.rssGrowthBytes;
    state.counters["timesale_paints"] = results.timeSalePaints;
    state.counters["sent_msgs_per_s"] = results.seconds > 0 ? static_cast<double>(results.messages) / results.seconds : 0;
    state.counters["stamped_updates"] = static_cast<double>(l.size());
    const DisplayTimes& t = results.times;
    state.counters["rebuilds"] = static_cast<double>(t.rebuilds);
    state.counters["rebuild_us_mean"] = t.rebuilds ? static_cast<double>(t.rebuildNs) / 1000.0 / static_cast<double>(t.rebuilds) : 0;
    state.counters["paint_us_mean"] = t.paints ? static_cast<double>(t.paintNs) / 1000.0 / static_cast<double>(t.paints) : 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!bench::OpenShippedSettings())
        std::fprintf(stderr, "the shipped settings could not be opened\n");
    RegisterTimeSalesScreens();
    // The read bound the shipped settings give, as the quote connection takes it at logon.
    g_QuoteServer.SetReadBound(CSocketQuoteServer::ConfiguredReadBound());
    InitPkgBlockPool(400);
    CQuoteLst::InitPool();
    GetClientConfig().uiVersion = 2; // an edition that fills the stock book
    InstallQuoteDecoders();
    // VARENTA_L2_SLICE_US: the connection's receive slice (0: everything at once).
    if (const char* slice = std::getenv("VARENTA_L2_SLICE_US"))
        g_QuoteServer.SetReceiveSlice(std::chrono::microseconds(std::atoi(slice)));
    GetIssueInfo(kShown, 1);
    const bench::Figure figure{"level2/quote_to_pixel",
                               "",
                               "",
                               {"p50_us", "p99_us", "max_us", "frame_lag_max_us", "backlog_slope_bytes_per_s",
                                "backlog_max_bytes", "read_bound_bytes", "processed_per_arrived",
                                "rss_growth_after_warmup_bytes", "sent_msgs_per_s", "stamped_updates",
                                "final_state_unpainted", "rebuilds", "rebuild_us_mean", "paint_us_mean", "timesale_paints"}};
    bench::Compare(figure, {"ViewLv2 panes (dirty, next-turn rebuild) + time and sales", [](benchmark::State& s) { Report(s, Mode::Panes); }},
                   {{"quote ingest floor (frame, decode, apply)", [](benchmark::State& s) { Report(s, Mode::Floor); }},
                    {"QTableView over QStandardItemModel", [](benchmark::State& s) { Report(s, Mode::Table); }}},
                   [](benchmark::internal::Benchmark* b) { b->Iterations(1)->Unit(benchmark::kMillisecond); });
    return bench::RunAll(argc, argv);
}
