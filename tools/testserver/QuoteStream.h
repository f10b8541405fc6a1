#pragma once

#include "tools/testserver/IMarketPrices.h"
#include "tools/testserver/PeerPacket.h"

#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace testserver {

struct ScriptedBook;

// A made-up market for the symbols a client subscribes: prices walk a cent at a time,
// and each message is one the quote server sends for a subscription kind, in the
// compact encodings: level 1 (kind 0), market makers (1; their sizes in round lots,
// as the feed sends them), prints (2), the order book
// (3) and the price-level book (6). Times are coded against the base time, the value of
// quote message 9. The same seed gives the same stream.
//
// One rule keeps a symbol's depth book behind its inside quote (bid a cent under the
// last, ask a cent over it): market makers, orders and levels alike, whether the stream
// made them or a seeded book brought them. Whenever the walk passes a quote, the message
// that moved the price is preceded by what puts the book right: a market maker's quote
// moves to the inside, an order is deleted, a level is taken out. So no bid of the book
// ever reaches one of its asks, whichever message kinds the stream sends.
class QuoteStream : public IMarketPrices
{
public:
    explicit QuoteStream(uint32_t seed = 20261214);
    // Each symbol's state points at its own key.
    QuoteStream(const QuoteStream&) = delete;
    QuoteStream& operator=(const QuoteStream&) = delete;

    // The level-1 prices the stream sends for the symbol now: bid a cent under the last,
    // ask a cent over it.
    InsideQuote Inside(const std::string& symbol) override;

    void SetBaseTime(int32_t baseTime) { m_baseTime = baseTime; }
    // Symbols whose level 1 gives previous close 0 (new issues).
    void SetNewIssues(std::vector<std::string> symbols) { m_newIssues = std::move(symbols); }
    // The market letter of each symbol's listing (Q Nasdaq, N, A, U and V over the
    // counter ...) that its first level 1 carries; a symbol not listed here is Nasdaq's.
    void SetMarkets(std::map<std::string, char> markets) { m_markets = std::move(markets); }
    // The prices (dollars) listed symbols start the day at; any other symbol starts at a
    // made-up one. Set before the symbols' first use.
    void SetStartPrices(std::map<std::string, double> prices) { m_startPrices = std::move(prices); }
    // Symbols whose new day highs and lows also go out as high/low events (quote
    // message 91) behind the level 1 that carries them; none by default.
    void SetHighLowSymbols(std::set<std::string> symbols) { m_highLowSymbols = std::move(symbols); }

    // A symbol's state in the stream, made at its first use. It stays where it is while
    // the stream lives: a generator keeps it and appends through it, without a look-up.
    struct Symbol;
    Symbol& State(const std::string& symbol);

    // One message of the kind for the symbol; empty for kinds without messages.
    testpeer::Bytes Next(const std::string& symbol, int kind, int32_t now);
    // The same message appended to `batch` (a generated stream: no buffer per message).
    void Append(testpeer::Bytes& batch, const std::string& symbol, int kind, int32_t now);
    void Append(testpeer::Bytes& batch, Symbol& symbol, int kind, int32_t now);
    // What a first subscription of the kind gets at once: the whole level 1 with the
    // day's high, low, open, previous close and market (kind 0), the market makers'
    // quotes (1, empty when none is held), the print list (2), the order book (3) or the
    // price levels (6) as they stand; empty for the others.
    testpeer::Bytes Snapshot(const std::string& symbol, int kind, int32_t now);
    // A full level-1 message (quote message 10) with chosen prices: bid, ask, last
    // (also high and low), previous close and market letter.
    testpeer::Bytes ScriptedLevel1(const std::string& symbol, double bid, double ask, double last, double prevClose,
                                   char market, int32_t now) const;
    // Chart data of the symbol for a period ending at `to` from its one history of the
    // run: quote message 28 (bars; daily dates packed as year-1900, month and day for
    // kind 1, the last of them today's bar of the day's open, high, low, last and volume;
    // packed date-times of minutes otherwise; none after `now`) and quote message 26
    // (points: the minutes up to `now`, stamped with server times).
    testpeer::Bytes ChartBars(const std::string& symbol, uint8_t kind, uint32_t from, uint32_t to, int32_t now);
    testpeer::Bytes ChartPoints(const std::string& symbol, uint8_t kind, int32_t now);
    static constexpr int kChartBars = 60;

    // Gives a symbol without prints `count` made-up ones, 20 seconds apart up to `now`.
    void SeedPrints(const std::string& symbol, int count, int32_t now);
    // Makes a scripted book (a demo book around the price of the moment) part of the
    // symbol's held book, once: later calls return false and change nothing. Its orders
    // take ids of the stream's; from then on the stream replaces or deletes its quotes,
    // orders and levels as the price moves, and the snapshots carry what is left of it.
    bool SeedBook(const std::string& symbol, const ScriptedBook& book);

private:
    struct Order
    {
        uint32_t id;
        char side;
        int64_t cents;
        uint32_t size;
    };
    struct Print
    {
        int64_t cents;
        uint32_t size;
        int32_t time;
        char exchange;
        uint32_t bidSize; // the sizes of the quote it traded against
        uint32_t askSize;
    };
    struct MakerQuote
    {
        int64_t cents = 0; // 0: none
        uint32_t size = 0; // round lots
        char type = 'A';
        uint8_t changes = 0; // the update flags 0x02-0x10 it was sent with
    };
    struct MakerSides
    {
        MakerQuote bid;
        MakerQuote ask;
    };
    struct Candle
    {
        int64_t open, high, low, close;
        uint32_t volume;
    };
public:
    struct Symbol
    {
        const std::string* name = nullptr; // the key it is held under
        int64_t cents = 0;                  // last
        int64_t open = 0;
        int64_t high = 0;
        int64_t low = 0;
        uint32_t volume = 0;
        bool sentStatic = false;
        int64_t sentHigh = 0; // the high and low level 1 last carried
        int64_t sentLow = 0;
        std::vector<Order> orders;
        std::map<int64_t, uint32_t> bidLevels; // price in ten-thousandths -> size
        std::map<int64_t, uint32_t> askLevels;
        std::vector<Print> prints;
        std::map<uint32_t, MakerSides> makers; // each market maker's last quotes
        // No market maker or order bids above `bookBid` or asks below `bookAsk` (cents):
        // bounds, exact after each check of the book and widened by each new quote.
        int64_t bookBid = 0;
        int64_t bookAsk = std::numeric_limits<int64_t>::max();
        bool seeded = false;
        // The symbol's chart history, one for the run: the days before today walked back
        // from the previous close, the minutes before the first chart request walked back
        // from the price of that minute (both newest first, made as far back as asked),
        // and the minutes from then on as the walk moved (minute of server time, candle).
        std::vector<Candle> pastDays;
        std::vector<Candle> pastMinutes;
        int64_t chartMinute = 0; // 0: no chart asked for yet
        std::vector<std::pair<int64_t, Candle>> liveMinutes;
        uint32_t minuteVolume = 0; // the day's volume when the last live minute began
    };

private:
    // A step of the walk; what it passed of the book is put right first (into `batch`).
    void Walk(testpeer::Bytes& batch, Symbol& s, int32_t now);
    void KeepBehindInside(testpeer::Bytes& batch, Symbol& s, int32_t now);
    void Hold(Symbol& s, char side, int64_t cents);
    void RecordPrint(Symbol& s, const Print& print);
    // Sends the quotes of m_makerQuotes in one message and holds them (a size of 0
    // takes the maker's quote of that side out).
    void SendMakerQuotes(testpeer::Bytes& batch, Symbol& s, int32_t now);
    // The candle `age` (1 and up) days or minutes before the history's newest, made and
    // kept on first use; walked back from `anchor` (cents) in steps drawn from the
    // symbol's name, so the stream's own draws are left as they were.
    static const Candle& Past(std::vector<Candle>& past, const std::string& symbol, bool daily, int64_t anchor,
                              size_t age);
    // Starts the symbol's live minutes at the first chart request; a step of the walk
    // adds to the minute's candle.
    static void StartMinutes(Symbol& s, int32_t now);
    static void RecordMinute(Symbol& s, int32_t now);
    // The candle of a minute (of server time) at or before `now`'s.
    static const Candle& MinuteCandle(Symbol& s, int64_t minute, Candle& flat);
    // A level-1 message of the symbol as it stands, with the fields of `mask`: the
    // moving ones (0x007F), the high (0x0080), the low (0x0100) and the static ones
    // (0x0200 and up: open, previous close, market).
    void WriteLevel1(testpeer::Bytes& batch, const std::string& symbol, Symbol& s, int32_t now, uint16_t mask);
    // Each appends its message to `batch`.
    void Level1(testpeer::Bytes& batch, const std::string& symbol, Symbol& s, int32_t now);
    void MarketMakers(testpeer::Bytes& batch, Symbol& s, int32_t now);
    void TradePrint(testpeer::Bytes& batch, const std::string& symbol, Symbol& s, int32_t now);
    void OrderBook(testpeer::Bytes& batch, const std::string& symbol, Symbol& s, int32_t now);
    void PriceLevels(testpeer::Bytes& batch, const std::string& symbol, Symbol& s, int32_t now);
    uint32_t Size();

    int32_t m_baseTime = 0;
    std::mt19937 m_random;
    uint32_t m_nextOrderId = 1;
    std::unordered_map<std::string, Symbol> m_symbols;
    struct MakerUpdate
    {
        uint32_t maker;
        bool ask;
        MakerQuote quote;
    };
    std::vector<MakerUpdate> m_makerQuotes; // the quotes of the market-maker message being built
    std::vector<std::string> m_newIssues;
    std::map<std::string, char> m_markets;
    std::map<std::string, double> m_startPrices;
    std::set<std::string> m_highLowSymbols;
};

} // namespace testserver
