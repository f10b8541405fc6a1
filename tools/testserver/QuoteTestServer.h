#pragma once

#include "tools/testserver/MarketPrices.h"
#include "tools/testserver/QuoteStream.h"
#include "tools/testserver/ReferenceData.h"
#include "tools/testserver/ScriptedBook.h"
#include "tools/testserver/SeedFile.h"
#include "tools/testserver/TestPeer.h"

#include <QElapsedTimer>

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class QTimer;

namespace testserver {

// The test quote server: accepts the logon of a user ("firm.login"; a seed user unless
// SetUsers says otherwise), refuses any other, sends the base value of the compact times (the time of the server's first
// logon, one for every connection) after the logon, keeps each connection's subscriptions and closes on logout. It serves every
// connection at once, one market for all: each gets the market data of what it
// subscribed, scripted messages through SendIfSubscribed and, once started, a generated
// market (QuoteStream) at a given rate, and each connection's first subscription of a
// kind gets what a first subscription gets (a symbol's whole level 1 with its high, low,
// open, previous close and market, its fundamentals, the book as it stands), whoever
// subscribed it before. Captured requests and scripted extras are in Peer().
class QuoteTestServer
{
public:
    using Subscription = std::pair<std::string, int>; // (symbol, kind); "" = market-wide

    explicit QuoteTestServer(Seed seed);
    ~QuoteTestServer();

    bool Listen(uint16_t port = 0);
    uint16_t Port() const;
    testpeer::TestPeer& Peer() { return *m_peer; }

    // The result byte of an accepted logon: 1, or 3 for a demonstration feed.
    void SetDemo(bool on) { m_result = on ? 3 : 1; }
    int Logons() const { return m_logons; }
    // Whether a login may log on; by default the seed's users may. The firm's servers
    // ask the order server, which keeps the users as the administration left them.
    void SetUsers(std::function<bool(const std::string& login)> mayLogOn) { m_mayLogOn = std::move(mayLogOn); }

    // --- subscriptions, as the clients' requests (code 20, sub-code 0) left them: those
    // of every connection together ---
    const std::set<Subscription>& Subscriptions() const { return m_subscriptions; }
    bool IsSubscribed(const std::string& symbol, int kind) const;
    // Connections that subscribed (symbol, kind) now.
    int Subscribers(const std::string& symbol, int kind) const;
    int SubscribeRequests() const { return m_subscribeRequests; }
    int UnsubscribeRequests() const { return m_unsubscribeRequests; }
    // Every subscribe and unsubscribe in arrival order: "+SYM/0", "-SYM/0".
    const std::vector<std::string>& SubscriptionLog() const { return m_log; }

    // --- market data ---
    // Sends the packet to every connection that subscribed (symbol, kind); true when sent.
    bool SendIfSubscribed(const std::string& symbol, int kind, const testpeer::Bytes& packet);
    // Sends a level-1 message with these prices to every connection that subscribed the
    // symbol's level 1; true when sent.
    bool SendLevel1(const std::string& symbol, double bid, double ask, double last, double prevClose, char market = 'Q');
    // Generates `messagesPerSecond` messages a second over the subscriptions (for the
    // symbols listed, or for all when the list is empty); a first subscription of the
    // print, order-book or price-level kind gets the current list at once. 0 stops.
    void StartStream(int messagesPerSecond, std::vector<std::string> symbols = {});
    // The generated market's make-up, in parts of the whole: level 1, prints and depth
    // (order-book changes). All 0 (the default): each subscription in turn gets a
    // message of its kind. Otherwise each message's kind is drawn by these parts and it
    // goes, in turn, to the streamed subscriptions' symbols and to `extraSymbols` made-up
    // ones ("Q0001", ...), which stream to every connection whether subscribed or not (a
    // busy feed). Without a mix a message goes to the connections that subscribed its
    // symbol's kind, with one to those that subscribed its symbol.
    struct StreamMix
    {
        int level1 = 0;
        int prints = 0;
        int depth = 0;
        int extraSymbols = 0;
        bool Set() const { return level1 + prints + depth > 0; }
    };
    void SetStreamMix(const StreamMix& mix);
    // Sends `count` generated messages at once (tests); returns how many went out.
    int SendGenerated(int count);
    // One turn of the running stream: the `count` messages due, unless a client's side
    // holds more than UnsentBound() bytes unsent (it reads slower than the stream). Then
    // the generator is held back: the turn's messages are never made, and the log says
    // so, at the first turn held back and then at most once every 10 seconds. Returns
    // the messages sent.
    int StreamTurn(int count);
    static constexpr int64_t kUnsentBound = 4 << 20;
    // Messages the generator held back so far.
    uint64_t HeldBack() const { return m_heldBack; }
    // Where the stream's log lines go (none by default).
    void SetLog(std::function<void(const std::string& line)> log) { m_logLine = std::move(log); }
    // The prices the stream quotes, for the order test server to fill at.
    IMarketPrices& Prices() { return m_prices; }

    // --- reference data, served as the client asks ---
    // A connection's first subscription of a symbol's level 1 gets its fundamentals (an option's,
    // "+" and its symbol, its quote), of its option chain (kind 5) the chain; the
    // market-wide top lists (0) get the lists, news (1) the story ids, high/low events (2)
    // the list and the scripted events, which a symbol's first level-1 subscription gets
    // again while kind 2 stands; the stream then reports those symbols' new day highs and
    // lows as events too. A story request (code 70, sub-code
    // 3, or 2 for one story) gets the headlines and texts of the stories asked for.
    ReferenceData& Reference() { return m_reference; }
    // Symbols whose first print subscription gets a history of made-up prints at
    // once, whether or not the stream runs (the time-and-sales demo symbols).
    void SetTimeSaleSymbols(std::vector<std::string> symbols)
    {
        m_timeSaleSymbols = std::set<std::string>(symbols.begin(), symbols.end());
    }
    // Scripted depth books: a first subscription of the symbol's market makers (kind 1),
    // order book (3) or price levels (6) gets that part of the book at once. Demo book
    // symbols get ScriptedBook::Demo around the stream's price of the moment, seeded
    // into the stream's book at their first such subscription: the stream moves it with
    // the price, and each first subscription gets it as it stands then.
    void SetScriptedBook(const std::string& symbol, ScriptedBook book) { m_books[symbol] = std::move(book); }
    void SetDemoBookSymbols(std::vector<std::string> symbols)
    {
        m_demoBooks = std::set<std::string>(symbols.begin(), symbols.end());
    }
    // The time base of the compact times the server sends.
    int32_t BaseTime() const;

    // The underlyings of the option-chain requests (quote request 35/0), in order; each
    // is answered with the underlying's chain.
    const std::vector<std::string>& ChainRequests() const { return m_chainRequests; }
    // Prices every option the client watches (subscribed itself, or in a chain whose
    // underlying's chain is subscribed) from its underlying's price in the stream, and
    // sends the quote and per-exchange quotes of each whose quote changed; the stream
    // does this on its ticks. Returns the options sent.
    int SendOptionQuotes();

    // Symbols whose level 1 says previous close 0, as for a new issue.
    void SetNewIssues(std::vector<std::string> symbols) { m_stream.SetNewIssues(std::move(symbols)); }
    // Story ids of every story request, in arrival order.
    const std::vector<std::vector<uint32_t>>& StoryRequests() const { return m_storyRequests; }
    // Request id and filter text of every headline request (code 70, sub-code 1); each
    // gets the headlines of the matching stories under its request id.
    const std::vector<std::pair<uint32_t, std::string>>& HeadlineRequests() const { return m_headlineRequests; }

private:
    // A connection's subscriptions, and the generated messages of one send for it.
    struct Session
    {
        std::set<Subscription> subscriptions;
        testpeer::Bytes batch;
    };
    // A connection a generated target's messages go to: the kinds it takes (bit 0 level
    // 1, 1 market makers, 2 prints, 3 the order book, 4 price levels, 5 high/low events).
    struct Receiver
    {
        Session* session;
        uint8_t kinds;
    };

    // The session of the connection a handler answers.
    Session& Asking();
    // A session's subscription taken into (+1) or out of (-1) the subscriptions of every
    // session together.
    void Count(const Subscription& subscription, int change);
    // Every subscription of the session given up.
    void Drop(Session& session);
    // Appends each message of `chunk` to the batch of each receiver that takes its kind.
    static void Route(const testpeer::Bytes& chunk, const std::vector<Receiver>& receivers);
    // Sends each session's batch and empties it.
    void SendBatches();
    void OnLogon(const testpeer::PeerPacket& packet);
    void OnRequest(const testpeer::PeerPacket& packet);
    void OnTick();
    void ServeReference(const std::string& symbol, int kind);
    // While the market-wide high/low subscription stands, the symbols of the scripted
    // events also report the day highs and lows the stream sets, so a ticker that starts
    // to show one of them later (its level 1 already subscribed) still gets its events.
    void ReportHighLows();
    void OnStoryRequest(const testpeer::PeerPacket& packet);
    void ServeBook(const std::string& symbol, int kind);
    // Quote requests 27 (chart data) and 29 (history): bars (28) and points (26).
    void OnChartRequest(const testpeer::PeerPacket& packet);
    void OnChainRequest(const testpeer::PeerPacket& packet);
    bool Streams(const std::string& symbol) const;
    int32_t Now() const;
    // What the generated stream goes to, in turn: the streamed subscriptions, or with a
    // mix each streamed symbol once and then the made-up ones (kind unused).
    const std::vector<Subscription>& Targets();
    // A kind drawn by the mix; its depth part goes to the level-2 kinds the target is
    // subscribed to (`depthKinds`: bit 0 market makers, 1 orders, 2 levels) in turn, or
    // to the order book for a target without any.
    int MixedKind(uint8_t depthKinds);

    Seed m_seed;
    std::unique_ptr<testpeer::TestPeer> m_peer;
    std::function<bool(const std::string& login)> m_mayLogOn;
    uint8_t m_result = 1;
    int m_logons = 0;
    std::map<int, Session> m_sessions; // by connection number
    std::set<Subscription> m_subscriptions;
    std::map<Subscription, int> m_subscribers; // sessions per subscription of m_subscriptions
    int m_subscribeRequests = 0;
    int m_unsubscribeRequests = 0;
    std::vector<std::string> m_log;
    QuoteStream m_stream;
    QTimer* m_timer = nullptr;
    int m_rate = 0;
    double m_owed = 0; // messages due but not yet sent
    size_t m_next = 0; // round robin over the subscriptions
    StreamMix m_mix;
    std::vector<std::string> m_extraSymbols;
    std::vector<Subscription> m_targets;
    std::vector<QuoteStream::Symbol*> m_targetStates; // by target, null until its first message
    std::vector<uint8_t> m_targetDepth; // by target with a mix: its level-2 kinds subscribed
    std::vector<std::vector<Receiver>> m_targetReceivers; // by target
    bool m_targetsStale = true;
    testpeer::Bytes m_chunk; // the messages of one generated message, its capacity kept
    std::mt19937 m_mixRandom{20261215};
    std::set<std::string> m_streamSymbols;
    ReferenceData m_reference;
    MarketPrices m_prices{m_stream, m_reference};
    std::vector<std::vector<uint32_t>> m_storyRequests;
    std::map<std::string, ScriptedBook> m_books;
    std::set<std::string> m_demoBooks;
    std::vector<std::string> m_chainRequests;
    int m_optionTicks = 0;
    int32_t m_baseTime = 0;
    std::vector<std::pair<uint32_t, std::string>> m_headlineRequests;
    std::set<std::string> m_timeSaleSymbols;
    std::function<void(const std::string&)> m_logLine;
    uint64_t m_heldBack = 0;        // messages never made because the client read too slowly
    uint64_t m_heldBackLogged = 0;  // of those, the ones a log line told
    int64_t m_heldBackLogMs = -1;   // m_clock's time of that line; -1 none yet
    QElapsedTimer m_clock;
};

} // namespace testserver
