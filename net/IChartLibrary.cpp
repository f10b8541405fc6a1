/*
 * Holds the chart library in force behind one pointer that is never null, so callers can use
 * ChartLibrary() without a check.
 */
#include "net/IChartLibrary.h"

namespace {

class NullChartLibrary final : public IChartLibrary
{
public:
    void Chart_SetCurrMktTime(uint32_t, int, int, int, int, int, int) override {}
    void Chart_AddPoint(const char*, int, const ChartPoint*, int) override {}
    void Chart_GetData(const char*, uint8_t, uint8_t, uint32_t, uint32_t, const ChartBar*, int) override {}
    void Chart_SendOrder(const ChartOrder&) override {}
    void Chart_SendPosition(const ChartPosition&) override {}
    void Chart_SetLevel1Info(const char*, const ChartLevel1Info&, int) override {}
};

NullChartLibrary g_nullChart;
IChartLibrary* g_chart = &g_nullChart;

} // namespace

IChartLibrary& ChartLibrary()
{
    return *g_chart;
}

void SetChartLibrary(IChartLibrary* library)
{
    // Null selects the do-nothing object again. An owner must do this before destroying its
    // library, since only the pointer is kept.
    g_chart = library ? library : &g_nullChart;
}

bool HasChartLibrary()
{
    return g_chart != &g_nullChart;
}
