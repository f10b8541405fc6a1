#pragma once

#include "tools/testserver/OrderFlow.h"
#include "tools/testserver/PeerPacket.h"
#include "tools/testserver/SeedFile.h"

#include <functional>
#include <vector>

namespace testserver {

// The order server's side of order confirmation. A new order that a confirm rule of
// the seed names (its trader, at least the rule's shares) is held: acknowledged, told
// as event 10 "Confirming" and sent as an open order with the confirming bit, kept in
// the order flow. An administrator's requests on a held order (1020 sub-codes):
//   10 confirm:      event 11, then the order accepted without the bit (event 12
//                    "ConfirmRej" when the order does not wait);
//   1 route change:  the new route, event 13 and the order (14 "ModifyRej" when it
//                    does not wait);
//   4 close:         the order flow cancels it as any open order.
class ConfirmDesk
{
public:
    static constexpr uint32_t kConfirming = orderflow::kConfirming;
    enum Code : uint8_t
    {
        kHeld = 10,
        kConfirmed = 11,
        kConfirmRej = 12,
        kModified = 13,
        kModifyRej = 14,
    };

    // Each message with the account it concerns, as the order flow sends.
    using Send = OrderFlow::Send;
    using Clock = std::function<uint32_t()>;

    ConfirmDesk(OrderFlow& flow, Send send, Clock now) : m_flow(flow), m_send(std::move(send)), m_now(std::move(now))
    {
    }
    void SetRules(std::vector<SeedConfirmRule> rules) { m_rules = std::move(rules); }

    // True when the new order is held here; false: the order flow takes it.
    bool OnNewOrder(const orderflow::Order& order);
    void OnConfirm(const testpeer::PeerPacket& packet);
    void OnRouteChange(const testpeer::PeerPacket& packet);

private:
    // The held order of the id; null when the flow has none waiting.
    const orderflow::Order* Held(uint32_t orderid) const;
    void Tell(const orderflow::Order& order, Code code, const char* note);
    void Refuse(uint32_t orderid, Code code, const char* note);

    OrderFlow& m_flow;
    Send m_send;
    Clock m_now;
    std::vector<SeedConfirmRule> m_rules;
};

} // namespace testserver
