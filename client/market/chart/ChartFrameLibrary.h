#pragma once

#include "platform/chart/ChartStandIn.h"

// The chart library with the window entry points that the chart frame and its detached
// twin draw with.
inline ChartStandIn& ChartFrameLibrary()
{
    return ChartStandIn::GetInstance();
}
