/*
 * Unpacks two kinds of quote message into vectors and gives them to the chart library. Each
 * decoder reads its whole packet and checks the reader for failure before it calls the library, so
 * a packet cut short leaves no partial data there. Single points carry their time as wall-clock
 * fields, bars as a packed date-time. Bars go on only for symbols whose market record allows
 * quotes.
 */
#include "records/ChartDecoders.h"

#include "core/time/MarketTimer.h"
#include "core/time/TimeHelper.h"
#include "net/IChartLibrary.h"
#include "net/codec/CPkgBuff.h"
#include "net/quote/CSocketQuoteServer.h"
#include "records/IssueInfo.h"
#include "records/QuoteDrop.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr size_t kSymbolMax = 19;
constexpr uint8_t kDaily = 1;

void SetWallClock(ChartPoint& point, uint32_t serverTime)
{
    // Without a local time the date fields stay as the point was constructed, and the caller still
    // adds the point.
    const std::optional<std::tm> at = GetMarketTimer().LocalTime(serverTime);
    if (!at)
        return;
    point.year = static_cast<uint16_t>(at->tm_year + 1900);
    point.month = static_cast<uint8_t>(at->tm_mon + 1);
    point.day = static_cast<uint8_t>(at->tm_mday);
    point.hour = static_cast<uint8_t>(at->tm_hour);
    point.minute = static_cast<uint8_t>(at->tm_min);
    point.second = static_cast<uint8_t>(at->tm_sec);
}

} // namespace

int DecodeChartPoints(const uint8_t* packet)
{
    CPkgBuff reader;
    reader.Attach(packet, 4); // behind the sub-code
    reader.GetShort();
    reader.GetShort();
    const int count = reader.GetShort();
    const int kind = reader.GetByte() - 1;
    const std::string symbol(reader.GetStringView().substr(0, kSymbolMax));
    reader.GetStringView();
    std::vector<ChartPoint> points;
    for (int i = 0; i < count && !reader.Failed(); ++i) {
        double wire[4];
        for (double& value : wire)
            value = reader.GetDouble();
        ChartPoint point;
        // The values of each pair change places: wire values 1, 2, 3, 4 are stored as 2, 1, 4, 3.
        point.values[0] = wire[1];
        point.values[1] = wire[0];
        point.values[2] = wire[3];
        point.values[3] = wire[2];
        point.volume = static_cast<uint32_t>(reader.GetInt());
        const auto time = static_cast<uint32_t>(reader.GetInt());
        if (reader.Failed())
            break;
        SetWallClock(point, time);
        points.push_back(point);
    }
    if (reader.Failed())
        return DropQuotePacket(packet, "chart points cut short");
    ChartLibrary().Chart_AddPoint(symbol.c_str(), kind, points.data(), static_cast<int>(points.size()));
    return 0;
}

int DecodeChartBars(const uint8_t* packet)
{
    struct Symbol
    {
        std::string symbol;
        std::vector<ChartBar> bars;
    };
    CPkgBuff reader;
    reader.Attach(packet, 3);
    const uint8_t kind = reader.GetByte();
    reader.GetInt();
    auto from = static_cast<uint32_t>(reader.GetInt());
    auto to = static_cast<uint32_t>(reader.GetInt());
    const uint8_t mask = reader.GetByte();
    if (kind == kDaily) {
        from = PackedDateToDateTime(from);
        to = PackedDateToDateTime(to);
    }
    const int symbols = reader.GetByte();
    std::vector<Symbol> list;
    // These running values live outside both loops because the relative reads take them as their
    // base: the first bar of a symbol continues from the last bar of the symbol before it.
    // Resetting them per symbol would give wrong figures.
    double price = 0;
    int32_t volume = 0;
    int32_t date = 0;
    for (int s = 0; s < symbols && !reader.Failed(); ++s) {
        Symbol entry;
        entry.symbol = std::string(reader.GetStringView().substr(0, kSymbolMax));
        const int count = reader.GetShort();
        for (int i = 0; i < count && !reader.Failed(); ++i) {
            ChartBar bar;
            for (int field = 0; field < 4; ++field) {
                // Bits 0x02 to 0x10 announce the four prices and 0x20 the volume. With mask 0x22 a
                // bar carries prices[0], the volume and its date; reading an absent field would
                // misalign everything after it.
                if (mask & (0x02 << field))
                    bar.prices[field] = reader.GetRelPrice(price);
            }
            if (mask & 0x20)
                bar.volume = static_cast<uint32_t>(volume = reader.GetRelIntWide(volume));
            date = reader.GetRelIntWide(date);
            // The running date keeps its wire form as the base for the next bar; just the stored
            // time is shifted.
            bar.time = kind == kDaily ? PackedDateToDateTime(static_cast<uint32_t>(date)) : static_cast<uint32_t>(date);
            entry.bars.push_back(bar);
        }
        list.push_back(std::move(entry));
    }
    if (reader.Failed())
        return DropQuotePacket(packet, "chart bars cut short");
    for (const Symbol& entry : list) {
        const IssueInfo* record = GetIssueInfo(entry.symbol, 0);
        if (record && record->IsQuoteAllowed())
            ChartLibrary().Chart_GetData(entry.symbol.c_str(), kind, mask, from, to, entry.bars.data(),
                                         static_cast<int>(entry.bars.size()));
    }
    return 0;
}
