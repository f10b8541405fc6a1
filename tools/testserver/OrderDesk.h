#pragma once

#include "tools/testserver/PeerPacket.h"

#include <functional>

namespace testserver {

class OrderFlow;

// The order server's side of the back office's order requests, kept in the order
// flow: a manual close (1020 sub-code 9: order id, u32 0) closes an open order by hand
// and sends it back; an unknown or finished order is not answered. A trade update
// (1021 sub-code 1) books a new trade under the next trade id when it names none, or
// changes the fields it carries of the trade it names, and sends the trade back with
// the positions it books again; the next download of trades includes it.
class OrderDesk
{
public:
    explicit OrderDesk(OrderFlow& flow) : m_flow(flow) {}

    void OnManualClose(const testpeer::PeerPacket& packet);
    // Done only when `mayChange` holds for the account of the trade named and for the
    // account the trade is booked to (the asker's rights; by default any account).
    void OnTradeUpdate(const testpeer::PeerPacket& packet,
                       const std::function<bool(uint32_t account)>& mayChange = [](uint32_t) { return true; });

private:
    OrderFlow& m_flow;
};

} // namespace testserver
