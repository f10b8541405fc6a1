#pragma once

#include <cstdint>

// The entry points of the loaded quote-analysis plug-in that the quote decoders feed.
// An entry the plug-in lacks is null. Times are seconds after the server day's midnight.
struct QuoteAnalyserEntries
{
    void (*addLevel1)(const char* symbol, double ask, double bid, int32_t time) = nullptr;
    void (*addQuote)(const char* symbol, uint32_t participantId, uint32_t flags, double price, int32_t size,
                     int32_t time) = nullptr;
    void (*addTrade)(const char* symbol, double price, int32_t size, uint16_t condition, int32_t time) = nullptr;
};
