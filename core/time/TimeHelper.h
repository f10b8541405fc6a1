#pragma once

#include "core/time/MarketTimer.h"

#include <atomic>
#include <ctime>

// Holder of the process's market clock, today's midnight and the trading day's hours.
class TimeHelper
{
public:
    static TimeHelper& GetInstance();
    virtual ~TimeHelper() = default;

    MarketTimer& Timer() { return m_timer; }

    std::time_t GetTodayStart() const { return m_todayStart.load(); }
    void SetTodayStart(std::time_t t) { m_todayStart.store(t); }

    // Seconds after midnight.
    static constexpr int kPreMarketStart = 25200; // 7:00
    static constexpr int kMarketOpen = 34200;     // 9:30
    static constexpr int kMarketClose = 57600;    // 16:00
    static constexpr int kAfterHoursEnd = 66600;  // 18:30

    int GetMarketOpen() const { return kMarketOpen; }
    int GetMarketClose() const { return kMarketClose; }
    // 1 from 9:30:00 to 16:00:00 server time, both included.
    int IsMarketOpen() const;

private:
    TimeHelper();

    MarketTimer m_timer;
    std::atomic<std::time_t> m_todayStart;
};

// The market clock, from anywhere.
MarketTimer& GetMarketTimer();
