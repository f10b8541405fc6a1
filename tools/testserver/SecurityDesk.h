#pragma once

#include "tools/testserver/PeerPacket.h"
#include "tools/testserver/SeedFile.h"

#include <functional>
#include <string>
#include <vector>

namespace testpeer {
class TestPeer;
}

namespace testserver {

class TicketDesk;

// The order server's side of the security records and the restricting symbol list:
//   2030 sub-code 1 (query: scope byte 8 and every record is sent, as at logon; else
//                   the symbol, whose stored record is sent, none for a symbol
//                   without one), each record as 2030 sub-code 1;
//   2030 sub-code 2 (mask, the masked fields, a final 1 for a new symbol): the record
//                   stored (made for a new symbol) and sent back;
//   2004 (symbol, flag word, shortable size): the record stored and sent back;
//   2005 sub-code 1: the list's kind and symbols (the TicketDesk's list); 2 adds a
//                   symbol, 3 removes symbols, 4 empties the list, without an answer.
// The records are the seed's security lines, changed by what the client sends. A query's
// records go to the connection that asked; a changed record goes to the whole firm.
class SecurityDesk
{
public:
    static constexpr uint16_t kSecurity = 2030, kSecurityChange = 2004;
    using Send = std::function<void(const testpeer::Bytes&)>;

    SecurityDesk(std::vector<SeedSecurity>& records, TicketDesk& tickets, Send answer, Send toFirm)
        : m_records(records), m_tickets(tickets), m_answer(std::move(answer)), m_toFirm(std::move(toFirm))
    {
    }

    void OnSecurity(const testpeer::PeerPacket& packet);
    void OnSecurityChange(const testpeer::PeerPacket& packet);
    void OnSymbolList(testpeer::TestPeer& peer, const testpeer::PeerPacket& packet);

    const SeedSecurity* Find(const std::string& symbol) const;

private:
    // Fields of a security record by mask bit.
    static constexpr uint32_t kSymbolBit = 0x01, kFlagsBit = 0x02, kShortableBit = 0x04, kMarketBit = 0x08,
                              kTierBit = 0x10, kExtraBit = 0x20;
    static constexpr int32_t kDefaultTierSize = 10000;
    // The query's scope byte: every record (the logon's download), else one symbol.
    static constexpr uint8_t kAllSymbols = 8;

    SeedSecurity& FindOrAdd(const std::string& symbol);
    static testpeer::Bytes Record(const SeedSecurity& record);

    std::vector<SeedSecurity>& m_records;
    TicketDesk& m_tickets;
    Send m_answer;
    Send m_toFirm;
};

} // namespace testserver
