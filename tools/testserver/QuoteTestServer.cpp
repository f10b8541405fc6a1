/*
 * Serves quote clients over one test peer: it answers logons, subscriptions and story, chain and
 * chart requests, and streams generated prices to those who subscribed. A Session holds one
 * connection's subscriptions and its outgoing batch, while m_subscribers and m_subscriptions keep
 * the totals over the sessions. On a timer tick OnTick works out how many messages are due,
 * StreamTurn drops them while too much is unsent, SendGenerated takes the targets in rotation, and
 * Route copies the messages into their receivers' batches, which leave together at the end.
 * Targets caches who gets what, so a change of subscriptions, mix or streamed symbols must set
 * m_targetsStale. Nothing is streamed until StartStream gives a rate above 0.
 */
#include "tools/testserver/QuoteTestServer.h"

#include <QDateTime>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <limits>

namespace testserver {

using testpeer::Bytes;
using testpeer::PacketWriter;
using testpeer::PeerPacket;
using testpeer::Protocol;
using testpeer::TestPeer;

namespace {

constexpr int kTickMs = 10;
// The stream's log tells of a held-back generator at most this often.
constexpr int64_t kHeldBackLogMs = 10000;
// The level-2 kinds: market makers, the order book and the price levels.
constexpr int kDepthKinds[] = {1, 3, 6};
// A receiver's kinds (QuoteTestServer::Receiver): the high/low events, and every one.
constexpr uint8_t kHighLowEvents = 0x20;
// The six bits 0x01 to 0x20 together. A session that subscribed kinds 0, 1, 2, 3 and 6 of a symbol
// and the market-wide list adds up to the same value, so it can take Route's short way too.
constexpr uint8_t kEveryKind = 0x3F;

// The receiver's bit of a subscription kind; 0 for kinds without generated messages.
uint8_t KindBit(int kind)
{
    switch (kind) {
    case 0:
        return 0x01;
    case 1:
        return 0x02;
    case 2:
        return 0x04;
    case 3:
        return 0x08;
    case 6:
        return 0x10;
    default:
        // Kind 5, the option chain, ends here: it is served from the reference data, so it earns a
        // session none of the generated messages.
        return 0;
    }
}

// The receiver's bit of a generated message by its code: level 1, market makers,
// prints, the order book, price levels and high/low events.
uint8_t MessageBit(uint8_t code)
{
    switch (code) {
    case 10:
        return 0x01;
    case 11:
        return 0x02;
    case 15:
    case 16:
        return 0x04;
    case 50:
    case 51:
    case 52:
        return 0x08;
    case 80:
    case 81:
    case 82:
        return 0x10;
    case 91:
        return kHighLowEvents;
    default:
        // A code not named above matches any receiver, since a listed receiver has at least one
        // bit set.
        return kEveryKind;
    }
}

// The form used in the request log: "MSFT/0" for a symbol's level 1, "/2" for the market-wide
// list, whose symbol is empty.
std::string Name(const QuoteTestServer::Subscription& s)
{
    return s.first + "/" + std::to_string(s.second);
}

} // namespace

QuoteTestServer::QuoteTestServer(Seed seed) : m_seed(std::move(seed)), m_peer(std::make_unique<TestPeer>(Protocol::Quote))
{
    m_peer->OnCode(1, [this](TestPeer&, const PeerPacket& packet) { OnLogon(packet); });
    m_peer->OnCode(3, [](TestPeer& peer, const PeerPacket&) { peer.Cut(); });
    m_peer->OnCode(20, [this](TestPeer&, const PeerPacket& packet) { OnRequest(packet); });
    m_peer->OnCode(70, [this](TestPeer&, const PeerPacket& packet) { OnStoryRequest(packet); });
    m_peer->OnCode(35, [this](TestPeer&, const PeerPacket& packet) { OnChainRequest(packet); });
    m_peer->OnCode(27, [this](TestPeer&, const PeerPacket& packet) { OnChartRequest(packet); });
    m_peer->OnCode(29, [this](TestPeer&, const PeerPacket& packet) { OnChartRequest(packet); });
    m_peer->OnOpened([this](int connection) {
        // The entry is made before the client asks for anything, because the made-up symbols of a
        // mixed stream go to connections without subscriptions as well.
        m_sessions[connection];
        m_targetsStale = true;
    });
    m_peer->OnClosed([this](int connection) {
        // The subscriptions come off the shared counts first, since the set that names them goes
        // with the session. The high/low symbols are worked out last, as the market-wide list may
        // have lost its last subscriber.
        if (const auto gone = m_sessions.find(connection); gone != m_sessions.end())
            Drop(gone->second);
        m_sessions.erase(connection);
        ReportHighLows();
    });
    // Each symbol's level 1 names the market the firm's security records list it on.
    std::map<std::string, char> markets;
    // Reads m_seed, as the parameter has been moved from. A security without a market code is left
    // out and so gets the stream's default; if a symbol appears twice, the later code wins.
    for (const SeedSecurity& security : m_seed.securities)
        if (security.marketCode)
            markets[security.symbol] = security.marketCode;
    m_stream.SetMarkets(std::move(markets));
    m_stream.SetStartPrices(m_seed.StartPrices());
    // The peer is the timer's parent and deletes it. The timer stays idle until StartStream starts
    // it.
    m_timer = new QTimer(m_peer.get());
    m_timer->setInterval(kTickMs);
    QObject::connect(m_timer, &QTimer::timeout, m_peer.get(), [this] { OnTick(); });
    m_clock.start();
}

QuoteTestServer::~QuoteTestServer() = default;

bool QuoteTestServer::Listen(uint16_t port)
{
    return m_peer->Listen(port);
}

uint16_t QuoteTestServer::Port() const
{
    return m_peer->Port();
}

// Accepts names of the form firm.login, split at the first dot: with firm "ABC", "ABC.joe" looks
// up "joe" and "ABC.joe.x" looks up "joe.x". A set m_mayLogOn decides in place of the seed's user
// list. An accepted logon is answered by message 2 and then message 9 with the base time, whatever
// result m_result holds.
void QuoteTestServer::OnLogon(const PeerPacket& packet)
{
    testpeer::PacketReader body = packet.Body();
    body.U32(); // trader id
    const std::string name = body.Str();
    const size_t dot = name.find('.');
    bool known = false;
    if (dot != std::string::npos && name.substr(0, dot) == m_seed.firm) {
        const std::string login = name.substr(dot + 1);
        known = m_mayLogOn ? m_mayLogOn(login) : m_seed.FindUser(login) != nullptr;
    }
    // Ok is asked after the reads, so a packet cut short is refused even if its name matched. A
    // refusal returns before Drop and leaves the connection's subscriptions as they were.
    if (!body.Ok() || !known) {
        m_peer->Send(PacketWriter::Quote(2).U8(0).Str("Unknown user " + name).Done());
        return;
    }
    ++m_logons;
    // A new session: the client sends its subscriptions again.
    Drop(Asking());
    // Drop does not do this itself, and the dropped session may have been the last one on the
    // market-wide list.
    ReportHighLows();
    m_peer->Send(PacketWriter::Quote(2).U8(m_result).Str("Welcome to the " + m_seed.firm + " quote server").Done());
    // One base for every connection: the stream's compact times are coded once for all.
    if (m_baseTime == 0) {
        m_baseTime = Now();
        m_stream.SetBaseTime(m_baseTime);
    }
    m_peer->Send(PacketWriter::Quote(9).I32(m_baseTime).Done());
}

// Subscribes (action 1) or unsubscribes (action 2) one symbol and kind for the asking connection;
// a malformed request gets no answer. On a first subscription the order matters: prints and demo
// book are seeded, then the snapshot that carries them is sent, then reference data and the
// scripted book. A repeated subscription is logged and counted as a request but sends nothing.
void QuoteTestServer::OnRequest(const PeerPacket& packet)
{
    if (packet.SubCode() != 0)
        return;
    testpeer::PacketReader body = packet.Body();
    const uint8_t one = body.U8();
    const uint8_t action = body.U8();
    const int kind = body.U8();
    const std::string symbol = body.Str();
    if (!body.Ok() || one != 1 || (action != 1 && action != 2))
        return;
    const Subscription subscription{symbol, kind};
    Session& session = Asking();
    if (action == 1) {
        ++m_subscribeRequests;
        m_log.push_back("+" + Name(subscription));
        // The first of this connection, whoever else watches the symbol.
        const bool first = session.subscriptions.insert(subscription).second;
        if (first)
            Count(subscription, 1);
        const bool timeSale = kind == 2 && m_timeSaleSymbols.count(symbol) != 0;
        if (first && timeSale)
            m_stream.SeedPrints(symbol, 20, Now());
        const bool demoBook = (kind == 1 || kind == 3 || kind == 6) && m_demoBooks.count(symbol) != 0;
        if (first && demoBook) {
            // Inside gives the stream's present price, so the demo book is laid around it; 20.0
            // stands in if there is no positive price.
            const double last = m_stream.Inside(symbol).last;
            m_stream.SeedBook(symbol, ScriptedBook::Demo(last > 0 ? last : 20.0));
        }
        if (first && !symbol.empty() && ((m_rate > 0 && Streams(symbol)) || timeSale || demoBook)) {
            const Bytes snapshot = m_stream.Snapshot(symbol, kind, Now());
            if (!snapshot.empty())
                m_peer->Send(snapshot);
        }
        if (first && symbol.empty() && kind == 2)
            ReportHighLows();
        if (first)
            ServeReference(symbol, kind);
        if (first && !symbol.empty())
            ServeBook(symbol, kind);
    } else {
        ++m_unsubscribeRequests;
        m_log.push_back("-" + Name(subscription));
        // Without this test a second unsubscribe would take away another session's share: with two
        // sessions on MSFT/0 the count would fall from 2 to 0, and the stream would stop for the
        // one still watching.
        if (session.subscriptions.erase(subscription) != 0)
            Count(subscription, -1);
        if (symbol.empty() && kind == 2)
            ReportHighLows();
    }
}

// Builds the set anew from the current state, so extra calls do no harm. With no session on the
// market-wide list the set is empty and the stream sends no high/low events.
void QuoteTestServer::ReportHighLows()
{
    std::set<std::string> symbols;
    if (IsSubscribed("", 2))
        for (const ReferenceData::HighLow& event : m_reference.highLowEvents)
            symbols.insert(event.symbol);
    m_stream.SetHighLowSymbols(std::move(symbols));
}

// Sends what the reference data holds for a new subscription. The empty symbol selects the
// market-wide lists by kind, a leading "+" marks an option and is stripped before the look-up, and
// other symbols get fundamentals (kind 0) or their chain (kind 5). The messages are joined so that
// they leave in one send.
void QuoteTestServer::ServeReference(const std::string& symbol, int kind)
{
    std::vector<Bytes> messages;
    if (symbol.empty()) {
        if (kind == 0)
            messages = m_reference.TopListMessages();
        else if (kind == 1 && !m_reference.stories.empty())
            messages.push_back(m_reference.StoryIds(0));
        else if (kind == 2)
            messages = m_reference.HighLowMessages();
    } else if (kind == 0 && symbol[0] == '+') {
        messages = m_reference.OptionMessages(symbol.substr(1));
    } else if (kind == 0) {
        messages.push_back(m_reference.FundamentalsMessage(symbol));
        if (IsSubscribed("", 2))
            for (Bytes& event : m_reference.HighLowEventsOf(symbol))
                messages.push_back(std::move(event));
    } else if (kind == 5) {
        messages = m_reference.ChainMessages(symbol);
    }
    Bytes batch;
    for (const Bytes& message : messages)
        batch.insert(batch.end(), message.begin(), message.end());
    if (!batch.empty())
        m_peer->Send(batch);
}

void QuoteTestServer::ServeBook(const std::string& symbol, int kind)
{
    // An option's book: its chain, whose messages carry the per-exchange quotes.
    if (kind == 1 && symbol.size() > 1 && symbol[0] == '+') {
        for (const auto& [underlying, chain] : m_reference.chains) {
            const bool listed = std::any_of(chain.options.begin(), chain.options.end(),
                                            [&](const ReferenceData::Option& o) { return "+" + o.symbol == symbol; });
            if (!listed)
                continue;
            Bytes batch;
            for (const Bytes& message : m_reference.ChainMessages(underlying))
                batch.insert(batch.end(), message.begin(), message.end());
            m_peer->Send(batch);
            // The first chain that lists the option settles it. An option found in no chain goes
            // on to the scripted books below.
            return;
        }
    }
    const auto book = m_books.find(symbol);
    if (book == m_books.end())
        return;
    const Bytes message = book->second.ForKind(symbol, kind, BaseTime(), Now());
    if (!message.empty())
        m_peer->Send(message);
}

// Code 70: u32 (0), u32 request id, then sub-code 3 (the stories of a list) or 2 (one
// story picked by the user), count byte, the story ids; or sub-code 1 (the headlines of
// a filter), byte 11, the filter text, i32 category, u32 the oldest story id shown.
void QuoteTestServer::OnStoryRequest(const PeerPacket& packet)
{
    // Starts at byte 3, right behind the length and the code, because the sub-code here follows
    // two u32 fields.
    testpeer::PacketReader body(packet.bytes, 3);
    body.U32();
    const uint32_t requestId = body.U32();
    const uint8_t sub = body.U8();
    if (sub == 1) {
        const uint8_t eleven = body.U8();
        const std::string filter = body.Str();
        body.U32(); // category: the test server keeps none apart
        const uint32_t below = body.U32();
        if (!body.Ok() || eleven != 11)
            return;
        m_headlineRequests.push_back({requestId, filter});
        const Bytes headlines = m_reference.HeadlineMessage(requestId, m_reference.MatchingStories(filter, below));
        if (!headlines.empty())
            m_peer->Send(headlines);
        return;
    }
    const int count = body.U8();
    std::vector<uint32_t> ids;
    for (int i = 0; i < count; ++i)
        ids.push_back(body.U32());
    // Checked after the loop: if the count says 5 but three ids follow, the whole request is
    // dropped and not recorded.
    if (!body.Ok() || (sub != 3 && sub != 2))
        return;
    m_storyRequests.push_back(ids);
    for (const Bytes& message : m_reference.StoryMessages(requestId, ids))
        m_peer->Send(message);
}

// Meant for packet handlers, where Replying names the connection being answered. The index
// operator would make a session for an unknown number.
QuoteTestServer::Session& QuoteTestServer::Asking()
{
    return m_sessions[m_peer->Replying()];
}

// Keeps one rule: a subscription is in m_subscriptions exactly while its count in m_subscribers is
// above 0. The first subscriber takes the count from 0 to 1 and inserts it; the last one leaving
// takes it from 1 to 0 and erases both entries.
void QuoteTestServer::Count(const Subscription& subscription, int change)
{
    m_targetsStale = true;
    int& sessions = m_subscribers[subscription];
    sessions += change;
    if (sessions > 0) {
        m_subscriptions.insert(subscription);
        return;
    }
    m_subscribers.erase(subscription);
    m_subscriptions.erase(subscription);
}

void QuoteTestServer::Drop(Session& session)
{
    // Count changes the shared containers and not this session's set, so the loop may run over it;
    // the set is cleared afterwards.
    for (const Subscription& subscription : session.subscriptions)
        Count(subscription, -1);
    session.subscriptions.clear();
}

bool QuoteTestServer::IsSubscribed(const std::string& symbol, int kind) const
{
    return m_subscriptions.count({symbol, kind}) != 0;
}

int QuoteTestServer::Subscribers(const std::string& symbol, int kind) const
{
    return static_cast<int>(std::count_if(m_sessions.begin(), m_sessions.end(), [&](const auto& entry) {
        return entry.second.subscriptions.count({symbol, kind}) != 0;
    }));
}

bool QuoteTestServer::SendLevel1(const std::string& symbol, double bid, double ask, double last, double prevClose,
                                 char market)
{
    return SendIfSubscribed(symbol, 0, m_stream.ScriptedLevel1(symbol, bid, ask, last, prevClose, market, Now()));
}

// Sends at once, past the session batches. False means that no session has subscribed this symbol
// and kind.
bool QuoteTestServer::SendIfSubscribed(const std::string& symbol, int kind, const Bytes& packet)
{
    bool sent = false;
    for (const auto& [connection, session] : m_sessions) {
        if (session.subscriptions.count({symbol, kind}) == 0)
            continue;
        m_peer->SendTo(connection, packet);
        sent = true;
    }
    return sent;
}

bool QuoteTestServer::Streams(const std::string& symbol) const
{
    // An empty set of streamed symbols means no restriction.
    return m_streamSymbols.empty() || m_streamSymbols.count(symbol) != 0;
}

int32_t QuoteTestServer::BaseTime() const
{
    return m_baseTime;
}

int32_t QuoteTestServer::Now() const
{
    return static_cast<int32_t>(QDateTime::currentSecsSinceEpoch());
}

// A rate of 0 or less stops the timer, and with it the option quotes, which hang on the same tick.
// No symbols given means that any subscribed symbol is streamed.
void QuoteTestServer::StartStream(int messagesPerSecond, std::vector<std::string> symbols)
{
    m_rate = std::max(0, messagesPerSecond);
    m_streamSymbols = std::set<std::string>(symbols.begin(), symbols.end());
    m_targetsStale = true;
    m_owed = 0;
    if (m_rate > 0)
        m_timer->start();
    else
        m_timer->stop();
}

void QuoteTestServer::OnTick()
{
    m_owed += m_rate * (kTickMs / 1000.0);
    const int due = static_cast<int>(m_owed);
    m_owed -= due;
    StreamTurn(due);
    // Options move about once a second.
    if (++m_optionTicks * kTickMs >= 1000) {
        m_optionTicks = 0;
        SendOptionQuotes();
    }
}

// Code 35, sub-code 0: a byte 0, then the underlying whose option chain is wanted.
void QuoteTestServer::OnChartRequest(const PeerPacket& packet)
{
    testpeer::PacketReader body = packet.Body();
    body.U32();
    const std::string symbol = body.Str();
    body.U8();
    const uint32_t from = body.U32();
    const uint32_t to = body.U32();
    // The period is read for code 29 as well, so a request that ends before it is dropped,
    // although ChartPoints takes no period.
    if (!body.Ok() || symbol.empty())
        return;
    const auto kind = static_cast<uint8_t>(packet.SubCode());
    // Data as bars of the period, history as points up to now.
    m_peer->Send(packet.Code() == 27 ? m_stream.ChartBars(symbol, kind, from, to, Now()) : m_stream.ChartPoints(symbol, kind, Now()));
}

void QuoteTestServer::OnChainRequest(const PeerPacket& packet)
{
    if (packet.SubCode() != 0)
        return;
    testpeer::PacketReader body = packet.Body();
    body.U8();
    const std::string underlying = body.Str();
    if (!body.Ok())
        return;
    // Recorded before the look-up, so a request for an underlying without a chain shows up too.
    m_chainRequests.push_back(underlying);
    Bytes batch;
    for (const Bytes& message : m_reference.ChainMessages(underlying))
        batch.insert(batch.end(), message.begin(), message.end());
    if (!batch.empty())
        m_peer->Send(batch);
}

// Reprices the watched options from their underlying's last price and queues their quotes for the
// sessions that watch them. Returns the number of options repriced, however many messages or
// sessions that meant. It does not look at the unsent bound that StreamTurn keeps.
int QuoteTestServer::SendOptionQuotes()
{
    // Watched by a session: subscribed itself (any kind), or its underlying's chain.
    const auto watches = [](const std::set<Subscription>& subscriptions, const std::string& underlying,
                            const std::string& option) {
        // Subscriptions sort by symbol, then kind, so the lowest int finds the symbol's first
        // entry of whatever kind. The name must still be compared, since the search may land on
        // the next symbol.
        const auto own = subscriptions.lower_bound({"+" + option, std::numeric_limits<int>::min()});
        return (own != subscriptions.end() && own->first == "+" + option) || subscriptions.count({underlying, 5}) != 0;
    };
    const std::time_t now = Now();
    int sent = 0;
    for (auto& [underlying, chain] : m_reference.chains) {
        double price = 0; // the underlying's, looked up once an option of it is watched
        for (ReferenceData::Option& option : chain.options) {
            if (!watches(m_subscriptions, underlying, option.symbol))
                continue;
            if (price <= 0)
                price = m_stream.Inside(underlying).last;
            if (!ReferenceData::PriceFromUnderlying(option, price, now))
                continue;
            ++sent;
            const std::vector<Bytes> messages = m_reference.OptionQuoteMessages(option.symbol);
            for (auto& [connection, session] : m_sessions) {
                if (!watches(session.subscriptions, underlying, option.symbol))
                    continue;
                for (const Bytes& message : messages)
                    session.batch.insert(session.batch.end(), message.begin(), message.end());
            }
        }
    }
    SendBatches();
    return sent;
}

// A chunk can hold several messages: a level-1 turn may put a market maker's quote before the
// price and a high/low event behind it. They are therefore sorted by their own code and not by the
// target's kind, and a session without level 2 does not get the book's corrections.
void QuoteTestServer::Route(const Bytes& chunk, const std::vector<Receiver>& receivers)
{
    if (receivers.size() == 1 && receivers.front().kinds == kEveryKind) {
        Bytes& batch = receivers.front().session->batch;
        batch.insert(batch.end(), chunk.begin(), chunk.end());
        return;
    }
    for (size_t at = 0; at + 3 <= chunk.size();) {
        // Low byte first: 0x2C 0x01 gives 300. The length counts the whole message with its
        // header, because adding it to `at` must land on the next message; a length of 0 would
        // keep the loop in place.
        const size_t length = chunk[at] | chunk[at + 1] << 8;
        const uint8_t bit = MessageBit(chunk[at + 2]);
        const auto from = chunk.begin() + static_cast<std::ptrdiff_t>(at);
        for (const Receiver& receiver : receivers)
            if (receiver.kinds & bit)
                receiver.session->batch.insert(receiver.session->batch.end(), from, from + static_cast<std::ptrdiff_t>(length));
        at += length;
    }
}

void QuoteTestServer::SendBatches()
{
    for (auto& [connection, session] : m_sessions) {
        if (session.batch.empty())
            continue;
        m_peer->SendTo(connection, session.batch);
        // Clearing keeps the vector's capacity, so later turns need not allocate again.
        session.batch.clear();
    }
}

void QuoteTestServer::SetStreamMix(const StreamMix& mix)
{
    m_mix = mix;
    m_targetsStale = true;
    // The bound keeps names within "Q" and five digits: 1 gives Q0001, 99999 gives Q99999, well
    // inside the 16-byte buffer.
    m_mix.extraSymbols = std::clamp(mix.extraSymbols, 0, 99999);
    m_extraSymbols.clear();
    for (int i = 1; i <= m_mix.extraSymbols; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Q%04d", i);
        m_extraSymbols.emplace_back(name);
    }
}

// Kept until the subscriptions, the streamed symbols or the mix change (every tick
// would otherwise build the list anew).
const std::vector<QuoteTestServer::Subscription>& QuoteTestServer::Targets()
{
    if (!m_targetsStale)
        return m_targets;
    m_targetsStale = false;
    m_targets.clear();
    m_targetStates.clear();
    m_targetDepth.clear();
    m_targetReceivers.clear();
    for (const Subscription& s : m_subscriptions) {
        // Option symbols ("+...") get their scripted quote instead.
        if (s.first.empty() || s.first[0] == '+' || !Streams(s.first))
            continue;
        // The mixed stream goes to each symbol once, whatever its kinds.
        if (!m_mix.Set() || m_targets.empty() || m_targets.back().first != s.first) {
            m_targets.push_back(s);
            m_targetDepth.push_back(0);
        }
        // The position in kDepthKinds becomes the bit: kind 1 sets 1, kind 3 sets 2, kind 6 sets
        // 4, so a symbol with kinds 1 and 6 holds 5. In a mixed stream a symbol's kinds gather in
        // one entry, as the sorted set keeps them side by side.
        const auto depth = std::find(std::begin(kDepthKinds), std::end(kDepthKinds), s.second);
        if (depth != std::end(kDepthKinds))
            m_targetDepth.back() |= static_cast<uint8_t>(1u << (depth - std::begin(kDepthKinds)));
    }
    for (const Subscription& target : m_targets) {
        // A mixed stream's symbol goes whole to each session that watches it in any kind;
        // otherwise each message to the sessions that subscribed its kind (high/low
        // events to those that subscribed the market-wide list).
        std::vector<Receiver>& receivers = m_targetReceivers.emplace_back();
        for (auto& [connection, session] : m_sessions) {
            // The market-wide list alone makes a session a receiver, of high/low events only.
            uint8_t kinds = session.subscriptions.count({"", 2}) ? kHighLowEvents : 0;
            for (auto it = session.subscriptions.lower_bound({target.first, std::numeric_limits<int>::min()});
                 it != session.subscriptions.end() && it->first == target.first; ++it)
                kinds |= m_mix.Set() ? kEveryKind : KindBit(it->second);
            if (kinds)
                receivers.push_back({&session, kinds});
        }
    }
    if (m_mix.Set()) {
        // The made-up symbols go to every connection.
        std::vector<Receiver> everyone;
        for (auto& [connection, session] : m_sessions)
            everyone.push_back({&session, kEveryKind});
        for (const std::string& symbol : m_extraSymbols) {
            m_targets.emplace_back(symbol, 0);
            m_targetReceivers.push_back(everyone);
        }
    }
    // States, depth bits and receivers share the index of m_targets, so their sizes must match.
    // The made-up symbols added no depth bits above; the resize gives them 0.
    m_targetStates.assign(m_targets.size(), nullptr);
    m_targetDepth.resize(m_targets.size(), 0);
    return m_targets;
}

// Draws a kind by the weights of the mix: with level 1 at 6, prints at 3 and depth at 1, draws 0
// to 5 give kind 0, 6 to 8 give kind 2 and 9 gives depth. At least one weight must be above 0, as
// their sum is the divisor.
int QuoteTestServer::MixedKind(uint8_t depthKinds)
{
    const int level1 = std::max(0, m_mix.level1), prints = std::max(0, m_mix.prints);
    const int whole = level1 + prints + std::max(0, m_mix.depth);
    const int draw = static_cast<int>(m_mixRandom() % static_cast<uint32_t>(whole));
    if (draw < level1)
        return 0;
    if (draw < level1 + prints)
        return 2;
    int subscribed[std::size(kDepthKinds)];
    int count = 0;
    for (size_t i = 0; i < std::size(kDepthKinds); ++i)
        if (depthKinds & 1u << i)
            subscribed[count++] = kDepthKinds[i];
    // What is left of the draw picks among the subscribed depth kinds: with 1 and 6 subscribed,
    // remainders 0, 1, 2, 3 give 1, 6, 1, 6. Without any, the order book is taken.
    return count ? subscribed[(draw - level1 - prints) % count] : 3;
}

// Holds the generated stream back for every session while the peer's unsent bytes exceed the
// bound. Messages held back are counted, not made up later; as they are never generated, the
// prices stand still meanwhile.
int QuoteTestServer::StreamTurn(int count)
{
    const int64_t unsent = m_peer->Unwritten();
    if (unsent <= kUnsentBound)
        return SendGenerated(count);
    // A negative count would turn into a huge number in the unsigned cast.
    m_heldBack += static_cast<uint64_t>(std::max(count, 0));
    const int64_t now = m_clock.elapsed();
    // A negative m_heldBackLogMs lets a line through at once. After a line at 12000 ms the next
    // can come at 22000 ms.
    if (m_heldBackLogMs >= 0 && now - m_heldBackLogMs < kHeldBackLogMs)
        return 0;
    if (m_logLine) {
        char line[200];
        std::snprintf(line, sizeof line,
                      "quote stream: the client reads slower than the stream (%lld bytes wait unsent); "
                      "%llu messages held back so far, %llu since the last line",
                      static_cast<long long>(unsent), static_cast<unsigned long long>(m_heldBack),
                      static_cast<unsigned long long>(m_heldBack - m_heldBackLogged));
        m_logLine(line);
    }
    m_heldBackLogged = m_heldBack;
    m_heldBackLogMs = now;
    return 0;
}

// Gives `count` turns to the targets in rotation. m_next runs on between calls: with three targets
// and two turns a call, the first serves 0 and 1, the next 2 and 0. Returns the turns that
// produced something, which may be fewer than the messages sent.
int QuoteTestServer::SendGenerated(int count)
{
    if (m_sessions.empty() || count <= 0)
        return 0;
    const std::vector<Subscription>& targets = Targets();
    if (targets.empty())
        return 0;
    const int32_t now = Now();
    int sent = 0;
    for (int i = 0; i < count; ++i) {
        const size_t at = m_next++ % targets.size();
        // Found at its first message, as the stream would make it then.
        QuoteStream::Symbol*& state = m_targetStates[at];
        if (!state)
            state = &m_stream.State(targets[at].first);
        m_chunk.clear();
        m_stream.Append(m_chunk, *state, m_mix.Set() ? MixedKind(m_targetDepth[at]) : targets[at].second, now);
        // A kind without generated messages yields nothing, yet its turn is used up.
        if (m_chunk.empty())
            continue;
        ++sent;
        Route(m_chunk, m_targetReceivers[at]);
    }
    SendBatches();
    return sent;
}

} // namespace testserver
