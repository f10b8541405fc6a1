/*
 * Makes up a market for each symbol, a price that walks by a cent at a time, and writes it as
 * quote messages. A symbol's state is created on first use. Each live message first steps the
 * walk, which moves or takes out whatever the new price would cross, and then adds its own content
 * to the batch. Snapshots and charts read the same state without stepping it. Apart from past
 * candles, random draws come from one generator, so the same calls in the same order matter for a
 * repeatable stream. m_makerQuotes is a shared scratch list: cleared, filled, then written by
 * SendMakerQuotes.
 */
#include "tools/testserver/QuoteStream.h"

#include "tools/testserver/ScriptedBook.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <functional>
#include <iterator>
#include <limits>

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
// How far back a chart's history reaches: ten years of days, five days of minutes.
constexpr int64_t kMaxPastDays = 2610;
constexpr int64_t kMaxPastMinutes = 5 * 24 * 60;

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
    // A size of 700 gives 7 % 5 = 2: bid at the print's price, ask two cents above it.
    return kSpots[size / 100 % std::size(kSpots)];
}

double Price(int64_t cents)
{
    return static_cast<double>(cents) / 100.0;
}

} // namespace

QuoteStream::QuoteStream(uint32_t seed) : m_random(seed) {}

// Creating a symbol takes a draw from m_random, so even a mere question about a new symbol shifts
// the draws that follow. The name points at the map's own key and is good for as long as the entry
// stays.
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
    // The bid stops at one cent, so at a last price of 0.01 it equals the last.
    return {Price(std::max<int64_t>(1, s.cents - 1)), Price(s.cents + 1), Price(s.cents)};
}

void QuoteStream::Walk(Bytes& batch, Symbol& s, int32_t now)
{
    int64_t step = static_cast<int64_t>(m_random() % 3) - 1;
    // A walk of a cent a message drifts tens of dollars a minute at a million messages a
    // second: past a tenth of the open, a step away from it turns back towards it.
    const int64_t band = std::max<int64_t>(10, s.open / 10);
    // At an open of 100.00 the band is 10.00: above 110.00 a step up becomes a step down, below
    // 90.00 the reverse. The minimum of ten cents leaves cheap symbols room to move.
    if ((s.cents > s.open + band && step > 0) || (s.cents < s.open - band && step < 0))
        step = -step;
    s.cents = std::max<int64_t>(1, s.cents + step);
    s.high = std::max(s.high, s.cents);
    s.low = std::min(s.low, s.cents);
    if (s.chartMinute != 0)
        RecordMinute(s, now);
    KeepBehindInside(batch, s, now);
}

// Keeps a bound on the highest bid and the lowest ask among makers and orders. The bounds are not
// drawn back when an order goes away, so they may lie nearer the price than the book does; that
// costs KeepBehindInside a needless scan rather than a missed crossing.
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
    // 0 and the maximum stand for an empty side. The bounds are built anew from what stays, and
    // for moved makers in SendMakerQuotes.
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
        // `order` refers into the vector and must not be used after this; i stays, as the next
        // order has moved into its place.
        s.orders.erase(s.orders.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Writes the collected updates as one message and stores them as the makers' quotes. They are
// collected first because their count goes ahead of the entries. Size 0 clears the stored side;
// any other quote goes to Hold, so the next step checks it.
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
        // Bit 0 marks the ask, bits 1 to 4 come from the quote's changes, and bit 7 is always set:
        // an ask with changes 0x06 gives 0x87.
        const uint8_t flags = static_cast<uint8_t>(0x80 | (quote.changes & 0x1E) | (update.ask ? 1 : 0));
        m.U32(update.maker).U8(flags).RelPrice(base, Price(quote.cents)).CompactQty(quote.size);
        m.U8(static_cast<uint8_t>(quote.type)).RelInt(m_baseTime, now);
    }
    m.End();
}

// Gives the candle `age` places before the anchor; the age must be at least 1, the newest. Missing
// candles are added back in time, each closing where the newer one opens, and are kept. The anchor
// counts only for the first, and the returned reference holds until a later call makes the list
// grow.
const QuoteStream::Candle& QuoteStream::Past(std::vector<Candle>& past, const std::string& symbol, bool daily,
                                             int64_t anchor, size_t age)
{
    const uint64_t seed = std::hash<std::string>{}(symbol) ^ (daily ? 0x9E3779B97F4A7C15u : 0);
    while (past.size() < age) {
        // A draw per candle: the same age gives the same candle however far the history reaches.
        std::mt19937_64 draw(seed + past.size());
        const int64_t close = past.empty() ? anchor : past.back().open;
        // From a close of 10000 cents a day's step is 200, so it opens between 9800 and 10200 and
        // its high and low reach up to 200 further; a minute's step is 20. The order of the draws
        // decides the candle, so it has to stay.
        const int64_t step = std::max<int64_t>(1, close / (daily ? 50 : 500));
        const int64_t open = std::max<int64_t>(1, close + static_cast<int64_t>(draw() % (2 * step + 1)) - step);
        const int64_t high = std::max(open, close) + static_cast<int64_t>(draw() % (step + 1));
        const int64_t low = std::max<int64_t>(1, std::min(open, close) - static_cast<int64_t>(draw() % (step + 1)));
        const auto lots = static_cast<uint32_t>(1 + draw() % 20);
        past.push_back({open, high, low, close, (daily ? 100000 : 100) * lots});
    }
    return past[age - 1];
}

// The first chart request starts the live minutes; later calls change nothing. A chartMinute of 0
// means not started, and Walk records no minutes until then.
void QuoteStream::StartMinutes(Symbol& s, int32_t now)
{
    if (s.chartMinute != 0)
        return;
    s.chartMinute = now / 60;
    s.liveMinutes.push_back({s.chartMinute, {s.cents, s.cents, s.cents, s.cents, 0}});
    s.minuteVolume = s.volume;
}

void QuoteStream::RecordMinute(Symbol& s, int32_t now)
{
    const int64_t minute = now / 60;
    // Only minutes in which the walk steps get an entry; a new one opens at the last close. A time
    // before the last entry goes into that entry, so the list stays ascending for the search in
    // MinuteCandle.
    if (s.liveMinutes.back().first < minute) {
        const int64_t open = s.liveMinutes.back().second.close;
        s.liveMinutes.push_back({minute, {open, open, open, open, 0}});
        s.minuteVolume = s.volume;
    }
    Candle& c = s.liveMinutes.back().second;
    c.high = std::max(c.high, s.cents);
    c.low = std::min(c.low, s.cents);
    c.close = s.cents;
    c.volume = s.volume - s.minuteVolume;
}

// With live minutes starting at 1000 and entries at 1000 and 1003, minute 997 is the past candle
// of age 3, minute 1003 its own entry, and 1002 is flat at the close of 1000. The flat one lives
// in the caller's `flat`, which the next call may overwrite.
const QuoteStream::Candle& QuoteStream::MinuteCandle(Symbol& s, int64_t minute, Candle& flat)
{
    if (minute < s.chartMinute)
        return Past(s.pastMinutes, *s.name, false, s.liveMinutes.front().second.open,
                    static_cast<size_t>(s.chartMinute - minute));
    // The last live minute at or before it: a minute the walk did not step in stays at its close.
    const auto after = std::upper_bound(s.liveMinutes.begin(), s.liveMinutes.end(), minute,
                                        [](int64_t m, const auto& live) { return m < live.first; });
    const auto& [start, candle] = *std::prev(after);
    if (start == minute)
        return candle;
    flat = {candle.close, candle.close, candle.close, candle.close, 0};
    return flat;
}

namespace {

// Packed dates and date-times: (year - 1900) << 9 | month << 5 | day, and that << 11 |
// hour << 6 | minute.
uint32_t PackDate(const std::tm& t)
{
    // 15 March 2024 is 124 << 9 | 3 << 5 | 15 = 63599. The larger unit stands higher, so packed
    // values compare in order of time, which ChartBars uses against `from`.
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

// A calendar day's noon as if it were UTC: days apart differ by whole days, whatever
// the local clock's changes.
std::time_t CalendarNoon(const std::tm& day)
{
    std::tm noon{};
    noon.tm_year = day.tm_year;
    noon.tm_mon = day.tm_mon;
    noon.tm_mday = day.tm_mday;
    noon.tm_hour = 12;
    return timegm(&noon);
}

// The weekdays from a day (its noon as above and its weekday) up to, not counting, the day
// of `laterNoon`.
int64_t WeekdaysFrom(std::time_t noon, int weekday, std::time_t laterNoon)
{
    constexpr std::time_t kDay = 24 * 3600;
    // From a Friday to the next Tuesday there are 4 days and no whole week; of Friday to Monday
    // two are weekdays, so the result is 2. The same day gives 0.
    const int64_t days = (laterNoon - noon) / kDay;
    int64_t count = days / 7 * 5;
    for (int64_t k = 0; k < days % 7; ++k) {
        const int64_t day = (weekday + k) % 7;
        count += day != 0 && day != 6 ? 1 : 0;
    }
    return count;
}

} // namespace

// Collects up to kChartBars bars backwards from `to`, which is included, down to `from`, which is
// not, then turns them round and writes them oldest first. A `kind` other than 1 gives minutes.
Bytes QuoteStream::ChartBars(const std::string& symbol, uint8_t kind, uint32_t from, uint32_t to, int32_t now)
{
    const bool daily = kind == 1;
    Symbol& s = State(symbol);
    StartMinutes(s, now);
    const std::time_t nowTime = now;
    std::tm today{};
    localtime_r(&nowTime, &today);
    const std::time_t todayNoon = CalendarNoon(today);
    const Candle todayBar{s.open, s.high, s.low, s.cents, s.volume};
    // The bars, newest first: weekdays back from `to` (days), or minutes; none after now.
    std::vector<std::pair<uint32_t, Candle>> bars;
    Candle flat{};
    std::tm at = UnpackDateTime(to, daily);
    // The guard also counts probes that give no bar, such as weekends and times after now, so a
    // range that yields little still ends.
    for (int guard = 0; bars.size() < static_cast<size_t>(kChartBars) && guard < 4 * kChartBars; ++guard) {
        std::tm probe = at;
        const std::time_t time = std::mktime(&probe);
        if (time == -1)
            break;
        const uint32_t packed = daily ? PackDate(probe)
                                      : PackDate(probe) << 11 | static_cast<uint32_t>(probe.tm_hour) << 6 |
                                            static_cast<uint32_t>(probe.tm_min);
        if (packed <= from)
            break;
        // mktime has put the fields in range, so the step back starts from a valid date; a day 0
        // that results becomes the last day of the month before on the next pass.
        at = probe;
        if (daily)
            at.tm_mday -= 1;
        else
            at.tm_min -= 1;
        if (daily && (probe.tm_wday == 0 || probe.tm_wday == 6))
            continue;
        if (!daily) {
            if (time / 60 <= now / 60 && time / 60 > s.chartMinute - kMaxPastMinutes)
                bars.push_back({packed, MinuteCandle(s, time / 60, flat)});
            continue;
        }
        const std::time_t noon = CalendarNoon(probe);
        // Age 0 is today alone: an earlier weekday counts itself and gives at least 1, which Past
        // needs. The newest past day closes at today's open, the anchor handed to Past.
        const int64_t age = WeekdaysFrom(noon, probe.tm_wday, todayNoon);
        if (noon > todayNoon || age > kMaxPastDays)
            continue;
        bars.push_back({packed, age == 0 ? todayBar : Past(s.pastDays, symbol, true, s.open, static_cast<size_t>(age))});
    }
    std::reverse(bars.begin(), bars.end());
    PacketWriter w = PacketWriter::Quote(28);
    w.U8(kind).U32(0).U32(from).U32(to).U8(0x3E).U8(1).Str(symbol).U16(static_cast<uint16_t>(bars.size()));
    double price = 0;
    int32_t volume = 0;
    int32_t date = 0;
    for (const auto& [packed, c] : bars) {
        for (int64_t cents : {c.open, c.high, c.low, c.close})
            w.RelPrice(price, Price(cents));
        w.RelIntWide(volume, static_cast<int32_t>(c.volume)).RelIntWide(date, static_cast<int32_t>(packed));
        // The next bar's volume and date are written against these; the first bar's went against
        // 0.
        volume = static_cast<int32_t>(c.volume);
        date = static_cast<int32_t>(packed);
    }
    return w.Done();
}

Bytes QuoteStream::ChartPoints(const std::string& symbol, uint8_t kind, int32_t now)
{
    constexpr int kPoints = 40; // 40 bytes each: the message stays within one packet
    Symbol& s = State(symbol);
    StartMinutes(s, now);
    PacketWriter w = PacketWriter::Quote(26);
    w.U8(0).U16(0).U16(0).U16(static_cast<uint16_t>(kPoints)).U8(static_cast<uint8_t>(kind + 1)).Str(symbol).Str("");
    Candle flat{};
    // i counts minutes back, so the points run from 39 minutes ago to the current one.
    for (int i = kPoints - 1; i >= 0; --i) {
        const Candle& c = MinuteCandle(s, now / 60 - i, flat);
        // On the wire each pair comes swapped: high, open, close, low.
        w.F64(Price(c.high)).F64(Price(c.open)).F64(Price(c.close)).F64(Price(c.low)).U32(c.volume);
        w.U32(static_cast<uint32_t>(now - 60 * i));
    }
    return w.Done();
}

// 100 to 2000 shares in round lots, with up to 99 more about one time in four. It is at least 100,
// so Size() / 100 in MarketMakers is at least 1 and does not read as a quote taken out.
uint32_t QuoteStream::Size()
{
    return 100 * (1 + m_random() % 20) + (m_random() % 4 == 0 ? m_random() % 100 : 0);
}

// What the step moves or takes out of the book comes ahead of the message itself, so the result
// can hold several messages; an unknown kind gives none.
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
    // The first message brings no event. Later ones compare with the high and low last sent, so a
    // new extreme reached while other kinds stepped the walk is still reported here.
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

// The fields up to the last price are written whatever the mask says, and open, previous close and
// market hang on one bit, so a mask has to set the low seven bits and either all of 0x0E00 or none
// of it. The sizes are drawn, so a snapshot of this kind moves the generator on too.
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

// Writes the caller's figures in the full layout of WriteLevel1, with `last` standing in for high
// and low and `prevClose` for the open. Nothing is stored, so the symbol's walk goes on as before.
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
    // Cleared after Walk, because KeepBehindInside fills the same list.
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

// The volume grows by every print, while only the newest kMaxPrints stay, oldest first, for the
// snapshot.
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
    const Print print{s.cents, Size(), now, kExchanges[m_random() % std::size(kExchanges)], Size(), Size()};
    RecordPrint(s, print);
    double base = 0;
    const Spot& spot = SpotOf(print.size);
    PacketWriter::QuoteAt(batch, 15).Str(symbol).RelPrice(base, Price(print.cents)).CompactQty(print.size).U16(spot.flags)
        .RelInt(m_baseTime, now).U8(static_cast<uint8_t>(print.exchange)).RelPrice(base, Price(s.cents + spot.bid))
        .RelPrice(base, Price(s.cents + spot.ask)).CompactQty(print.bidSize).CompactQty(print.askSize)
        .RelInt(m_baseTime, now).End();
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
    // Below 20 orders a new one is added, from 20 to 39 by a coin toss, and at 40 none. Otherwise,
    // or where a bid would fall below one cent, an order already in the book is changed.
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
    // An order of 700 goes to 350, 175 and then 100, where it stays until a draw removes it. The
    // message carries the size left, unlike a price level's, which carries the size taken.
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
    // A level already held is reduced about half the time, by at most what it holds, and erased at
    // 0; otherwise the new size is added to it.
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

// Gives a symbol without prints a history: a `count` of 3 puts them 60, 40 and 20 seconds before
// now. They add to the volume like live ones, and the day's high and low take in the whole path,
// even prints that no longer fit the kept list.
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
        RecordPrint(s, {path[i], Size(), time, kExchanges[m_random() % std::size(kExchanges)], Size(), Size()});
        s.high = std::max(s.high, path[i]);
        s.low = std::min(s.low, path[i]);
    }
}

// Fills the book once per symbol; a second call returns false and changes nothing. No message is
// written here. Makers and orders go to Hold; levels need not, since KeepBehindInside looks at the
// best level directly.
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

// Without maker quotes the result is empty, while prints, orders and levels give a message with a
// count of 0. An unknown kind gives an empty result too.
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
        // sentStatic stays as it is, so the first live message still carries every field.
        WriteLevel1(message, symbol, s, now, 0x0FFF);
        return message;
    }
    if (kind == 2) {
        PacketWriter m = PacketWriter::Quote(16).Str(symbol).U8(static_cast<uint8_t>(s.prints.size()));
        for (const Print& p : s.prints) {
            const Spot& spot = SpotOf(p.size);
            m.RelPrice(base, Price(p.cents)).CompactQty(p.size).U16(spot.flags).RelInt(m_baseTime, p.time);
            m.U8(static_cast<uint8_t>(p.exchange)).RelPrice(base, Price(p.cents + spot.bid)).RelPrice(base, Price(p.cents + spot.ask));
            m.CompactQty(p.bidSize).CompactQty(p.askSize).RelInt(m_baseTime, p.time);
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
        // Bids run from the highest down, asks from the lowest up. The ask limit counts on from
        // the bids, so 12 bids allow up to 52 entries.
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
