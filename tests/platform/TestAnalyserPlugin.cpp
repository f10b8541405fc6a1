// A quote-analysis plug-in for the loader's tests: it keeps the last call of each feed
// entry as text, which the tests read through TestAnalyserLastCall.
#include <cstdint>
#include <cstdio>

namespace {

char g_lastCall[256];

} // namespace

extern "C" {

__attribute__((visibility("default"))) void QAAddL1(const char* symbol, double ask, double bid, int32_t time)
{
    std::snprintf(g_lastCall, sizeof g_lastCall, "L1 %s %.2f %.2f %d", symbol, ask, bid, time);
}

__attribute__((visibility("default"))) void QAAddTrade(const char* symbol, double price, int32_t size,
                                                         uint16_t condition, int32_t time)
{
    std::snprintf(g_lastCall, sizeof g_lastCall, "T %s %.2f %d %u %d", symbol, price, size, unsigned{condition}, time);
}

// No QAAddQuote: a missing entry stays null.

__attribute__((visibility("default"))) const char* TestAnalyserLastCall()
{
    return g_lastCall;
}

} // extern "C"
