/*
 * Holds security records by symbol, answers queries for them and applies changes to them. Both
 * change handlers read the whole body first, then update or create the record and pass its full
 * new state to m_toFirm, while queries reply through m_answer. The symbol list handler works on
 * the untradable list kept by m_tickets, not on the records.
 */
#include "tools/testserver/SecurityDesk.h"

#include "tools/testserver/TicketDesk.h"

#include <algorithm>

namespace testserver {

using testpeer::PacketReader;
using testpeer::PacketWriter;

const SeedSecurity* SecurityDesk::Find(const std::string& symbol) const
{
    const auto found = std::find_if(m_records.begin(), m_records.end(),
                                    [&](const SeedSecurity& record) { return record.symbol == symbol; });
    return found == m_records.end() ? nullptr : &*found;
}

SeedSecurity& SecurityDesk::FindOrAdd(const std::string& symbol)
{
    // Reuses the const lookup; const can be cast away because this method is not const, so neither
    // are its records.
    if (const SeedSecurity* found = Find(symbol))
        return const_cast<SeedSecurity&>(*found);
    SeedSecurity record;
    record.symbol = symbol;
    record.tierSize = kDefaultTierSize;
    m_records.push_back(record);
    return m_records.back();
}

testpeer::Bytes SecurityDesk::Record(const SeedSecurity& record)
{
    // The mask must name exactly the fields that follow, in this order, which is also the order
    // OnSecurity reads them in.
    return PacketWriter::Order(kSecurity)
               .U8(1)
               .U32(0) // tag
               .U32(kSymbolBit | kFlagsBit | kShortableBit | kMarketBit | kTierBit)
               .Str(record.symbol)
               .U32(record.flags)
               .I32(record.shortableSize)
               .U8(static_cast<uint8_t>(record.marketCode))
               .I32(record.tierSize)
               .Done();
}

void SecurityDesk::OnSecurity(const testpeer::PeerPacket& packet)
{
    PacketReader body = packet.Body();
    const uint8_t subCode = body.U8();
    if (subCode == 1) {
        if (body.U8() == kAllSymbols) {
            for (const SeedSecurity& record : m_records)
                m_answer(Record(record));
            return;
        }
        const std::string symbol = body.Str();
        if (!body.Ok())
            return;
        // An unknown symbol gets no reply.
        if (const SeedSecurity* record = Find(symbol))
            m_answer(Record(*record));
        return;
    }
    if (subCode != 2)
        return;
    const uint32_t mask = body.U32();
    const std::string symbol = mask & kSymbolBit ? body.Str() : std::string();
    // Fields go into a scratch record first, so a truncated body leaves the stored one untouched.
    // Each masked field must be consumed in this order, or the later ones would be misread.
    SeedSecurity read;
    read.flags = mask & kFlagsBit ? body.U32() : 0;
    read.shortableSize = mask & kShortableBit ? body.I32() : 0;
    read.marketCode = mask & kMarketBit ? static_cast<char>(body.U8()) : 0;
    read.tierSize = mask & kTierBit ? body.I32() : 0;
    // The value is dropped, but a body that sets the bit and lacks the byte fails the check below.
    if (mask & kExtraBit)
        body.U8();
    if (!body.Ok() || symbol.empty())
        return;
    // Fields outside the mask keep their stored values; a new symbol starts with kDefaultTierSize.
    SeedSecurity& record = FindOrAdd(symbol);
    if (mask & kFlagsBit)
        record.flags = read.flags;
    if (mask & kShortableBit)
        record.shortableSize = read.shortableSize;
    if (mask & kMarketBit)
        record.marketCode = read.marketCode;
    if (mask & kTierBit)
        record.tierSize = read.tierSize;
    m_toFirm(Record(record));
}

void SecurityDesk::OnSecurityChange(const testpeer::PeerPacket& packet)
{
    PacketReader body = packet.Body();
    const std::string symbol = body.Str();
    const uint32_t flags = body.U32();
    const int32_t shortableSize = body.I32();
    if (!body.Ok() || symbol.empty())
        return;
    // This message has no mask: flags and shortable size are both replaced, while market code and
    // tier size stay.
    SeedSecurity& record = FindOrAdd(symbol);
    record.flags = flags;
    record.shortableSize = shortableSize;
    m_toFirm(Record(record));
}

void SecurityDesk::OnSymbolList(testpeer::TestPeer& peer, const testpeer::PeerPacket& packet)
{
    PacketReader body = packet.Body();
    std::vector<std::string>& list = m_tickets.Untradable();
    switch (body.U8()) {
    case 1:
        m_tickets.OnSymbolList(peer, packet);
        break;
    case 2:
    case 3: {
        // Body() starts a new reader at the sub-code, so this second read leaves `body` standing
        // at the count byte.
        const bool add = packet.Body().U8() == 2;
        const uint8_t count = body.U8();
        for (uint8_t i = 0; i < count; ++i) {
            const std::string symbol = body.Str();
            if (!body.Ok())
                return;
            // Symbols take effect as they are read, so those ahead of a truncated entry stay
            // applied. Removing one that is not listed does nothing.
            if (add)
                list.push_back(symbol);
            else if (const auto found = std::find(list.begin(), list.end(), symbol); found != list.end())
                list.erase(found);
        }
        break;
    }
    case 4:
        list.clear();
        break;
    default:
        break;
    }
}

} // namespace testserver
