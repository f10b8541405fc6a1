#pragma once

#include "net/IChartLibrary.h"

#include <array>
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
    void Chart_AddPoint(const char*, int, const ChartPoint*, int) override {}
    void Chart_GetData(const char*, uint8_t, uint8_t, uint32_t, uint32_t, const ChartBar*, int) override {}
    void Chart_SendOrder(const ChartOrder& order) override { orders.push_back(order); }
    void Chart_SendPosition(const ChartPosition& position) override { positions.push_back(position); }

    std::vector<std::array<int64_t, 7>> marketTimes;
    std::vector<ChartOrder> orders;
    std::vector<ChartPosition> positions;
};
