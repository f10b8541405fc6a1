/*
 * Holds new orders that match a confirm rule until an administrator confirms them. The orders live
 * in the order flow, not here: the desk fetches one by id, changes a copy and hands it back
 * through AddOrder. Whether an order is waiting is read from its status bits each time, so an
 * order closed elsewhere stops counting as held without notice to this desk.
 */
#include "tools/testserver/ConfirmDesk.h"

#include <algorithm>

namespace testserver {

using orderflow::Order;
using testpeer::PacketReader;

bool ConfirmDesk::OnNewOrder(const Order& received)
{
    // The minimum is inclusive: with a rule of 500 shares, an order of 500 waits and one of 499
    // goes on.
    const bool waits = std::any_of(m_rules.begin(), m_rules.end(), [&](const SeedConfirmRule& rule) {
        return rule.traderId == received.trader && received.qty >= rule.minimumShares;
    });
    // An order without a symbol is left to the order flow even when a rule matches.
    if (!waits || received.symbol.empty())
        return false;
    Order order = received;
    // The id is cleared so that AddOrder gives a new one, which has to be in the copy before the
    // messages below name it.
    order.id = 0;
    order.leaves = order.qty;
    order.canceled = 0;
    order.status = orderflow::KindBits(order.status) | orderflow::kOpen | kConfirming;
    order.created = order.modified = m_now();
    order.id = m_flow.AddOrder(order);
    // The acknowledgement goes to the asker alone and ties the client's token to the new id; the
    // event and order after it go by account.
    m_send(orderflow::Ack(true, order.token, order.id), OrderFlow::kAsker);
    Tell(order, kHeld, "");
    return true;
}

const Order* ConfirmDesk::Held(uint32_t orderid) const
{
    const Order* order = m_flow.FindOrder(orderid);
    return order && order->IsOpen() && (order->status & kConfirming) ? order : nullptr;
}

void ConfirmDesk::Tell(const Order& order, Code code, const char* note)
{
    m_send(orderflow::Event(order, static_cast<orderflow::EventCode>(code), order.leaves, order.price, m_now(), note),
           order.account);
    m_send(orderflow::OrderRecord(order), order.account);
}

void ConfirmDesk::Refuse(uint32_t orderid, Code code, const char* note)
{
    // An unknown id is answered with a blank order that carries just the id, so the asker can
    // still match the refusal.
    const Order* known = m_flow.FindOrder(orderid);
    Order order = known ? *known : Order{};
    order.id = orderid;
    m_send(orderflow::Event(order, static_cast<orderflow::EventCode>(code), 0, 0, m_now(), note), OrderFlow::kAsker);
}

void ConfirmDesk::OnConfirm(const testpeer::PeerPacket& packet)
{
    PacketReader body = packet.Body();
    body.U8();
    const uint32_t orderid = body.U32();
    if (!body.Ok())
        return;
    const Order* held = Held(orderid);
    if (!held)
        return Refuse(orderid, kConfirmRej, "Order not waiting");
    Order order = *held;
    // With the confirming bit gone, Held no longer finds the order, and a second confirm is
    // refused.
    order.status = (order.status & ~kConfirming) | orderflow::kAccepted;
    order.modified = m_now();
    m_flow.AddOrder(order);
    Tell(order, kConfirmed, "");
}

void ConfirmDesk::OnRouteChange(const testpeer::PeerPacket& packet)
{
    PacketReader body = packet.Body();
    body.U8();
    const uint32_t orderid = body.U32();
    const std::string route = body.Str();
    if (!body.Ok())
        return;
    const Order* held = Held(orderid);
    // An empty route is refused with the same code and note as an order that is not waiting.
    if (!held || route.empty())
        return Refuse(orderid, kModifyRej, "Order not waiting");
    Order order = *held;
    // The status is untouched, so the order still waits for its confirmation.
    order.route = route;
    order.modified = m_now();
    m_flow.AddOrder(order);
    Tell(order, kModified, "");
}

} // namespace testserver
