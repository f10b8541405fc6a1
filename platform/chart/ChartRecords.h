#pragma once

#include "net/IChartLibrary.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// The records the chart library exchanges with its frames and callers, in the
// library's own byte layout (little-endian, packed; reserved bytes stay 0). Arrays of
// them are read one record size at a time and never past the count given.
namespace chartlib {

#pragma pack(push, 1)

// An order of the user (136 bytes).
struct ChartOrderInfo
{
    int32_t orderId = 0;
    char symbol[26] = {};
    uint8_t reserved1[2] = {};
    double price = 0;
    int32_t shares = 0;
    int32_t leaves = 0;
    int32_t canceled = 0;
    char side[4] = {};   // "B", "S", "SS"
    uint32_t time = 0;   // packed date-time of the last change (lists: creation)
    int32_t state = 0;   // 1 working, 2 partly filled, 4 done, 0 pending
    char account[13] = {};
    uint8_t reserved2[3] = {};
    double stopPrice = 0;
    double trailPrice = 0;
    uint32_t status = 0;
    uint32_t extension1 = 0;
    uint32_t extension2 = 0;
    uint8_t reserved3[4] = {};
    double rangeHigh = 0;
    double rangeLow = 0;
    uint32_t extension3 = 0;
    uint32_t extension4 = 0;
};

// One point of a chart (48 bytes).
struct ChartBar
{
    double values[4] = {};
    int32_t volume = 0;
    uint16_t year = 0;
    uint8_t month = 0;
    uint8_t day = 0;
    uint8_t hour = 0;
    uint8_t minute = 0;
    uint8_t second = 0;
    uint8_t reserved[5] = {};
};

// One dated bar (40 bytes): the prices of mask bits 0x2 to 0x10, the volume of 0x20.
struct ChartDataBar
{
    double prices[4] = {};
    int32_t volume = 0;
    uint32_t time = 0; // packed date-time
};

// A position of an account linked to the user (80 bytes).
struct ChartPositionInfo
{
    char account[32] = {};
    char symbol[28] = {};
    int32_t shares = 0;
    double averageCost = 0;
    int32_t type = 0;
    uint8_t reserved[4] = {};
};

// An account the chart may trade (20 bytes).
struct ChartAccountInfo
{
    char name[13] = {};
    uint8_t reserved[3] = {};
    int32_t accountId = 0;
};

// What a route offers (eight values, zeroed then filled by the route table).
struct ChartRouteInfo
{
    int32_t values[8] = {};
};

// A chart's request for data, history or orders of a symbol and period (212 bytes).
struct ChartDataRequest
{
    uint8_t kind = 0; // 1 daily
    char symbol[200] = {};
    uint8_t passOn = 0; // handed back unchanged
    uint8_t reserved[2] = {};
    uint32_t from = 0; // packed date-times
    uint32_t to = 0;
};

// An order the user drew in the chart, for the trading panel (96 bytes).
struct ChartOrderPrefill
{
    char symbol[32] = {}; // at most 25 characters are used
    double price = 0;
    double secondPrice = 0;
    double thirdPrice = 0;
    char account[20] = {};
    int32_t orderType = 0; // 0 LIMIT, 1 MARKET, 2 RANGE, 3 STOP, 4 STOP LIMIT, 5 TRAILING($)
    uint8_t reserved[10] = {};
    uint8_t rangeFlag = 0;
    char marker[5] = {}; // "Up", "Dn", "CUp", "CDn"
};

// A symbol for a market-watch section (32 bytes).
struct ChartWatchRequest
{
    char symbol[28] = {};
    int32_t section = 0;
};

#pragma pack(pop)

using ::ChartLevel1Info;

// A record's text field: filled with at most N - 1 characters and a zero byte, and read
// without running past the field.
template <size_t N>
void PutText(char (&field)[N], std::string_view text)
{
    const size_t n = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), n);
    std::memset(field + n, 0, N - n);
}

template <size_t N>
std::string TextOf(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

static_assert(sizeof(ChartOrderInfo) == 136);
static_assert(offsetof(ChartOrderInfo, symbol) == 4 && offsetof(ChartOrderInfo, price) == 32);
static_assert(offsetof(ChartOrderInfo, shares) == 40 && offsetof(ChartOrderInfo, leaves) == 44);
static_assert(offsetof(ChartOrderInfo, canceled) == 48 && offsetof(ChartOrderInfo, side) == 52);
static_assert(offsetof(ChartOrderInfo, time) == 56 && offsetof(ChartOrderInfo, state) == 60);
static_assert(offsetof(ChartOrderInfo, account) == 64 && offsetof(ChartOrderInfo, stopPrice) == 80);
static_assert(offsetof(ChartOrderInfo, trailPrice) == 88 && offsetof(ChartOrderInfo, status) == 96);
static_assert(offsetof(ChartOrderInfo, extension1) == 100 && offsetof(ChartOrderInfo, extension2) == 104);
static_assert(offsetof(ChartOrderInfo, rangeHigh) == 112 && offsetof(ChartOrderInfo, rangeLow) == 120);
static_assert(offsetof(ChartOrderInfo, extension3) == 128 && offsetof(ChartOrderInfo, extension4) == 132);

static_assert(sizeof(ChartBar) == 48);
static_assert(offsetof(ChartBar, volume) == 32 && offsetof(ChartBar, year) == 36);
static_assert(offsetof(ChartBar, month) == 38 && offsetof(ChartBar, second) == 42);

static_assert(sizeof(ChartDataBar) == 40);
static_assert(offsetof(ChartDataBar, volume) == 32 && offsetof(ChartDataBar, time) == 36);

static_assert(sizeof(ChartPositionInfo) == 80);
static_assert(offsetof(ChartPositionInfo, symbol) == 32 && offsetof(ChartPositionInfo, shares) == 60);
static_assert(offsetof(ChartPositionInfo, averageCost) == 64 && offsetof(ChartPositionInfo, type) == 72);

static_assert(sizeof(ChartAccountInfo) == 20 && offsetof(ChartAccountInfo, accountId) == 16);
static_assert(sizeof(ChartRouteInfo) == 32);

static_assert(sizeof(ChartDataRequest) == 212);
static_assert(offsetof(ChartDataRequest, symbol) == 1 && offsetof(ChartDataRequest, passOn) == 201);
static_assert(offsetof(ChartDataRequest, from) == 204 && offsetof(ChartDataRequest, to) == 208);

static_assert(sizeof(ChartOrderPrefill) == 96);
static_assert(offsetof(ChartOrderPrefill, price) == 32 && offsetof(ChartOrderPrefill, secondPrice) == 40);
static_assert(offsetof(ChartOrderPrefill, thirdPrice) == 48 && offsetof(ChartOrderPrefill, account) == 56);
static_assert(offsetof(ChartOrderPrefill, orderType) == 76 && offsetof(ChartOrderPrefill, rangeFlag) == 90);
static_assert(offsetof(ChartOrderPrefill, marker) == 91);

static_assert(sizeof(ChartWatchRequest) == 32 && offsetof(ChartWatchRequest, section) == 28);

} // namespace chartlib
