/*
 * Keeps the latest 52-week high or low event of each symbol and tells the high/low windows about
 * new ones. A packet is first decoded into events; those of the two 52-week types are written to
 * the symbol's record in a string map, which owns the records through raw pointers until
 * FreeAllWatchInfos. A list raises one notification for the whole packet, while a single event
 * goes to the 52-week screen if it was stored and to the tickers in either case.
 */
#include "records/watchInfo.h"

#include "core/mem/Strmap.h"
#include "net/codec/CPkgBuff.h"
#include "net/quote/CSocketQuoteServer.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

namespace {

Strmap& Watches()
{
    static Strmap map; // list mode
    return map;
}

struct Event
{
    // A view, not a copy: the characters it points to must outlive the event.
    std::string_view symbol;
    uint8_t type;
    uint8_t state;
    uint32_t time;
};

Event ReadEvent(CPkgBuff& reader)
{
    Event e{};
    // A longer symbol is cut to its first nine characters, which is what lets DecodeHighLowEvent
    // copy it into the ten-byte array without a check.
    e.symbol = reader.GetStringView().substr(0, watchInfo::kMaxSymbol);
    e.type = reader.GetByte();
    e.state = reader.GetByte();
    e.time = static_cast<uint32_t>(reader.GetInt());
    return e;
}

} // namespace

const char* watchInfo::GetTypeText() const
{
    return GetWatchTypeText(type);
}

const char* watchInfo::GetStateText() const
{
    return GetWatchStateText(state);
}

const char* watchInfo::GetTimeText() const
{
    return FormatWatchTime(time);
}

watchInfo* GetWatchInfo(std::string_view symbol, int create)
{
    if (symbol.empty() || symbol.size() > watchInfo::kMaxSymbol || !StrmapTraits::Fits(symbol))
        return nullptr;
    if (StrmapNode* node = Watches().Lookup(symbol))
        return node->ValueAs<watchInfo>();
    if (!create)
        return nullptr;
    auto record = std::make_unique<watchInfo>();
    // At most nine characters go into a zeroed array of ten, so the terminator is already there.
    std::memcpy(record->symbol, symbol.data(), symbol.size());
    Watches().SetAt(symbol, record.get());
    return record.release();
}

namespace {

// The record that took the event; null when it was not stored.
watchInfo* Store(std::string_view symbol, uint8_t type, uint8_t state, uint32_t time)
{
    // Day highs and lows stop here, so they cannot overwrite a symbol's 52-week event.
    if (type != watchInfo::kYearHigh && type != watchInfo::kYearLow)
        return nullptr;
    watchInfo* record = GetWatchInfo(symbol, 1);
    if (!record)
        return nullptr;
    record->type = type;
    record->state = state;
    record->time = time;
    return record;
}

} // namespace

int SetWatchInfo(std::string_view symbol, uint8_t type, uint8_t state, uint32_t time)
{
    return Store(symbol, type, state, time) ? 1 : 0;
}

int GetWatchInfoCount()
{
    return Watches().GetCount();
}

void ForEachWatchInfo(const std::function<void(const watchInfo&)>& visit)
{
    Strmap& map = Watches();
    for (StrmapNode* node = map.GetFirstNode(); node; node = map.GetNextNode(node))
        visit(*node->ValueAs<watchInfo>());
}

void FreeAllWatchInfos()
{
    Strmap& map = Watches();
    // The records go first, while the nodes still lead to them; RemoveAll then drops the nodes.
    for (StrmapNode* node = map.GetFirstNode(); node; node = map.GetNextNode(node))
        delete node->ValueAs<watchInfo>();
    map.RemoveAll();
}

const char* GetWatchTypeText(int type)
{
    static const char* const kTexts[] = {"H  ", "L  ", "H52", "L52"};
    // Types count from 1 and the table from 0: type 3 reads kTexts[2], "H52".
    return type >= 1 && type <= 4 ? kTexts[type - 1] : nullptr;
}

const char* GetWatchStateText(int state)
{
    return state == 1 ? "Alert" : state == 0 ? "Cancel" : nullptr;
}

const char* FormatWatchTime(uint32_t time)
{
    static char buffer[16];
    const std::time_t at = time;
    std::tm local{};
    localtime_r(&at, &local);
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    return buffer;
}

HighLowScreens& GetHighLowScreens()
{
    static HighLowScreens screens;
    return screens;
}

int DecodeHighLowList(const uint8_t* packet)
{
    CPkgBuff reader;
    reader.Attach(packet, 3);
    const int count = reader.GetShort();
    // Events are collected before any is stored, so a list cut short changes no record.
    std::vector<Event> events;
    for (int i = 0; i < count && !reader.Failed(); ++i)
        events.push_back(ReadEvent(reader));
    if (reader.Failed()) {
        g_QuoteServer.DropPacket(packet, "high/low list cut short");
        return 0;
    }
    for (const Event& e : events)
        SetWatchInfo(e.symbol, e.type, e.state, e.time);
    GetHighLowScreens().listChanged();
    return 0;
}

int DecodeHighLowEvent(const uint8_t* packet)
{
    CPkgBuff reader;
    reader.Attach(packet, 3);
    const Event e = ReadEvent(reader);
    if (reader.Failed()) {
        g_QuoteServer.DropPacket(packet, "high/low event cut short");
        return 0;
    }
    HighLowScreens& screens = GetHighLowScreens();
    if (const watchInfo* stored = Store(e.symbol, e.type, e.state, e.time))
        screens.yearEvent(*stored);
    // The tickers show day highs and lows too: they get the event as received.
    watchInfo single;
    std::memcpy(single.symbol, e.symbol.data(), e.symbol.size());
    single.type = e.type;
    single.state = e.state;
    single.time = e.time;
    screens.tickerEvent(single);
    return 0;
}
