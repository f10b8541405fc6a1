// One family of the reference-data decoders, fed a sequence of messages after a logon.
// The family is chosen at build time (REFERENCE_FAMILY): 0 options (35, 36), 1 news
// (71), 2 high/low events (90, 91), 3 chart data (26, 28), 4 fundamentals, top lists,
// status words and list prices (13, 14, 18, 20, 32, 61).
//
// Input: records of [selector, length, body bytes]. The selector picks the message code
// of the family (low bits); the body is the whole message after the code. The series of
// two options are known before each input, so that quotes meet records. After every
// message: option sides stay in price order, story texts stay within their limit, only
// 52-week events are stored and the chart library gets whole arrays.
#include "fuzz/FuzzChecks.h"
#include "net/IChartLibrary.h"
#include "net/codec/PkgBlock.h"
#include "net/quote/CSocketQuoteServer.h"
#include "records/IssueInfo.h"
#include "records/NewsObj.h"
#include "records/OptInfo.h"
#include "records/ReferenceDecoders.h"
#include "records/watchInfo.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#ifndef REFERENCE_FAMILY
#define REFERENCE_FAMILY 0
#endif

namespace {

const std::vector<uint8_t> kFamilies[] = {{35, 36}, {71}, {90, 91}, {26, 28}, {13, 14, 18, 20, 32, 61}};
const char* const kOptions[] = {"AAA\\26C10", "BBB\\26O20"};
const char* const kWatched[] = {"AAA", "BBB", "CCC"};
constexpr uint32_t kStoryIds = 8;

// Checks each array handed over and touches every element, so that the sanitizers see
// a short one.
class CheckingChartLibrary final : public IChartLibrary
{
public:
    void Chart_SetCurrMktTime(uint32_t, int, int, int, int, int, int) override {}
    void Chart_AddPoint(const char* symbol, int, const ChartPoint* points, int count) override
    {
        Check(symbol && std::strlen(symbol) <= 19 && count >= 0 && (count == 0 || points));
        for (int i = 0; i < count; ++i)
            sum += points[i].volume;
    }
    void Chart_GetData(const char* symbol, uint8_t, uint8_t, uint32_t, uint32_t, const ChartBar* bars, int count) override
    {
        Check(symbol && GetIssueInfo(symbol, 0) && count >= 0 && (count == 0 || bars));
        for (int i = 0; i < count; ++i)
            sum += bars[i].time;
    }
    void Chart_SendOrder(const ChartOrder&) override {}
    void Chart_SendPosition(const ChartPosition&) override {}
    void Chart_SetLevel1Info(const char*, const ChartLevel1Info&, int) override {}

    uint64_t sum = 0;
};

void CheckOption(const OptInfo& option)
{
    for (int side = 0; side < 2; ++side) {
        const OptExchQuote* previous = nullptr;
        for (const OptExchQuote& q : option.quotes[side]) {
            Check(q.size != 0 && q.price >= 0.00001);
            if (previous)
                Check(side == 0 ? previous->price <= q.price : previous->price >= q.price);
            previous = &q;
        }
    }
}

void CheckState()
{
    for (const char* symbol : kOptions) {
        if (const OptInfo* option = GetOptInfo(symbol, 0))
            CheckOption(*option);
    }
    for (uint32_t id = 0; id < kStoryIds; ++id) {
        if (const NewsObj* story = GetNewsObj(id, 0))
            Check(story->storyLength <= NewsObj::kMaxStory);
    }
    for (const char* symbol : kWatched) {
        if (const watchInfo* w = GetWatchInfo(symbol, 0))
            Check(w->type == watchInfo::kYearHigh || w->type == watchInfo::kYearLow);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CheckingChartLibrary chart;
    static const bool ready = [] {
        InitPkgBlockPool(400);
        InstallReferenceDecoders();
        SetChartLibrary(&chart);
        return true;
    }();
    (void)ready;
    for (const char* symbol : kOptions) {
        OptSeriesDef* series = GetOptSeriesDef(symbol, std::string_view(symbol, 3), 1);
        series->contractSize = 100;
    }
    GetIssueInfo("AAA", 1);
    const std::vector<uint8_t>& codes = kFamilies[REFERENCE_FAMILY];

    std::vector<uint8_t> packet;
    for (size_t at = 0; at + 2 <= size;) {
        const uint8_t selector = data[at];
        const size_t length = std::min<size_t>(data[at + 1], size - at - 2);
        const uint8_t* body = data + at + 2;
        at += 2 + length;

        packet.assign({0, 0, codes[selector % codes.size()]});
        packet.insert(packet.end(), body, body + length);
        packet[0] = static_cast<uint8_t>(packet.size());
        packet[1] = static_cast<uint8_t>(packet.size() >> 8);
        g_QuoteServer.ProcessPackage(packet.data());
        CheckState();
    }
    FreeAllOptInfos();
    FreeAllNewsObjs();
    FreeAllWatchInfos();
    FreeAllIssueInfos();
    return 0;
}
