#pragma once

#include <cstdint>

// Chart data of the quote connection, handed to the chart library: points of one
// symbol (message 26) and bars of several symbols (message 28). A packet cut short is
// dropped and logged and nothing goes to the library. Return 0.
int DecodeChartPoints(const uint8_t* packet);
int DecodeChartBars(const uint8_t* packet);

// A daily bar's packed date (year - 1900 in bits 9-16, month in 5-8, day in 0-4) as the
// packed date-time of that day at 00:00.
inline uint32_t PackedDateToDateTime(uint32_t packedDate)
{
    return packedDate << 11;
}
