#pragma once

#include "tools/testserver/OrderFlow.h"
#include "tools/testserver/PeerPacket.h"

#include <cstdint>
#include <functional>

namespace testserver {

// The order server's side of the back office's position changes (1102 sub-code 2: u16
// mask, then the position's fields by the mask). The fields the request carries
// overwrite those of the stored position of its key (account, symbol, type; a new key
// starts from nothing). When the initial shares change and the shares do not come
// along, the shares move by as much, since the day's trades stand on top of the
// initial shares; a new position takes the initial shares and price for the shares and
// average cost that the request leaves at 0 (an insert leaves both). The position goes
// back to everyone who may see its account (1002); one left with 0 shares is then
// dropped, so that the next download does not carry it. A request without its key is
// not answered.
class PositionDesk
{
public:
    static constexpr uint16_t kPositions = 1102;
    static constexpr uint8_t kUpdate = 2;

    // `send` takes the answer with its account, as the order flow's messages go; `clock`
    // gives the times a change stamps.
    PositionDesk(OrderFlow& flow, OrderFlow::Send send, std::function<uint32_t()> clock)
        : m_flow(flow), m_send(std::move(send)), m_clock(std::move(clock))
    {
    }

    void OnPositionUpdate(const testpeer::PeerPacket& packet);

private:
    OrderFlow& m_flow;
    OrderFlow::Send m_send;
    std::function<uint32_t()> m_clock;
};

} // namespace testserver
