#pragma once

#include "records/depth/CArcaQuote.h"
#include "records/depth/CISLDQuote.h"
#include "records/depth/CQuoteLst.h"

#include <cstdint>
#include <string_view>

// One time-and-sale print, a node of a market record's print list.
struct TradePrint
{
    double price = 0;
    int32_t size = 0;
    uint16_t flags = 0; // condition bits as the quote server sends them
    uint32_t time = 0;  // server time
    char exchange = 0;  // 0 when the print carried none
    double bid = 0;
    double ask = 0;
    int32_t bidSize = 0;
    int32_t askSize = 0;
    uint32_t quoteTime = 0;
    TradePrint* next = nullptr;     // newer
    TradePrint* previous = nullptr; // older
};

// The client's copy of what the quote server says about one symbol: the level-1 quote
// with its previous values, the day's prices and volume, the fundamentals, the last 30
// prints and the six depth books. One record per symbol for the life of the process,
// found or created with GetIssueInfo.
class alignas(64) IssueInfo
{
public:
    // Bits of the level-1 change mask (quote message 10).
    enum : uint16_t
    {
        kTime = 0x0001,
        kAsk = 0x0002,
        kAskSize = 0x0004,
        kBid = 0x0008,
        kBidSize = 0x0010,
        kVolume = 0x0020,
        kLast = 0x0040,
        kHigh = 0x0080,
        kLow = 0x0100,
        kOpen = 0x0200,
        kPrevClose = 0x0400,
        kMarketCode = 0x0800,
        kPrevBid = 0x1000,
        kExtraPrice = 0x2000,
        kPrevLast = 0x4000,
    };
    static constexpr int kMaxPrints = 30;
    static constexpr size_t kMaxSymbol = 25;
    // Flag-word right of CurrentTrader to see index quotes.
    static constexpr uint32_t kIndexQuoteRight = 0x20000000;

    explicit IssueInfo(std::string_view symbol);
    virtual ~IssueInfo();
    IssueInfo(const IssueInfo&) = delete;
    IssueInfo& operator=(const IssueInfo&) = delete;

    // --- print list ---
    // Appends a print; with 30 held the oldest is reused, so 30 stay.
    void AddTradePrint(double price, int32_t size, uint16_t flags, uint32_t time, char exchange, double bid,
                       double ask, int32_t bidSize, int32_t askSize, uint32_t quoteTime);
    void ClearTradePrints();
    // The stored prints as a whole to the time-and-sales views of the symbol.
    int ReplayTradePrints();
    const TradePrint* OldestPrint() const { return m_printHead; }
    const TradePrint* NewestPrint() const { return m_printTail; }
    int PrintCount() const { return m_printCount; }

    // --- level-1 rules ---
    // A new bid: the bid held before becomes previous bid, whether or not it differs.
    void SetBid(double value);
    // A new last: the last held before becomes previous last when the value differs.
    void SetLast(double value);
    // A print's size onto the day's volume (wrapping as the server's counter does).
    void AddVolume(uint32_t size);

    // --- notifiers: tell the registered market screens (MarketScreens.h) ---
    int NotifyLevel1(int mask);
    int NotifyMarketMakers(int side, const QuoteLstEntry* entry);
    int NotifyTradePrint(const TradePrint& print);
    int NotifyIssueRecord();
    // An order-book or price-level entry changed (kind 0 a whole book, 1 changed, 2
    // removed; the entry, a copy for a removed one, or the new head).
    int OnBookChanged(int kind, const ISLDQuoteEntry* entry);
    int OnLevelBookChanged(int kind, const ArcaQuoteEntry* entry);

    // --- change hooks of the decoders; they have no effect ---
    int OnQuoteUpdated(int) { return 0; }
    int OnBookQuote(char, char, double, int32_t, uint32_t, uint32_t) { return 0; }
    int OnLevelBookQuote(char, char, int32_t, int32_t, uint32_t) { return 0; }
    int OnBookEntryAdded() { return 1; }
    int OnLevel1Changed(int) { return 1; }

    // --- queries ---
    // 0 for an index ('I') when the logged-in user lacks the index-quote right.
    int IsQuoteAllowed() const;
    // 1 bid, 2 ask, 3 best bid, 4 best ask, 5 mid, 7 high, 8 low; else 0.
    double GetPrice(int kind) const;
    // Tick test of the short-sale checks: 'N'/'A' compare lasts (3 up, 4 down), 'Q'
    // compares bids (1 up, 2 down); 0 when flat, unknown or another market.
    int GetTickDirection() const;

    // --- setters and requests ---
    // Stored only while no name is held, with the shortening replacements applied.
    void SetCompanyName(std::string_view name);
    // Quote request 31/1 for the fundamentals, unless the status flags mark the symbol.
    int RequestDetail();
    // Order message 20 with the level-1 quote, when both sizes are known.
    int SendQuoteToOrderServer();

    // Empties the market-maker, order and price-level books of both sides.
    void ClearBooks();

    // The symbol and the level-1 fields a quote writes come first, in the record's first
    // two cache lines (the record is aligned to a line), with the change held for the
    // screens: finding a symbol's record, storing its quote and holding the change touch
    // those lines and no others.
    char symbol[kMaxSymbol + 1] = {};
    char marketCode = 0;
    uint32_t quoteTime = 0;
    double bid = 0;
    double ask = 0;
    int32_t bidSize = 0;
    int32_t askSize = 0;
    double last = 0;
    double prevBid = 0;
    double prevLast = 0;
    int32_t volume = 0;
    // A level-1 change held for the screens (Level1Conflation): its mask, -1 when none.
    int32_t heldLevel1Mask = -1;
    double high = 0;
    double low = 0;
    double open = 0;
    double prevClose = 0;
    double extraPrice = 0;
    uint32_t statusFlags = 0;
    char companyName[32] = {};
    float peRatio = 0;
    int32_t avgVolume30 = 0;
    double high52 = 0;
    double low52 = 0;
    float dividendYield = 0;
    double dividendAmount = 0;
    uint32_t payDate = 0;
    uint32_t exDividendDate = 0;
    uint32_t sharesOutstanding = 0;
    char companyDescription[31] = {};
    double marketCap = 0;
    double vwap = 0;
    CQuoteLst marketMakers[2];  // 0 bid, 1 ask
    CISLDQuote orderBook[2];    // 0 bid ('B'), 1 ask
    CArcaQuote levelBook[2];    // 0 bid ('B'), 1 ask

    // The book index of a side letter: 0 for 'B', 1 for any other.
    static int SideIndex(char side) { return side == 'B' ? 0 : 1; }

private:
    TradePrint* m_printHead = nullptr;
    TradePrint* m_printTail = nullptr;
    int m_printCount = 0;
};

// Sets the record map's bucket count (once, before the first record) and the
// market-maker books' pool. Returns 1.
int InitIssueInfoMap(uint32_t bucketCount);
// The record of a symbol; with create 1 a new empty record is made for an unknown one.
// Null for an unknown symbol without create, and for a symbol that is empty or longer
// than 25 characters.
IssueInfo* GetIssueInfo(std::string_view symbol, int create);
// At exit: deletes every record. Returns 1.
int FreeAllIssueInfos();
// Number of records.
int GetIssueInfoCount();

// floor(value x 10^n + 0.5) / 10^n.
double RoundToDecimals(double value, int decimals);
// A stock price at its tick: a cent from 1 up, a hundredth of a cent below; what a feed's
// or a sum's arithmetic leaves past it goes (12.15, not 12.1499999999999).
double RoundToPriceTick(double price);
// Venue text of a print's exchange letter; unknown letters fall back to the market code.
const char* GetExchangeName(char marketCode, char exchangeLetter);
