#include "tools/testserver/QuoteStream.h"

#include "tools/testserver/ScriptedBook.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ctime>
#include <iterator>

namespace testserver {

using testpeer::Bytes;
using testpeer::PacketWriter;

namespace {

// Every maker of the demo book, so that each of them follows the walk.
constexpr uint32_t kMakers[] = {0x41435241 /* ARCA */, 0x5144534E /* NSDQ */, 0x53544142 /* BATS */,
                                0x58474445 /* EDGX */, 0x4F435347 /* GSCO */, 0x4F43534D /* MSCO */,
                                0x53534255 /* UBSS */, 0x47524443 /* CDRG */};
constexpr char kExchanges[] = {'Q', 'N', 'P', 'Z', 'K', 'D'};
constexpr size_t kMaxOrders = 40;
constexpr size_t kMaxPrints = 30;
constexpr size_t kMaxSnapshotLevels = 40;

// Where a print trades against the quote it carries: its flag bits (bit 0 at the ask,
// bit 1 at the bid, bit 2 above the ask, bit 3 below the bid) and the quote's bid and
// ask in cents from the print's price. Chosen by the print's size, so a stream and its
// snapshot agree and no random number is drawn.
struct Spot
{
    uint16_t flags;
    int64_t bid;
    int64_t ask;
};
constexpr Spot kSpots[] = {{0, -1, 1}, {1, -2, 0}, {2, 0, 2}, {5, -3, -1}, {10, 1, 3}};

const Spot& SpotOf(uint32_t size)
{
    return kSpots[size / 100 % std::size(kSpots)];
}

double Price(int64_t cents)
{
    return static_cast<double>(cents) / 100.0;
}

} // namespace

QuoteStream::QuoteStream(uint32_t seed) : m_random(seed) {}

QuoteStream::Symbol& QuoteStream::State(const std::string& symbol)
{
    auto [it, added] = m_symbols.try_emplace(symbol);
    Symbol& s = it->second;
    if (added) {
        s.name = &it->first;
        // Drawn for a listed symbol too, so the others' prices stay as they were.
        s.cents = 500 + static_cast<int64_t>(m_random() % 20000);
        if (const auto start = m_startPrices.find(symbol); start != m_startPrices.end())
            s.cents = std::max<int64_t>(1, std::llround(start->second * 100));
        s.open = s.high = s.low = s.cents;
        // The day has traded before the first subscription: a volume in round lots
        // that the prints then add to (from the price, so the stream stays the same).
        s.volume = static_cast<uint32_t>(100 * (1000 + s.cents * 37 % 50000));
    }
    return s;
}

InsideQuote QuoteStream::Inside(const std::string& symbol)
{
    const Symbol& s = State(symbol);
    return {Price(std::max<int64_t>(1, s.cents - 1)), Price(s.cents + 1), Price(s.cents)};
}

void QuoteStream::Walk(Bytes& batch, Symbol& s, int32_t now)
{
    int64_t step = static_cast<int64_t>(m_random() % 3) - 1;
    // A walk of a cent a message drifts tens of dollars a minute at a million messages a
    // second: past a tenth of the open, a step away from it turns back towards it.
    const int64_t band = std::max<int64_t>(10, s.open / 10);
    if ((s.cents > s.open + band && step > 0) || (s.cents < s.open - band && step < 0))
        step = -step;
    s.cents = std::max<int64_t>(1, s.cents + step);
    s.high = std::max(s.high, s.cents);
    s.low = std::min(s.low, s.cents);
    KeepBehindInside(batch, s, now);
}

void QuoteStream::Hold(Symbol& s, char side, int64_t cents)
{
    if (side == 'B')
        s.bookBid = std::max(s.bookBid, cents);
    else
        s.bookAsk = std::min(s.bookAsk, cents);
}

void QuoteStream::KeepBehindInside(Bytes& batch, Symbol& s, int32_t now)
{
    const int64_t bid = s.cents - 1, ask = s.cents + 1;
    const std::string& symbol = *s.name;
    // Levels: the best of each side is at hand.
    while (!s.bidLevels.empty() && s.bidLevels.rbegin()->first > bid * 100) {
        const auto level = std::prev(s.bidLevels.end());
        PacketWriter::QuoteAt(batch, 81).Str(symbol).U8('B').U32(kMakers[0]).U8('R').CompactQty(level->second)
            .U32(static_cast<uint32_t>(level->first)).U32(0).End();
        s.bidLevels.erase(level);
    }
    while (!s.askLevels.empty() && s.askLevels.begin()->first < ask * 100) {
        const auto level = s.askLevels.begin();
        PacketWriter::QuoteAt(batch, 81).Str(symbol).U8('S').U32(kMakers[0]).U8('R').CompactQty(level->second)
            .U32(static_cast<uint32_t>(level->first)).U32(0).End();
        s.askLevels.erase(level);
    }
    if (s.bookBid <= bid && s.bookAsk >= ask)
        return;
    s.bookBid = 0;
    s.bookAsk = std::numeric_limits<int64_t>::max();
    m_makerQuotes.clear();
    for (auto& [maker, held] : s.makers) {
        if (held.bid.cents > bid) {
            MakerQuote moved = held.bid;
            moved.cents = std::max<int64_t>(1, bid);
            moved.size = bid >= 1 ? moved.size : 0; // no room under the inside: taken out
            m_makerQuotes.push_back({maker, false, moved});
        } else if (held.bid.cents) {
            Hold(s, 'B', held.bid.cents);
        }
        if (held.ask.cents && held.ask.cents < ask)
            m_makerQuotes.push_back({maker, true, {ask, held.ask.size, held.ask.type, held.ask.changes}});
        else if (held.ask.cents)
            Hold(s, 'S', held.ask.cents);
    }
    if (!m_makerQuotes.empty())
        SendMakerQuotes(batch, s, now);
    for (size_t i = 0; i < s.orders.size();) {
        const Order& order = s.orders[i];
        if (order.side == 'B' ? order.cents <= bid : order.cents >= ask) {
            Hold(s, order.side, order.cents);
            ++i;
            continue;
        }
        PacketWriter::QuoteAt(batch, 51).Str(symbol).U32(order.id).U8('D').CompactQty(0)
            .U8(static_cast<uint8_t>(order.side)).End();
        s.orders.erase(s.orders.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void QuoteStream::SendMakerQuotes(Bytes& batch, Symbol& s, int32_t now)
{
    PacketWriter m = PacketWriter::QuoteAt(batch, 11).Str(*s.name).U8(static_cast<uint8_t>(m_makerQuotes.size()));
    double base = 0;
    for (const MakerUpdate& update : m_makerQuotes) {
        const MakerQuote& quote = update.quote;
        MakerSides& held = s.makers[update.maker];
        (update.ask ? held.ask : held.bid) = quote.size ? quote : MakerQuote{};
        if (quote.size)
            Hold(s, update.ask ? 'S' : 'B', quote.cents);
        const uint8_t flags = static_cast<uint8_t>(0x80 | (quote.changes & 0x1E) | (update.ask ? 1 : 0));
        m.U32(update.maker).U8(flags).RelPrice(base, Price(quote.cents)).CompactQty(quote.size);
        m.U8(static_cast<uint8_t>(quote.type)).RelInt(m_baseTime, now);
    }
    m.End();
}

std::vector<QuoteStream::Candle> QuoteStream::WalkBack(const std::string& symbol, int count)
{
    std::vector<Candle> candles;
    int64_t close = State(symbol).cents;
    for (int i = 0; i < count; ++i) {
        const int64_t step = std::max<int64_t>(1, close / 50);
        const int64_t open = std::max<int64_t>(1, close + static_cast<int64_t>(m_random() % (2 * step + 1)) - step);
        const int64_t high = std::max(open, close) + static_cast<int64_t>(m_random() % (step + 1));
        const int64_t low = std::max<int64_t>(1, std::min(open, close) - static_cast<int64_t>(m_random() % (step + 1)));
        candles.push_back({open, high, low, close, 1000 * Size()});
        close = open;
    }
    std::reverse(candles.begin(), candles.end());
    return candles;
}

namespace {

// Packed dates and date-times: (year - 1900) << 9 | month << 5 | day, and that << 11 |
// hour << 6 | minute.
uint32_t PackDate(const std::tm& t)
{
    return static_cast<uint32_t>(t.tm_year) << 9 | static_cast<uint32_t>(t.tm_mon + 1) << 5 | static_cast<uint32_t>(t.tm_mday);
}

std::tm UnpackDateTime(uint32_t packed, bool dateOnly)
{
    const uint32_t date = dateOnly ? packed : packed >> 11;
    std::tm t{};
    t.tm_year = static_cast<int>(date >> 9);
    t.tm_mon = static_cast<int>((date >> 5) & 15) - 1;
    t.tm_mday = static_cast<int>(date & 31);
    if (!dateOnly) {
        t.tm_hour = static_cast<int>((packed >> 6) & 31);
        t.tm_min = static_cast<int>(packed & 63);
    }
    t.tm_isdst = -1;
    return t;
}

} // namespace

Bytes QuoteStream::ChartBars(const std::string& symbol, uint8_t kind, uint32_t from, uint32_t to)
{
    const bool daily = kind == 1;
    // The dates, newest first: weekdays back from `to` (days), or minutes.
    std::vector<uint32_t> dates;
    std::tm at = UnpackDateTime(to, daily);
    for (int guard = 0; dates.size() < static_cast<size_t>(kChartBars) && guard < 4 * kChartBars; ++guard) {
        std::tm probe = at;
        if (std::mktime(&probe) == -1)
            break;
        const uint32_t packed = daily ? PackDate(probe)
                                      : PackDate(probe) << 11 | static_cast<uint32_t>(probe.tm_hour) << 6 |
                                            static_cast<uint32_t>(probe.tm_min);
        if (packed <= from)
            break;
        if (!daily || (probe.tm_wday != 0 && probe.tm_wday != 6))
            dates.push_back(packed);
        at = probe;
        if (daily)
            at.tm_mday -= 1;
        else
            at.tm_min -= 1;
    }
    std::reverse(dates.begin(), dates.end());
    const std::vector<Candle> candles = WalkBack(symbol, static_cast<int>(dates.size()));
    PacketWriter w = PacketWriter::Quote(28);
    w.U8(kind).U32(0).U32(from).U32(to).U8(0x3E).U8(1).Str(symbol).U16(static_cast<uint16_t>(dates.size()));
    double price = 0;
    int32_t volume = 0;
    int32_t date = 0;
    for (size_t i = 0; i < dates.size(); ++i) {
        const Candle& c = candles[i];
        for (int64_t cents : {c.open, c.high, c.low, c.close})
            w.RelPrice(price, Price(cents));
        w.RelIntWide(volume, static_cast<int32_t>(c.volume)).RelIntWide(date, static_cast<int32_t>(dates[i]));
        volume = static_cast<int32_t>(c.volume);
        date = static_cast<int32_t>(dates[i]);
    }
    return w.Done();
}

Bytes QuoteStream::ChartPoints(const std::string& symbol, uint8_t kind, int32_t now)
{
    constexpr int kPoints = 40; // 40 bytes each: the message stays within one packet
    const std::vector<Candle> candles = WalkBack(symbol, kPoints);
    PacketWriter w = PacketWriter::Quote(26);
    w.U8(0).U16(0).U16(0).U16(static_cast<uint16_t>(candles.size())).U8(static_cast<uint8_t>(kind + 1)).Str(symbol).Str("");
    for (size_t i = 0; i < candles.size(); ++i) {
        const Candle& c = candles[i];
        // On the wire each pair comes swapped: high, open, close, low.
        w.F64(Price(c.high)).F64(Price(c.open)).F64(Price(c.close)).F64(Price(c.low)).U32(c.volume);
        w.U32(static_cast<uint32_t>(now - 60 * static_cast<int32_t>(candles.size() - 1 - i)));
    }
    return w.Done();
}

uint32_t QuoteStream::Size()
{
    return 100 * (1 + m_random() % 20) + (m_random() % 4 == 0 ? m_random() % 100 : 0);
}

Bytes QuoteStream::Next(const std::string& symbol, int kind, int32_t now)
{
    Bytes packet;
    Append(packet, symbol, kind, now);
    return packet;
}

void QuoteStream::Append(Bytes& batch, const std::string& symbol, int kind, int32_t now)
{
    Append(batch, State(symbol), kind, now);
}

void QuoteStream::Append(Bytes& batch, Symbol& s, int kind, int32_t now)
{
    const std::string& symbol = *s.name;
    switch (kind) {
    case 0:
        Level1(batch, symbol, s, now);
        break;
    case 1:
        MarketMakers(batch, s, now);
        break;
    case 2:
        TradePrint(batch, symbol, s, now);
        break;
    case 3:
        OrderBook(batch, symbol, s, now);
        break;
    case 6:
        PriceLevels(batch, symbol, s, now);
        break;
    default:
        break;
    }
}

void QuoteStream::Level1(Bytes& batch, const std::string& symbol, Symbol& s, int32_t now)
{
    Walk(batch, s, now);
    // After the first message: the moving fields, and the day's high or low when the
    // walk has set a new one.
    const bool newHigh = s.high != s.sentHigh, newLow = s.low != s.sentLow;
    const bool reportHighLow = s.sentStatic && (newHigh || newLow) && m_highLowSymbols.count(symbol) != 0;
    if (s.sentStatic)
        WriteLevel1(batch, symbol, s, now, 0x007F | (newHigh ? 0x0080 : 0) | (newLow ? 0x0100 : 0));
    else
        WriteLevel1(batch, symbol, s, now, 0x0FFF);
    s.sentHigh = s.high;
    s.sentLow = s.low;
    s.sentStatic = true;
    // The new day high or low as a high/low event too (type 1 or 2, state 1).
    if (reportHighLow) {
        for (const auto& [set, type] : {std::pair{newHigh, 1}, std::pair{newLow, 2}})
            if (set)
                PacketWriter::QuoteAt(batch, 91).Str(symbol).U8(static_cast<uint8_t>(type)).U8(1).I32(now).End();
    }
}

void QuoteStream::WriteLevel1(Bytes& batch, const std::string& symbol, Symbol& s, int32_t now, uint16_t mask)
{
    double base = 0;
    PacketWriter m = PacketWriter::QuoteAt(batch, 10).Str(symbol).U16(mask).I32(now);
    m.RelPrice(base, Price(s.cents + 1)).CompactQty(Size()).RelPrice(base, Price(s.cents - 1)).CompactQty(Size());
    m.CompactQty(s.volume).RelPrice(base, Price(s.cents));
    if (mask & 0x0080)
        m.RelPrice(base, Price(s.high));
    if (mask & 0x0100)
        m.RelPrice(base, Price(s.low));
    if (mask & 0x0200) {
        const bool newIssue = std::find(m_newIssues.begin(), m_newIssues.end(), symbol) != m_newIssues.end();
        const auto market = m_markets.find(symbol);
        m.RelPrice(base, Price(s.open)).RelPrice(base, newIssue ? 0.0 : Price(s.open));
        m.U8(static_cast<uint8_t>(market == m_markets.end() ? 'Q' : market->second));
    }
    m.End();
}

Bytes QuoteStream::ScriptedLevel1(const std::string& symbol, double bid, double ask, double last, double prevClose,
                                  char market, int32_t now) const
{
    double base = 0;
    PacketWriter m = PacketWriter::Quote(10).Str(symbol).U16(0x0FFF).I32(now);
    m.RelPrice(base, ask).CompactQty(100).RelPrice(base, bid).CompactQty(100).CompactQty(1000).RelPrice(base, last);
    m.RelPrice(base, last).RelPrice(base, last).RelPrice(base, prevClose).RelPrice(base, prevClose);
    m.U8(static_cast<uint8_t>(market));
    return m.Done();
}

void QuoteStream::MarketMakers(Bytes& batch, Symbol& s, int32_t now)
{
    Walk(batch, s, now);
    m_makerQuotes.clear();
    const int count = 1 + static_cast<int>(m_random() % 3);
    for (int i = 0; i < count; ++i) {
        const bool ask = m_random() % 2;
        const int64_t away = 1 + static_cast<int64_t>(m_random() % 10);
        const uint32_t maker = kMakers[m_random() % std::size(kMakers)];
        const int64_t cents = ask ? s.cents + away : s.cents - away;
        // In round lots, as the feed sends a market maker's size; a bid with no room under
        // the inside is taken out.
        const uint32_t size = cents >= 1 ? Size() / 100 : 0;
        const char type = m_random() % 10 == 0 ? 'C' : 'A';
        m_makerQuotes.push_back({maker, ask, {std::max<int64_t>(1, cents), size, type, 0}});
    }
    SendMakerQuotes(batch, s, now);
}

void QuoteStream::RecordPrint(Symbol& s, const Print& print)
{
    s.volume += print.size;
    s.prints.push_back(print);
    if (s.prints.size() > kMaxPrints)
        s.prints.erase(s.prints.begin());
}

void QuoteStream::TradePrint(Bytes& batch, const std::string& symbol, Symbol& s, int32_t now)
{
    Walk(batch, s, now);
    const Print print{s.cents, Size(), now, kExchanges[m_random() % std::size(kExchanges)]};
    RecordPrint(s, print);
    double base = 0;
    const Spot& spot = SpotOf(print.size);
    PacketWriter::QuoteAt(batch, 15).Str(symbol).RelPrice(base, Price(print.cents)).CompactQty(print.size).U16(spot.flags)
        .RelInt(m_baseTime, now).U8(static_cast<uint8_t>(print.exchange)).RelPrice(base, Price(s.cents + spot.bid))
        .RelPrice(base, Price(s.cents + spot.ask)).CompactQty(Size()).CompactQty(Size()).RelInt(m_baseTime, now).End();
}

void QuoteStream::OrderBook(Bytes& batch, const std::string& symbol, Symbol& s, int32_t now)
{
    Walk(batch, s, now);
    double base = 0;
    // New orders go behind the inside quote, so the book stays uncrossed.
    const char side = m_random() % 2 ? 'B' : 'S';
    const int64_t away = 1 + static_cast<int64_t>(m_random() % 8);
    const int64_t cents = side == 'B' ? s.cents - away : s.cents + away;
    const bool room = cents >= 1;
    if ((s.orders.empty() && room) ||
        (room && (s.orders.size() < kMaxOrders / 2 || (s.orders.size() < kMaxOrders && m_random() % 2)))) {
        const Order order{m_nextOrderId++, side, cents, Size()};
        s.orders.push_back(order);
        Hold(s, side, cents);
        PacketWriter::QuoteAt(batch, 50).Str(symbol).U8(1).U8(static_cast<uint8_t>(order.side)).U32(order.id)
            .RelPrice(base, Price(order.cents)).CompactQty(order.size).End();
        return;
    }
    if (s.orders.empty())
        return;
    const size_t at = m_random() % s.orders.size();
    Order& order = s.orders[at];
    const bool remove = m_random() % 3 == 0;
    order.size = remove ? 0 : std::max<uint32_t>(100, order.size / 2);
    PacketWriter::QuoteAt(batch, 51).Str(symbol).U32(order.id).U8(remove ? 'D' : 'E').CompactQty(order.size)
        .U8(static_cast<uint8_t>(order.side)).End();
    if (remove)
        s.orders.erase(s.orders.begin() + static_cast<std::ptrdiff_t>(at));
}

void QuoteStream::PriceLevels(Bytes& batch, const std::string& symbol, Symbol& s, int32_t now)
{
    Walk(batch, s, now);
    const bool bid = m_random() % 2;
    auto& levels = bid ? s.bidLevels : s.askLevels;
    const char side = bid ? 'B' : 'S';
    const int64_t away = 1 + static_cast<int64_t>(m_random() % 6);
    const int64_t cents = bid ? s.cents - away : s.cents + away;
    if (cents < 1)
        return;
    const int64_t price = cents * 100;
    const auto held = levels.find(price);
    if (held != levels.end() && m_random() % 2) {
        const uint32_t size = std::min(held->second, Size());
        held->second -= size;
        if (held->second == 0)
            levels.erase(held);
        PacketWriter::QuoteAt(batch, 81).Str(symbol).U8(static_cast<uint8_t>(side)).U32(kMakers[0]).U8('R')
            .CompactQty(size).U32(static_cast<uint32_t>(price)).U32(0).End();
        return;
    }
    const uint32_t size = Size();
    levels[price] += size;
    PacketWriter::QuoteAt(batch, 80).Str(symbol).U8(1).U8(static_cast<uint8_t>(side)).U32(kMakers[0]).CompactQty(size)
        .U32(static_cast<uint32_t>(price)).I32(now).End();
}

void QuoteStream::SeedPrints(const std::string& symbol, int count, int32_t now)
{
    Symbol& s = State(symbol);
    if (!s.prints.empty() || count <= 0)
        return;
    // Walked back from the last price, which stays as it is (and the book with it).
    std::vector<int64_t> path(static_cast<size_t>(count));
    int64_t cents = s.cents;
    for (size_t i = path.size(); i-- > 0;) {
        path[i] = cents;
        cents = std::max<int64_t>(1, cents + static_cast<int64_t>(m_random() % 3) - 1);
    }
    for (size_t i = 0; i < path.size(); ++i) {
        const int32_t time = now - 20 * static_cast<int32_t>(path.size() - i);
        RecordPrint(s, {path[i], Size(), time, kExchanges[m_random() % std::size(kExchanges)]});
        s.high = std::max(s.high, path[i]);
        s.low = std::min(s.low, path[i]);
    }
}

bool QuoteStream::SeedBook(const std::string& symbol, const ScriptedBook& book)
{
    Symbol& s = State(symbol);
    if (s.seeded)
        return false;
    s.seeded = true;
    const auto cents = [](double price) { return std::llround(price * 100); };
    for (const ScriptedBook::Maker& maker : book.makers) {
        MakerSides& held = s.makers[ParticipantWord(maker.id)];
        const char side = maker.side == 'B' ? 'B' : 'S';
        (side == 'B' ? held.bid : held.ask) = {cents(maker.price), maker.size, maker.type, maker.changes};
        Hold(s, side, cents(maker.price));
    }
    for (const ScriptedBook::Order& order : book.orders) {
        const char side = order.side == 'B' ? 'B' : 'S';
        s.orders.push_back({m_nextOrderId++, side, cents(order.price), order.size});
        Hold(s, side, cents(order.price));
    }
    for (const ScriptedBook::Level& level : book.levels)
        (level.side == 'B' ? s.bidLevels : s.askLevels)[cents(level.price) * 100] += level.size;
    return true;
}

Bytes QuoteStream::Snapshot(const std::string& symbol, int kind, int32_t now)
{
    Symbol& s = State(symbol);
    double base = 0;
    if (kind == 1) {
        m_makerQuotes.clear();
        for (const auto& [maker, held] : s.makers) {
            if (held.bid.cents)
                m_makerQuotes.push_back({maker, false, held.bid});
            if (held.ask.cents)
                m_makerQuotes.push_back({maker, true, held.ask});
        }
        Bytes message;
        if (!m_makerQuotes.empty())
            SendMakerQuotes(message, s, now);
        return message;
    }
    if (kind == 0) {
        Bytes message;
        WriteLevel1(message, symbol, s, now, 0x0FFF);
        return message;
    }
    if (kind == 2) {
        PacketWriter m = PacketWriter::Quote(16).Str(symbol).U8(static_cast<uint8_t>(s.prints.size()));
        for (const Print& p : s.prints) {
            const Spot& spot = SpotOf(p.size);
            m.RelPrice(base, Price(p.cents)).CompactQty(p.size).U16(spot.flags).RelInt(m_baseTime, p.time);
            m.U8(static_cast<uint8_t>(p.exchange)).RelPrice(base, Price(p.cents + spot.bid)).RelPrice(base, Price(p.cents + spot.ask));
            m.CompactQty(100).CompactQty(100).RelInt(m_baseTime, p.time);
        }
        return m.Done();
    }
    if (kind == 3) {
        PacketWriter m = PacketWriter::Quote(52).Str(symbol).U8(static_cast<uint8_t>(s.orders.size()));
        for (const Order& o : s.orders)
            m.U8(static_cast<uint8_t>(o.side)).U32(o.id).RelPrice(base, Price(o.cents)).CompactQty(o.size);
        return m.Done();
    }
    if (kind == 6) {
        // The best levels of each side, as many as one message holds.
        std::vector<std::pair<char, std::pair<int64_t, uint32_t>>> best;
        for (auto it = s.bidLevels.rbegin(); it != s.bidLevels.rend() && best.size() < kMaxSnapshotLevels; ++it)
            best.push_back({'B', *it});
        const size_t bids = best.size();
        for (auto it = s.askLevels.begin(); it != s.askLevels.end() && best.size() < bids + kMaxSnapshotLevels; ++it)
            best.push_back({'S', *it});
        PacketWriter m = PacketWriter::Quote(82).Str(symbol).U8(static_cast<uint8_t>(best.size()));
        for (const auto& [side, level] : best)
            m.U8(static_cast<uint8_t>(side)).U32(kMakers[0]).U32(static_cast<uint32_t>(level.first)).CompactQty(level.second).I32(now);
        return m.Done();
    }
    return {};
}

} // namespace testserver
