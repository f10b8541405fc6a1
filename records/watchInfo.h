#pragma once

#include "records/Notifier.h"

#include <cstdint>
#include <functional>
#include <string_view>

// The last 52-week high or low event the quote server reported for a symbol.
class watchInfo
{
public:
    enum Type : uint8_t { kDayHigh = 1, kDayLow = 2, kYearHigh = 3, kYearLow = 4 };
    static constexpr size_t kMaxSymbol = 9;

    virtual ~watchInfo() = default;

    const char* GetTypeText() const;
    const char* GetStateText() const;
    const char* GetTimeText() const;

    char symbol[kMaxSymbol + 1] = {};
    uint8_t type = 0;
    uint8_t state = 0; // 1 alert, 0 cancel
    uint32_t time = 0;
};

// The record of a symbol; with `create` one is made when there is none. Null for an
// unknown symbol without `create`, and for a symbol longer than a record holds.
watchInfo* GetWatchInfo(std::string_view symbol, int create);
// Stores a 52-week event (types 3 and 4) in the symbol's record: 1 when stored, else 0.
int SetWatchInfo(std::string_view symbol, uint8_t type, uint8_t state, uint32_t time);
int GetWatchInfoCount();
// Every stored record, in the map's order.
void ForEachWatchInfo(const std::function<void(const watchInfo&)>& visit);
// Deletes every record (tests and exit).
void FreeAllWatchInfos();

// "H  ", "L  ", "H52", "L52" for types 1 to 4, else null.
const char* GetWatchTypeText(int type);
// "Alert" for 1, "Cancel" for 0, else null.
const char* GetWatchStateText(int state);
// "hh:mm:ss" of the local time, in one buffer that the next call overwrites.
const char* FormatWatchTime(uint32_t time);

// The high/low windows: the 52-week screen redraws its list (message 90) or adds one
// stored event (91); the tickers receive every single event (91), whatever its type,
// and each picks the symbols of its list.
struct HighLowScreens
{
    Notifier<> listChanged;
    Notifier<const watchInfo&> yearEvent;
    Notifier<const watchInfo&> tickerEvent;
};

HighLowScreens& GetHighLowScreens();

// Quote messages 90 (a list of events) and 91 (one event). A packet cut short is
// dropped and logged. Return 0.
int DecodeHighLowList(const uint8_t* packet);
int DecodeHighLowEvent(const uint8_t* packet);
