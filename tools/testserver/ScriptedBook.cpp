/*
 * Encodes a scripted depth book into quote messages, with one encoder per kind of entry, and
 * builds a demonstration book. ForKind picks the encoder from the subscription kind. An encoder
 * whose list is empty returns no bytes; otherwise it writes the symbol, a count byte and the
 * entries in list order.
 */
#include "tools/testserver/ScriptedBook.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace testserver {

using testpeer::Bytes;
using testpeer::PacketWriter;

namespace {

constexpr size_t kMaxEntries = 255; // one count byte

int32_t TenThousandths(double price)
{
    // Rounds instead of truncating, since a product such as 44.01 * 10000 could land just under
    // 440100.
    return static_cast<int32_t>(std::llround(price * 10000));
}

} // namespace

uint32_t ParticipantWord(const std::string& code)
{
    char bytes[4] = {};
    std::memcpy(bytes, code.data(), std::min<size_t>(code.size(), sizeof bytes));
    uint32_t word = 0;
    // Runs from the last byte down so the first character ends in the low byte: "ARCA" becomes
    // 0x41435241. Shorter codes are padded with zeros, longer ones cut at four.
    for (int i = 3; i >= 0; --i)
        word = word << 8 | static_cast<uint8_t>(bytes[i]);
    return word;
}

Bytes ScriptedBook::MarketMakers(const std::string& symbol, int32_t baseTime, int32_t now) const
{
    if (makers.empty())
        return {};
    // The count byte and the loop share this cap, so they agree; entries past 255 are left out.
    const size_t count = std::min(makers.size(), kMaxEntries);
    PacketWriter m = PacketWriter::Quote(11).Str(symbol).U8(static_cast<uint8_t>(count));
    double base = 0;
    for (size_t i = 0; i < count; ++i) {
        const Maker& maker = makers[i];
        // Bit 0 is the side and 0x80 is set on every entry; masking with 0x1E keeps changes from
        // touching either. With changes 0x06 a bid gives 0x86 and an ask 0x87.
        const uint8_t flags = static_cast<uint8_t>(0x80 | (maker.changes & 0x1E) | (maker.side == 'B' ? 0 : 1));
        m.U32(ParticipantWord(maker.id)).U8(flags).RelPrice(base, maker.price).CompactQty(maker.size);
        m.U8(static_cast<uint8_t>(maker.type)).RelInt(baseTime, now);
    }
    return m.Done();
}

Bytes ScriptedBook::OrderBook(const std::string& symbol) const
{
    if (orders.empty())
        return {};
    const size_t count = std::min(orders.size(), kMaxEntries);
    PacketWriter m = PacketWriter::Quote(52).Str(symbol).U8(static_cast<uint8_t>(count));
    double base = 0;
    for (size_t i = 0; i < count; ++i) {
        const Order& o = orders[i];
        m.U8(static_cast<uint8_t>(o.side)).U32(o.id).RelPrice(base, o.price).CompactQty(o.size);
    }
    return m.Done();
}

Bytes ScriptedBook::PriceLevels(const std::string& symbol, int32_t now) const
{
    if (levels.empty())
        return {};
    const size_t count = std::min(levels.size(), kMaxEntries);
    PacketWriter m = PacketWriter::Quote(82).Str(symbol).U8(static_cast<uint8_t>(count));
    for (size_t i = 0; i < count; ++i) {
        const Level& l = levels[i];
        m.U8(static_cast<uint8_t>(l.side)).U32(ParticipantWord("ARCA")).U32(static_cast<uint32_t>(TenThousandths(l.price)));
        m.CompactQty(l.size).I32(now);
    }
    return m.Done();
}

Bytes ScriptedBook::ForKind(const std::string& symbol, int kind, int32_t baseTime, int32_t now) const
{
    switch (kind) {
    case 1:
        return MarketMakers(symbol, baseTime, now);
    case 3:
        return OrderBook(symbol);
    case 6:
        return PriceLevels(symbol, now);
    default:
        return {};
    }
}

ScriptedBook ScriptedBook::Demo(double last)
{
    static const char* const kIds[] = {"NSDQ", "ARCA", "EDGX", "BATS", "GSCO", "MSCO", "UBSS", "CDRG"};
    const double cent = 0.01;
    // A last price of 44 gives 43.99 and 44.01. The floor of 1.00 keeps the bids below positive,
    // as the deepest lies five cents lower.
    const double bid = std::max(1.0, std::round(last * 100) / 100 - cent);
    const double ask = bid + 2 * cent;
    ScriptedBook book;
    for (int i = 0; i < 8; ++i) {
        // Integer division gives 0, 0, 1, 1, 2, 3, 3, 4 cents for i from 0 to 7.
        const double away = (i * 5 / 8) * cent; // five tiers of prices over eight makers
        const char type = i == 7 ? 'C' : 'A';
        const uint8_t changes = static_cast<uint8_t>(i % 2 ? 0x06 : 0x02);
        book.makers.push_back({kIds[i], 'B', bid - away, static_cast<uint32_t>(i + 1), type, changes});
        book.makers.push_back({kIds[(i + 3) % 8], 'S', ask + away, static_cast<uint32_t>(8 - i), type, changes});
    }
    for (uint32_t i = 0; i < 10; ++i) {
        // Integer division again: two orders share each of five prices.
        const double away = (i / 2) * cent;
        book.orders.push_back({9000 + i, 'B', bid - away, 100 * (i + 2)});
        book.orders.push_back({9100 + i, 'S', ask + away, 100 * (i + 3)});
    }
    for (int i = 0; i < 5; ++i) {
        // Levels start one cent outside the best quotes, so a last price of 44 gives bids from
        // 43.98 down to 43.94.
        book.levels.push_back({'B', bid - (i + 1) * cent, static_cast<uint32_t>(500 * (i + 1))});
        book.levels.push_back({'S', ask + (i + 1) * cent, static_cast<uint32_t>(400 * (i + 1))});
    }
    return book;
}

} // namespace testserver
