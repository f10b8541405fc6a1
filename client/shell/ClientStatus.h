#pragma once

#include "core/CPUIfo.h"

#include <deque>
#include <string>

// The health monitor: once a second the main frame samples processor and memory load
// and both connections' message counters; the newest five samples of each are kept,
// newest first. Its status line goes to the action log.
class ClientStatus : public CPUIfo
{
public:
    static constexpr size_t kSamples = 5;

    static ClientStatus& GetInstance();

    // `statPath`, `meminfoPath`: the kernel's files (tests give their own).
    explicit ClientStatus(std::string statPath = "/proc/stat", std::string meminfoPath = "/proc/meminfo");

    // One sample of each series. No alarm is raised: returns false.
    bool Sample(int orderMessages, int quoteMessages);
    // 1 when the state changed (an order series is emptied on 0), else 0.
    int SetOrderConnected(int state);
    int SetQuoteConnected(int state);
    bool BothLoggedOn() const { return orderConnected != 0 && quoteConnected != 0; }
    // "CPU=..%, Memory=..%, Order Message=.., Quote Message=.., Watch Count=.." when
    // forced or both connections are logged on, else empty.
    std::string GetStatusText(int force) const;

    // Memory in use, percent of the total; 0 when the file cannot be read.
    int ReadMemoryLoad() const;

    std::deque<int> cpuSeries;
    std::deque<int> memorySeries;
    std::deque<int> orderSeries;
    std::deque<int> quoteSeries;
    int orderConnected = 0;
    int quoteConnected = 0;

private:
    std::string m_meminfoPath;
};
