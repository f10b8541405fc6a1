#pragma once

#include <cstdint>

struct itemOrder;

// An order as the chart library lists it: its state (4 done, 2 partially executed,
// 1 accepted, else 0) and a time as a packed date-time of the market clock
// ((year - 1900) << 20 | month << 16 | day << 11 | hour << 6 | minute).
uint32_t ChartState(const itemOrder& order);
uint32_t ChartPackedTime(uint32_t time);
