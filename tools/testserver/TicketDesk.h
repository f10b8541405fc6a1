#pragma once

#include "tools/testserver/PeerPacket.h"
#include "tools/testserver/SeedFile.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testpeer {
class TestPeer;
}

namespace testserver {

// The order server's side of the back office's ticket manager. A ticket query (1022
// sub-code 2: scope byte, u32, u32 id; scope 1 an account, 2 a branch, 0 the whole
// firm) is answered like the download's queries: progress report 1 of kind 1022, a
// ticket record (sub-code 1) for every seed ticket of the scope whose account the asker
// sees, progress report 2.
// A request for the symbol list (2005 sub-code 1) is answered with the list's kind
// (sub-code 0, 1: untradable) and its symbols (sub-code 2).
class TicketDesk
{
public:
    static constexpr uint16_t kTickets = 1022, kSymbolList = 2005;

    // `clock` gives the execution time the tickets carry.
    TicketDesk(const Seed& seed, std::function<uint32_t()> clock) : m_seed(seed), m_clock(std::move(clock)) {}

    // `sees` tells the accounts whose tickets the asker may have.
    void OnTicketRequest(testpeer::TestPeer& peer, const testpeer::PeerPacket& packet,
                         const std::function<bool(uint32_t)>& sees);
    void OnSymbolList(testpeer::TestPeer& peer, const testpeer::PeerPacket& packet);

    // The untradable symbols the symbol list sends.
    std::vector<std::string>& Untradable() { return m_untradable; }

    // A ticket record as the server sends it (1022 sub-code 1).
    static testpeer::Bytes TicketRecord(const SeedTicket& ticket, uint32_t branch, uint32_t executed);

private:
    static constexpr uint8_t kQuery = 2;
    static constexpr uint8_t kScopeAccount = 1, kScopeBranch = 2;
    static constexpr uint32_t kHasLiquidity = 1u << 28;
    // Ticket fields sent: id, trader, account, trade, order, branch, route, status,
    // executions, shares, price, symbol, commission, execution time, ECN fee; the
    // liquidity value (bit 20) when the status says it is there.
    static constexpr uint32_t kTicketMask = 1u << 0 | 1u << 1 | 1u << 2 | 1u << 4 | 1u << 5 | 1u << 6 | 1u << 7 |
                                            1u << 9 | 1u << 10 | 1u << 11 | 1u << 12 | 1u << 13 | 1u << 16 |
                                            1u << 17 | 1u << 19;
    static constexpr uint32_t kLiquidityBit = 1u << 20;
    static constexpr uint8_t kUntradableKind = 1;
    // Symbols of at most 19 characters: 80 of them stay well inside one packet.
    static constexpr size_t kPerPacket = 80;

    // Progress report (5000) `value` of the tickets' kind.
    static testpeer::Bytes Progress(uint16_t value);
    // Whether the ticket's account lies in the scope of a query.
    bool InScope(const SeedTicket& ticket, uint8_t scope, uint32_t id) const;

    const Seed& m_seed;
    std::function<uint32_t()> m_clock;
    std::vector<std::string> m_untradable{"HALTD", "XBADQ"};
};

} // namespace testserver
