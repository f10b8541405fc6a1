/*
 * Keeps short histories of processor load, memory load and message counts, and turns the newest
 * values into one status line. Sample adds to all four series, while the two connection setters
 * report changes and empty their own series on a disconnect. GetStatusText reads only the front of
 * each series, so an empty one shows as 0.
 */
#include "client/shell/ClientStatus.h"

#include "net/quote/CSocketQuoteServer.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

void Push(std::deque<int>& series, int value)
{
    series.push_front(value);
    while (series.size() > ClientStatus::kSamples)
        series.pop_back();
}

int Newest(const std::deque<int>& series)
{
    return series.empty() ? 0 : series.front();
}

int SetState(int& recorded, int state, std::deque<int>& series)
{
    // Both states start at 0, so a first report of 0 is no change, while a first 1 is.
    if (state == recorded)
        return 0;
    recorded = state;
    if (state == 0)
        series.clear();
    return 1;
}

} // namespace

ClientStatus& ClientStatus::GetInstance()
{
    static ClientStatus status;
    return status;
}

ClientStatus::ClientStatus(std::string statPath, std::string meminfoPath)
    : CPUIfo(std::move(statPath)), m_meminfoPath(std::move(meminfoPath))
{
}

bool ClientStatus::Sample(int orderMessages, int quoteMessages)
{
    const int cpu = GetCpuUsage();
    // A reading of exactly 100 is stored as 0; 99 is stored as it is.
    Push(cpuSeries, cpu == 100 ? 0 : cpu);
    Push(memorySeries, ReadMemoryLoad());
    Push(orderSeries, orderMessages);
    Push(quoteSeries, quoteMessages);
    return false;
}

int ClientStatus::SetOrderConnected(int state)
{
    return SetState(orderConnected, state, orderSeries);
}

int ClientStatus::SetQuoteConnected(int state)
{
    return SetState(quoteConnected, state, quoteSeries);
}

std::string ClientStatus::GetStatusText(int force) const
{
    if (force != 1 && !BothLoggedOn())
        return {};
    const int watchCount = g_QuoteServer.GetSubscriptionCount();
    char line[160];
    // The fixed text is 61 characters and five ints take at most 11 each, so the line fits the
    // buffer.
    std::snprintf(line, sizeof line, "CPU=%d%%, Memory=%d%%, Order Message=%d, Quote Message=%d, Watch Count=%d",
                  Newest(cpuSeries), Newest(memorySeries), Newest(orderSeries), Newest(quoteSeries), watchCount);
    return line;
}

int ClientStatus::ReadMemoryLoad() const
{
    std::ifstream in(m_meminfoPath);
    long long total = -1;
    long long available = -1;
    std::string line;
    // Stops reading once both values are found.
    while (std::getline(in, line) && (total < 0 || available < 0)) {
        std::istringstream fields(line);
        std::string name;
        long long value = 0;
        if (!(fields >> name >> value))
            continue;
        if (name == "MemTotal:")
            total = value;
        else if (name == "MemAvailable:")
            available = value;
    }
    if (total <= 0 || available < 0 || available > total)
        return 0;
    // Whole percent, rounded down: a total of 3000 with 1000 available gives 66.
    return static_cast<int>((total - available) * 100 / total);
}
