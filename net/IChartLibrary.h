#pragma once

#include <cstddef>
#include <cstdint>

// One point of a chart-data message, as the chart library takes it.
struct ChartPoint
{
    double values[4] = {}; // the wire point's 2nd, 1st, 4th and 3rd values
    uint32_t volume = 0;   // its 5th value
    uint16_t year = 0;     // server wall clock; all 0 when the conversion failed
    uint8_t month = 0;
    uint8_t day = 0;
    uint8_t hour = 0;
    uint8_t minute = 0;
    uint8_t second = 0;
};

// One bar of a chart answer.
struct ChartBar
{
    double prices[4] = {}; // in mask-bit order, 0 when not sent
    uint32_t volume = 0;
    uint32_t time = 0; // packed date-time
};

// An open order of the logged-in trader.
struct ChartOrder
{
    uint32_t orderId = 0;
    char symbol[26] = {};
    double price = 0;
    uint32_t quantity = 0;
    uint32_t leaves = 0;
    uint32_t canceled = 0;
    char side[4] = {}; // "B", "SS" or "S"
    uint32_t entryTime = 0; // packed date-time on the market clock
    uint32_t chartState = 0; // 1 accepted, 2 executed with leaves, 4 finished, else 0
    double stopPrice = 0;
    double trailPrice = 0;
    uint32_t status = 0;
    uint32_t rangeKind = 0;
    uint32_t rangeStatus = 0;
    double rangeHigh = 0;
    double rangeLow = 0;
    uint32_t coverQuantity = 0;
    uint32_t coverOrderId = 0;
    char account[13] = {};
};

// A position on an account the logged-in trader is linked to.
struct ChartPosition
{
    char account[32] = {};
    char symbol[26] = {};
    uint32_t shares = 0;
    double averageCost = 0;
    uint8_t type = 0; // 1 cash, 2 margin, 3 short
};

// The level-1 quote of one symbol as the chart library takes it (144 bytes, the
// library's own layout; bytes 1-7 and those after the description stay 0).
#pragma pack(push, 1)
struct ChartLevel1Info
{
    uint8_t marketCode = 0;
    uint8_t reserved1[7] = {};
    double bid = 0;
    int32_t bidSize = 0;
    uint8_t reserved2[4] = {};
    double ask = 0;
    int32_t askSize = 0;
    uint32_t quoteTime = 0; // packed date-time
    double last = 0;
    double high = 0;
    double low = 0;
    double extraPrice = 0;
    int32_t volume = 0;
    uint8_t reserved3[4] = {};
    double prevClose = 0;
    double open = 0;
    double prevBid = 0;
    double prevLast = 0;
    char description[32] = {};
};
#pragma pack(pop)
static_assert(sizeof(ChartLevel1Info) == 144);
static_assert(offsetof(ChartLevel1Info, bid) == 8 && offsetof(ChartLevel1Info, bidSize) == 16);
static_assert(offsetof(ChartLevel1Info, ask) == 24 && offsetof(ChartLevel1Info, askSize) == 32);
static_assert(offsetof(ChartLevel1Info, quoteTime) == 36 && offsetof(ChartLevel1Info, last) == 40);
static_assert(offsetof(ChartLevel1Info, high) == 48 && offsetof(ChartLevel1Info, low) == 56);
static_assert(offsetof(ChartLevel1Info, extraPrice) == 64 && offsetof(ChartLevel1Info, volume) == 72);
static_assert(offsetof(ChartLevel1Info, prevClose) == 80 && offsetof(ChartLevel1Info, open) == 88);
static_assert(offsetof(ChartLevel1Info, prevBid) == 96 && offsetof(ChartLevel1Info, prevLast) == 104);
static_assert(offsetof(ChartLevel1Info, description) == 112);

// The outside charting library's entry points that the connections and the records
// call. No result is read. Buffers passed in are the caller's and live only for the
// call; the library copies what it keeps. The null implementation draws nothing.
class IChartLibrary
{
public:
    virtual ~IChartLibrary() = default;
    virtual void Chart_SetCurrMktTime(uint32_t serverTime, int year, int month, int day, int hour, int minute,
                                      int second) = 0;
    virtual void Chart_AddPoint(const char* symbol, int kind, const ChartPoint* points, int count) = 0;
    virtual void Chart_GetData(const char* symbol, uint8_t kind, uint8_t fieldMask, uint32_t from, uint32_t to,
                               const ChartBar* bars, int count) = 0;
    virtual void Chart_SendOrder(const ChartOrder& order) = 0;
    virtual void Chart_SendPosition(const ChartPosition& position) = 0;
    // Every level-1 change of a symbol the user may see (mask of quote message 10;
    // 0xFFFF when a chart is given a symbol); the library picks its own symbols.
    virtual void Chart_SetLevel1Info(const char* symbol, const ChartLevel1Info& info, int mask) = 0;
};

// True while a library other than the null one is in force.
bool HasChartLibrary();

IChartLibrary& ChartLibrary();
// Makes `library` the one in force (the caller keeps ownership); null restores the null one.
void SetChartLibrary(IChartLibrary* library);
