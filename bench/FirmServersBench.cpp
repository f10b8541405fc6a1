// The test servers at the scale of a firm's day, as varenta-testserver runs them: the order
// and quote servers on one thread of their own, the client's side on plain sockets.
//
//   cancels       - ann (an administrator) downloads the trades of the firm with N sample
//                   trades (--sample-orders N) and cancels every open one of them in one
//                   burst, as Cancel Trades does over the whole list.
//   subscriptions - ann subscribes the level 1 of N symbols in one burst with the quote
//                   stream running (Risk Control over N positions), then gives them up
//                   (the screen closed).
//   mails         - ann sends N mails to bob, who is not logged on, in one burst; the
//                   server keeps each for his next logon.
// Meanwhile a heartbeat goes to the order server every 20 ms on the order connection: the
// longest wait for its echo (from the moment it was due) is the figure; the aim is within
// a second. Build the same source at the code before to set the two side by side.
#include "bench/Comparison.h"
#include "core/DBHelper.h"
#include "net/codec/CEncrypt.h"
#include "net/codec/PkgBlock.h"
#include "tools/testserver/OrderFlowPackets.h"
#include "tools/testserver/OrderTestServer.h"
#include "tools/testserver/QuoteTestServer.h"

#include <QCoreApplication>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using testpeer::Bytes;
using testpeer::PacketReader;
using testpeer::PacketWriter;

constexpr auto kBeatEvery = std::chrono::milliseconds(20);
constexpr auto kGiveUp = std::chrono::seconds(180);

// Both servers on a thread of their own, as the test server program runs them.
class Servers
{
public:
    explicit Servers(uint32_t samples)
    {
        m_thread.start();
        m_context.moveToThread(&m_thread);
        OnThread([this, samples] {
            testserver::Seed seed;
            std::string error;
            testserver::LoadSeedFile(VARENTA_DEMO_SEED, seed, error);
            m_quote = std::make_unique<testserver::QuoteTestServer>(seed);
            m_order = std::make_unique<testserver::OrderTestServer>(seed);
            m_quote->Listen();
            m_order->Listen();
            m_order->SetQuoteServerPort(m_quote->Port());
            m_order->SetMarketPrices(&m_quote->Prices());
            m_order->SetSampleDownload(samples, samples, samples);
            m_quote->StartStream(20);
            m_orderPort = m_order->Port();
            m_quotePort = m_quote->Port();
        });
    }

    ~Servers()
    {
        OnThread([this] {
            m_order.reset();
            m_quote.reset();
        });
        m_thread.quit();
        m_thread.wait();
    }

    template <class Work>
    void OnThread(Work work)
    {
        QMetaObject::invokeMethod(&m_context, work, Qt::BlockingQueuedConnection);
    }

    uint16_t m_orderPort = 0;
    uint16_t m_quotePort = 0;

private:
    QThread m_thread;
    QObject m_context;
    std::unique_ptr<testserver::OrderTestServer> m_order;
    std::unique_ptr<testserver::QuoteTestServer> m_quote;
};

// A blocking loopback connection whose packets a thread of its own reads and hands to
// `onPacket`; writes of whole packets from any thread.
class Connection
{
public:
    Connection(uint16_t port, size_t header, std::function<void(const Bytes&)> onPacket)
        : m_header(header), m_onPacket(std::move(onPacket))
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int one = 1;
        ::setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        m_open = ::connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        m_reader = std::thread([this] { Read(); });
    }

    ~Connection()
    {
        ::shutdown(m_socket, SHUT_RDWR);
        m_reader.join();
        ::close(m_socket);
    }

    bool Open() const { return m_open; }

    void Write(const Bytes& bytes)
    {
        std::lock_guard lock(m_writing);
        for (size_t sent = 0; sent < bytes.size();) {
            const ssize_t n = ::send(m_socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += static_cast<size_t>(n);
        }
    }

private:
    void Read()
    {
        Bytes stream;
        uint8_t chunk[65536];
        for (;;) {
            const ssize_t n = ::recv(m_socket, chunk, sizeof chunk, 0);
            if (n <= 0)
                return;
            stream.insert(stream.end(), chunk, chunk + n);
            size_t at = 0;
            while (stream.size() - at >= 2) {
                const size_t length = stream[at] | stream[at + 1] << 8;
                if (length < m_header || stream.size() - at < length)
                    break;
                m_onPacket(Bytes(stream.begin() + static_cast<long>(at), stream.begin() + static_cast<long>(at + length)));
                at += length;
            }
            stream.erase(stream.begin(), stream.begin() + static_cast<long>(at));
        }
    }

    int m_socket = -1;
    bool m_open = false;
    size_t m_header;
    std::function<void(const Bytes&)> m_onPacket;
    std::mutex m_writing;
    std::thread m_reader;
};

int CodeOf(const Bytes& packet)
{
    return packet[2] | packet[3] << 8;
}

// ann's order connection: it counts the trade records and progress reports it receives
// and times the echo of each heartbeat.
class OrderSide
{
public:
    explicit OrderSide(uint16_t port) : m_connection(port, 4, [this](const Bytes& packet) { OnPacket(packet); }) {}

    bool LogOn()
    {
        char plain[CEncrypt::kScrambledSize] = "ann1";
        char scrambled[CEncrypt::kScrambledSize];
        if (!m_connection.Open() || !CEncrypt::ScramblePassword(plain, scrambled))
            return false;
        m_connection.Write(PacketWriter::Order(1).Str("DEMO.ann").Str(std::string(scrambled, strnlen(scrambled, sizeof scrambled))).Done());
        return WaitFor([this] { return m_loggedOn; });
    }

    // The trades of the whole firm, as ann's download asks for them.
    std::vector<orderflow::Trade> DownloadTrades()
    {
        m_connection.Write(PacketWriter::Order(1021).U8(2).U8(2).U32(0).U32(0).Done());
        WaitFor([this] { return m_downloaded; });
        std::lock_guard lock(m_mutex);
        return m_trades;
    }

    // Heartbeats every 20 ms until stopped; the longest wait is kept.
    void StartBeats()
    {
        m_beating = true;
        m_beats = std::thread([this] {
            uint32_t number = 0;
            for (auto due = Clock::now(); m_beating; due += kBeatEvery) {
                std::this_thread::sleep_until(due);
                {
                    std::lock_guard lock(m_mutex);
                    m_due[++number] = due;
                }
                m_connection.Write(PacketWriter::Order(7).U32(number).Done());
            }
        });
    }

    // Stops the heartbeats once every one sent is answered (or the time is up); the
    // longest wait in ms.
    double StopBeats()
    {
        m_beating = false;
        m_beats.join();
        WaitFor([this] { return m_due.empty(); });
        std::lock_guard lock(m_mutex);
        for (const auto& [number, due] : m_due)
            m_longest = std::max(m_longest, Clock::now() - due); // never answered
        return std::chrono::duration<double, std::milli>(m_longest).count();
    }

    // Waits until `count` trade records came after the download; false on time-out.
    bool WaitForTradeRecords(size_t count)
    {
        return WaitFor([&] { return m_tradeRecords >= count; });
    }

    void Send(const Bytes& packet) { m_connection.Write(packet); }

    // Asks for the server's text and waits for it: everything sent before is answered.
    bool Answered()
    {
        m_connection.Write(PacketWriter::Order(2021).U8(0).Done());
        return WaitFor([this] { return m_serverText; });
    }

private:
    template <class Done>
    bool WaitFor(Done done)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_until(lock, Clock::now() + kGiveUp, done);
    }

    void OnPacket(const Bytes& packet)
    {
        const auto now = Clock::now();
        std::lock_guard lock(m_mutex);
        const int code = CodeOf(packet);
        if (code == 2)
            m_loggedOn = packet[4] == 1;
        else if (code == 8) {
            const auto due = m_due.find(PacketReader(packet, 4).U32());
            if (due != m_due.end()) {
                m_longest = std::max(m_longest, now - due->second);
                m_due.erase(due);
            }
        } else if (code == 2021) {
            m_serverText = true;
        } else if (code == 5000 && PacketReader(packet, 4).U16() == 1021 && PacketReader(packet, 6).U16() == 2)
            m_downloaded = true;
        else if (code == 1021 && packet[4] == 1) {
            if (m_downloaded) {
                ++m_tradeRecords;
            } else {
                orderflow::Trade trade;
                if (orderflow::ReadTrade(PacketReader(packet, 4), trade))
                    m_trades.push_back(trade);
            }
        }
        m_changed.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_loggedOn = false;
    bool m_downloaded = false;
    bool m_serverText = false;
    std::vector<orderflow::Trade> m_trades;
    size_t m_tradeRecords = 0;
    std::map<uint32_t, Clock::time_point> m_due; // heartbeats not yet answered
    Clock::duration m_longest{};
    std::atomic<bool> m_beating{false};
    std::thread m_beats;
    Connection m_connection;
};

void Report(benchmark::State& state, double longestMs, Clock::duration took)
{
    state.counters["longest_heartbeat_wait_ms"] = longestMs;
    state.counters["burst_answered_s"] = bench::Seconds(took);
}

void CancelTrades(benchmark::State& state)
{
    const auto samples = static_cast<uint32_t>(state.range(0));
    for (auto _ : state) {
        Servers servers(samples);
        OrderSide ann(servers.m_orderPort);
        if (!ann.LogOn()) {
            state.SkipWithError("ann's logon");
            return;
        }
        std::vector<orderflow::Trade> open = ann.DownloadTrades();
        open.erase(std::remove_if(open.begin(), open.end(), [](const auto& t) { return !(t.status & orderflow::kOpen); }),
                   open.end());
        ann.StartBeats();
        const auto start = Clock::now();
        constexpr uint32_t kIdAndStatus = 1u << 0 | 1u << 12;
        for (const auto& trade : open)
            ann.Send(PacketWriter::Order(1021).U8(1).U32(kIdAndStatus).U32(trade.id).U32(trade.status & ~orderflow::kOpen).Done());
        const bool answered = ann.WaitForTradeRecords(open.size());
        const auto took = Clock::now() - start;
        Report(state, ann.StopBeats(), took);
        state.counters["cancels"] = static_cast<double>(open.size());
        if (!answered)
            state.SkipWithError("not every cancel was answered in time");
    }
}

void Subscriptions(benchmark::State& state)
{
    const auto count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Servers servers(0);
        OrderSide ann(servers.m_orderPort);
        std::mutex mutex;
        std::condition_variable changed;
        std::string lastSnapshot;
        Connection quotes(servers.m_quotePort, 3, [&](const Bytes& packet) {
            if (packet[2] != 10 && packet[2] != 9)
                return;
            std::lock_guard lock(mutex);
            lastSnapshot = packet[2] == 9 ? "logon" : PacketReader(packet, 3).Str();
            changed.notify_all();
        });
        const auto waitFor = [&](const std::string& symbol) {
            std::unique_lock lock(mutex);
            return changed.wait_until(lock, Clock::now() + kGiveUp, [&] { return lastSnapshot == symbol; });
        };
        if (!ann.LogOn()) {
            state.SkipWithError("ann's logon");
            return;
        }
        quotes.Write(PacketWriter::Quote(1).U8(0).U32(301).Str("DEMO.ann").Done());
        if (!waitFor("logon")) {
            state.SkipWithError("ann's quote logon");
            return;
        }
        const auto request = [&](const std::string& symbol, bool on) {
            quotes.Write(PacketWriter::Quote(20).U8(0).U8(1).U8(on ? 1 : 2).U8(0).Str(symbol).Done());
        };
        ann.StartBeats();
        const auto start = Clock::now();
        for (bool on : {true, false})
            for (int n = 0; n < count; ++n)
                request("R" + std::to_string(100000 + n), on);
        // The last of the burst is answered before this one's level 1 comes.
        request("ZZEND", true);
        const bool answered = waitFor("ZZEND");
        const auto took = Clock::now() - start;
        Report(state, ann.StopBeats(), took);
        if (!answered)
            state.SkipWithError("the burst was not answered in time");
    }
}

void Mails(benchmark::State& state)
{
    const auto count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Servers servers(0);
        OrderSide ann(servers.m_orderPort);
        if (!ann.LogOn()) {
            state.SkipWithError("ann's logon");
            return;
        }
        ann.StartBeats();
        const auto start = Clock::now();
        for (int n = 0; n < count; ++n) {
            PacketWriter mail = PacketWriter::Order(2011);
            mail.Str("ann").Str("bob").U32(0).Str("Mail " + std::to_string(n)).U32(0).U8(0);
            for (const char* part : {"Please look at the desk's fills.", "", "", ""})
                mail.Str(part);
            ann.Send(mail.U32(0).Done());
        }
        const bool answered = ann.Answered();
        const auto took = Clock::now() - start;
        Report(state, ann.StopBeats(), took);
        if (!answered)
            state.SkipWithError("the burst was not answered in time");
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    InitPkgBlockPool(16);
    if (DBHelper::GetInstance().Open(VARENTA_SETTINGS_DIR) != 1 || !CEncrypt::LoadRule())
        return 1;
    const std::vector<std::string> counters{"longest_heartbeat_wait_ms", "burst_answered_s"};
    const auto once = [](int64_t count) {
        return [count](benchmark::internal::Benchmark* b) { b->Arg(count)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime(); };
    };
    for (int64_t count : {10000, 100000}) {
        bench::Compare({"servers/trade_cancels:" + std::to_string(count), "burst", "", counters},
                       {"order server: every open trade canceled in one burst", CancelTrades}, {}, once(count));
        bench::Compare({"servers/subscriptions:" + std::to_string(count), "burst", "", counters},
                       {"quote server: level 1 subscribed and given up in one burst", Subscriptions}, {}, once(count));
        bench::Compare({"servers/mails:" + std::to_string(count), "burst", "", counters},
                       {"order server: mails to a user not logged on in one burst", Mails}, {}, once(count));
    }
    return bench::RunAll(argc, argv);
}
