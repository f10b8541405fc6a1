#pragma once

#include "tools/testserver/PeerPacket.h"
#include "tools/testserver/SeedFile.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <vector>

namespace testpeer {
class TestPeer;
}

namespace testserver {

// The order server's side of the history reports. A query names an account and a span
// (order history 1020 sub-code 15: start, end, 0, 0, account; trades 1021 and tickets
// 1022 sub-code 3 the same; positions 1102 sub-code 3: start, end, account) and is
// answered with the seed's dated history records of that account whose day lies from
// the start's day to the end's day, one record message each (1020 sub-code 5, 1021,
// 1022 and 1102 sub-code 3), then the end message with the count (1020 sub-code 6,
// the others sub-code 4).
// While answers are held, they wait in the order the queries came until Release, so a
// test can send a second query while the first is being answered.
class HistoryDesk
{
public:
    static constexpr uint16_t kOrders = 1020, kTrades = 1021, kTickets = 1022, kPositions = 1102;
    static constexpr uint8_t kOrderQuery = 15, kOrderRecord = 5, kOrderEnd = 6;
    static constexpr uint8_t kQuery = 3, kRecord = 3, kEnd = 4;

    // `clock` gives the server's now, from which the records' days are counted back.
    HistoryDesk(const Seed& seed, std::function<uint32_t()> clock) : m_seed(seed), m_clock(std::move(clock)) {}

    // Answers (or holds the answer of) a history query; false for any other packet. The
    // history of an account `sees` refuses is answered with no records.
    bool OnRequest(testpeer::TestPeer& peer, const testpeer::PeerPacket& packet,
                   const std::function<bool(uint32_t)>& sees);

    void Hold(bool on) { m_holding = on; }
    // Sends the held answers, oldest first, and stops holding.
    void Release(testpeer::TestPeer& peer);
    size_t HeldAnswers() const { return m_held.size(); }
    // Made-up records added to each answer: `count` of the query's kind for its account,
    // all on the start's day and all different.
    void SetSampleHistory(uint32_t count) { m_samples = count; }

    // The time a seed history record carries.
    std::time_t TimeOf(const SeedHistory& entry) const;

    // The record messages of an answer, without the end message.
    static testpeer::Bytes OrderRecord(const SeedHistory& entry, uint32_t branch, uint32_t time);
    static testpeer::Bytes TradeRecord(const SeedHistory& entry, uint32_t branch, uint32_t time);
    static testpeer::Bytes TicketRecord(const SeedHistory& entry, uint32_t branch, uint32_t time);
    static testpeer::Bytes PositionRecord(const SeedHistory& entry, uint32_t branch, uint32_t time);

private:
    testpeer::Bytes Answer(uint16_t code, uint32_t account, std::time_t from, std::time_t to) const;
    // The made-up record `n` of a kind.
    static SeedHistory Sample(SeedHistory::Kind kind, uint32_t account, uint32_t n);

    const Seed& m_seed;
    std::function<uint32_t()> m_clock;
    bool m_holding = false;
    std::vector<testpeer::Bytes> m_held;
    uint32_t m_samples = 0;
};

} // namespace testserver
