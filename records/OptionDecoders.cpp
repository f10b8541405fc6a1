/*
 * Turns quote messages 35 and 36 into option and series records and tells the listeners about new
 * quotes. DecodeOptionData reads the sub-code and hands the same reader on, so a decoder starts at
 * the first field after it. The decoders collect into locals, check the reader, and then write to
 * records obtained from the option maps. The order of messages matters: a quote for a new symbol
 * needs its series stored first, while the root and terms messages can create a record without
 * one.
 */
#include "records/OptionDecoders.h"

#include "net/codec/CPkgBuff.h"
#include "net/quote/CSocketQuoteServer.h"
#include "records/FigureMoves.h"
#include "records/OptInfo.h"
#include "records/QuoteDrop.h"
#include "records/StatusText.h"

#include <array>
#include <cmath>
#include <string_view>
#include <vector>

namespace {

constexpr size_t kUnderlyingMax = 19;
// One less than the 26 bytes of OptInfo::symbol, so a text cut to this length passes the length
// test there, with room for the closing zero.
constexpr size_t kOptionMax = 25;
constexpr size_t kRootMin = 5; // shortest option symbol of an option by its root
constexpr int kSeriesValues = 26;

std::string_view Text(CPkgBuff& reader, size_t most)
{
    return reader.GetStringView().substr(0, most);
}

bool Finite(std::initializer_list<double> prices)
{
    for (double price : prices) {
        if (!std::isfinite(price))
            return false;
    }
    return true;
}

int DecodeSeries(CPkgBuff& reader, const uint8_t* packet)
{
    struct Definition
    {
        // A view, not a copy, so the text behind it must last until the second loop stores the
        // name.
        std::string_view name;
        char classLetter;
        char yearCode;
        uint16_t contractSize;
        std::array<int32_t, kSeriesValues> values;
    };
    const std::string_view underlying = Text(reader, kUnderlyingMax);
    const int count = reader.GetByte();
    std::vector<Definition> definitions;
    for (int i = 0; i < count && !reader.Failed(); ++i) {
        Definition d{};
        d.name = Text(reader, kOptionMax);
        d.classLetter = static_cast<char>(reader.GetByte());
        d.yearCode = static_cast<char>(reader.GetByte());
        d.contractSize = reader.GetShort();
        int32_t base = 0;
        // Each value is read relative to the one before it; base starts again at 0 for the next
        // definition.
        for (int32_t& value : d.values)
            base = value = reader.GetRelIntWide(base);
        definitions.push_back(d);
    }
    if (reader.Failed())
        return DropQuotePacket(packet, "option series cut short");
    for (const Definition& d : definitions) {
        // An existing series is overwritten in place. Options already parsed took copies of its
        // terms and keep the old ones; records parsed later see the new.
        OptSeriesDef* series = GetOptSeriesDef(d.name, underlying, 1);
        if (!series)
            continue; // a name that cannot be keyed
        std::copy(d.values.begin(), d.values.end(), series->values);
        series->classLetter = d.classLetter;
        series->yearCode = d.yearCode;
        series->contractSize = d.contractSize;
        // Makes ParseSymbol compute the expiry from the month letter and the year code.
        series->expiry = 0;
    }
    return 0;
}

int DecodeRoot(CPkgBuff& reader, const uint8_t* packet)
{
    const std::string_view underlying = Text(reader, kUnderlyingMax);
    const std::string_view symbol = Text(reader, kOptionMax);
    // Checked before the lengths, since a packet cut short could otherwise pass for a short symbol
    // and be ignored without a log entry.
    if (reader.Failed())
        return DropQuotePacket(packet, "option by root cut short");
    if (symbol.size() < kRootMin || underlying.empty())
        return 0;
    const char classLetter = static_cast<char>(reader.GetByte());
    const auto expiry = static_cast<uint32_t>(reader.GetInt());
    const uint16_t contractSize = reader.GetShort();
    const int32_t strike = reader.GetInt();
    if (reader.Failed())
        return DropQuotePacket(packet, "option by root cut short");
    // The underlying is used just for a new record; one already filed keeps its own, but its terms
    // are replaced below.
    OptInfo* record = GetOptInfoForRoot(underlying, symbol);
    if (!record)
        return 0;
    record->classLetter = classLetter;
    record->expiry = expiry;
    record->contractSize = contractSize;
    record->strike = strike;
    return 0;
}

int DecodeQuote(CPkgBuff& reader, const uint8_t* packet)
{
    const std::string_view symbol = WithoutPlus(Text(reader, kOptionMax));
    int mask = reader.GetByte();
    // Bit 0x01 announces a second mask byte. First 0x05, then 0x04 gives 0x405: ask (0x04) and
    // last (0x400). Without it the bits from 0x100 up are 0, which the storing code below relies
    // on.
    if (mask & 0x01)
        mask |= reader.GetByte() << 8;
    double base = 0;
    double prices[9] = {}; // ask, bid, high, low, last, 0x1000, 0x2000, previous close
    uint32_t sizes[4] = {}; // ask size, bid size, volume, open interest
    char exchanges[2] = {};
    // These reads follow the order of the fields in the packet, and base is passed along from
    // price to price, so moving one would misread those after it.
    if (mask & 0x04) prices[0] = reader.GetRelPrice(base);
    if (mask & 0x08) sizes[0] = reader.GetCompactQty();
    if (mask & 0x10) exchanges[0] = static_cast<char>(reader.GetByte());
    if (mask & 0x20) prices[1] = reader.GetRelPrice(base);
    if (mask & 0x40) sizes[1] = reader.GetCompactQty();
    if (mask & 0x80) exchanges[1] = static_cast<char>(reader.GetByte());
    if (mask & 0x01) {
        if (mask & 0x100) prices[2] = reader.GetRelPrice(base);
        if (mask & 0x200) prices[3] = reader.GetRelPrice(base);
        if (mask & 0x400) prices[4] = reader.GetRelPrice(base);
        if (mask & 0x800) sizes[2] = reader.GetCompactQty();
        if (mask & 0x1000) prices[5] = reader.GetRelPrice(base);
        if (mask & 0x2000) prices[6] = reader.GetRelPrice(base);
        if (mask & 0x4000) prices[7] = reader.GetRelPrice(base);
        if (mask & 0x8000) sizes[3] = reader.GetCompactQty();
    }
    if (reader.Failed())
        return DropQuotePacket(packet, "option quote cut short");
    for (double price : prices) {
        if (!std::isfinite(price))
            return DropQuotePacket(packet, "option price not a number");
    }
    // Null here includes a new symbol whose series has not arrived; its quote is ignored without a
    // log entry.
    OptInfo* record = GetOptInfo(symbol, 1);
    if (!record)
        return 0;
    // Stores just the fields the mask names, since the locals of the others hold 0 and would wipe
    // out earlier values.
    if (mask & 0x04) record->ask = prices[0];
    if (mask & 0x08) record->askSize = static_cast<int32_t>(sizes[0]);
    if (mask & 0x10) record->askExchange = exchanges[0];
    if (mask & 0x20) record->bid = prices[1];
    if (mask & 0x40) record->bidSize = static_cast<int32_t>(sizes[1]);
    if (mask & 0x80) record->bidExchange = exchanges[1];
    if (mask & 0x100) record->high = prices[2];
    if (mask & 0x200) record->low = prices[3];
    if (mask & 0x400) record->last = prices[4];
    if (mask & 0x800) record->volume = static_cast<int32_t>(sizes[2]);
    if (mask & 0x1000) record->extraPrice1 = prices[5];
    if (mask & 0x2000) record->extraPrice2 = prices[6];
    if (mask & 0x4000) record->prevClose = prices[7];
    if (mask & 0x8000) record->openInterest = static_cast<int32_t>(sizes[3]);
    FigureMoves::QuoteMoved("+" + std::string(TextOf(record->symbol)));
    OptionScreens& screens = GetOptionScreens();
    // Listeners run once the record is complete; all but positionQuote also get the mask, which
    // tells them what was sent.
    screens.chainQuote(*record, mask);
    screens.positionQuote(*record);
    screens.strategyQuote(*record, mask);
    screens.tradeQuote(*record, mask);
    return 0;
}

int DecodeExchangeQuotes(CPkgBuff& reader, const uint8_t* packet)
{
    struct Exchange
    {
        char letter;
        char condition;
        double prices[2];
        uint32_t sizes[2];
    };
    const std::string_view symbol = WithoutPlus(Text(reader, kOptionMax));
    const int count = reader.GetByte();
    std::vector<Exchange> exchanges;
    // One base serves the entire list and is not reset between exchanges, unlike the one for the
    // series values.
    double base = 0;
    for (int i = 0; i < count && !reader.Failed(); ++i) {
        Exchange e{};
        e.letter = static_cast<char>(reader.GetByte());
        e.condition = static_cast<char>(reader.GetByte());
        e.prices[0] = reader.GetRelPrice(base);
        e.sizes[0] = reader.GetCompactQty();
        e.prices[1] = reader.GetRelPrice(base);
        e.sizes[1] = reader.GetCompactQty();
        if (!Finite({e.prices[0], e.prices[1]}))
            return DropQuotePacket(packet, "option price not a number");
        exchanges.push_back(e);
    }
    if (reader.Failed())
        return DropQuotePacket(packet, "option exchange quotes cut short");
    OptInfo* record = GetOptInfo(symbol, 1);
    if (!record)
        return 0;
    // Index 0 is the ask side and 1 the bid side, as UpdateExchQuote numbers them. An exchange
    // missing from the packet keeps its quotes; a size or price of 0 removes that side.
    for (const Exchange& e : exchanges) {
        for (int side = 0; side < 2; ++side)
            record->UpdateExchQuote(side, e.letter, e.condition, e.prices[side], static_cast<int32_t>(e.sizes[side]));
    }
    GetOptionScreens().exchangeQuotes(*record);
    return 0;
}

int DecodeTerms(CPkgBuff& reader, const uint8_t* packet)
{
    const std::string_view symbol = Text(reader, kOptionMax);
    const std::string_view underlying = Text(reader, kUnderlyingMax);
    const int32_t strike = reader.GetInt();
    const char classLetter = static_cast<char>(reader.GetByte());
    const int32_t contractSize = reader.GetInt();
    const auto expiry = static_cast<uint32_t>(reader.GetInt());
    const int32_t openInterest = reader.GetInt();
    double base = 0;
    // The bid comes before the ask here, the reverse of an option quote.
    const double bid = reader.GetRelPrice(base);
    const double ask = reader.GetRelPrice(base);
    if (reader.Failed())
        return DropQuotePacket(packet, "option terms cut short");
    if (!Finite({bid, ask}))
        return DropQuotePacket(packet, "option price not a number");
    OptInfo* record = GetOptInfoBySymbol(symbol, underlying);
    if (!record)
        return 0;
    record->strike = strike;
    record->classLetter = classLetter;
    record->contractSize = contractSize;
    record->expiry = expiry;
    record->openInterest = openInterest;
    record->bid = bid;
    record->ask = ask;
    FigureMoves::QuoteMoved("+" + std::string(TextOf(record->symbol)));
    return 0;
}

} // namespace

OptionScreens& GetOptionScreens()
{
    static OptionScreens screens;
    return screens;
}

int DecodeOptionData(const uint8_t* packet)
{
    CPkgBuff reader;
    reader.Attach(packet, 3);
    // Read straight from the packet, so the caller must supply at least three bytes.
    const int code = packet[2];
    const int sub = reader.GetByte();
    if (reader.Failed())
        return DropQuotePacket(packet, "option data without a sub-code");
    switch (sub) {
    case 0:
        // The code matters for sub-code 0 alone; anything but 35 is decoded as an option by its
        // root.
        return code == 35 ? DecodeSeries(reader, packet) : DecodeRoot(reader, packet);
    case 1:
        return DecodeQuote(reader, packet);
    case 2:
        return DecodeExchangeQuotes(reader, packet);
    case 3:
        return DecodeTerms(reader, packet);
    default:
        return 0;
    }
}
