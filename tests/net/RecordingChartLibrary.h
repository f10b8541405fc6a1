#pragma once

#include "net/IChartLibrary.h"

#include <array>
#include <string>
#include <vector>

// Records the chart library calls; in force for its lifetime.
class RecordingChartLibrary final : public IChartLibrary
{
public:
    RecordingChartLibrary() { SetChartLibrary(this); }
    ~RecordingChartLibrary() override { SetChartLibrary(nullptr); }

    void Chart_SetCurrMktTime(uint32_t serverTime, int year, int month, int day, int hour, int minute,
                              int second) override
    {
        marketTimes.push_back({static_cast<int64_t>(serverTime), year, month, day, hour, minute, second});
    }
    void Chart_AddPoint(const char* symbol, int kind, const ChartPoint* p, int count) override
    {
        points.push_back({symbol, kind, std::vector<ChartPoint>(p, p + count)});
    }
    void Chart_GetData(const char* symbol, uint8_t kind, uint8_t fieldMask, uint32_t from, uint32_t to,
                       const ChartBar* b, int count) override
    {
        bars.push_back({symbol, kind, fieldMask, from, to, std::vector<ChartBar>(b, b + count)});
    }
    void Chart_SendOrder(const ChartOrder& order) override { orders.push_back(order); }
    void Chart_SendPosition(const ChartPosition& position) override { positions.push_back(position); }
    void Chart_SetLevel1Info(const char* symbol, const ChartLevel1Info& info, int mask) override
    {
        level1.push_back({symbol, info, mask});
    }

    struct Points
    {
        std::string symbol;
        int kind;
        std::vector<ChartPoint> points;
    };
    struct Bars
    {
        std::string symbol;
        uint8_t kind;
        uint8_t fieldMask;
        uint32_t from;
        uint32_t to;
        std::vector<ChartBar> bars;
    };

    std::vector<std::array<int64_t, 7>> marketTimes;
    std::vector<Points> points;
    std::vector<Bars> bars;
    std::vector<ChartOrder> orders;
    std::vector<ChartPosition> positions;
    struct Level1
    {
        std::string symbol;
        ChartLevel1Info info;
        int mask;
    };
    std::vector<Level1> level1;
};
