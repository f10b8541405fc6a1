/*
 * Builds the order requests to the server. Each goes out as message 1020 with a sub-code byte
 * first, followed by the fields of that sub-code, so bytes must be put in exactly this order.
 * SendNew changes the order and registers it as pending; the other methods are const and name an
 * existing order by its orderid. They return 0 when nothing was sent.
 */
#include "net/codec/CPkgBuff.h"
#include "records/OrderRequest.h"
#include "records/itemAccount.h"
#include "records/itemOrder.h"

#include <atomic>
#include <utility>

namespace {

// The client token: 1 at start, never reset; each new order takes the next value.
std::atomic<uint32_t> g_clientToken{1};

// Setter and reader share this one function object. While it is empty the requirement is 0.
std::function<double(uint32_t)>& ShortRequirementSource()
{
    static std::function<double(uint32_t)> source;
    return source;
}

double ShortRequirementOf(uint32_t accid)
{
    return ShortRequirementSource() ? ShortRequirementSource()(accid) : 0.0;
}

} // namespace

void SetShortRequirementSource(std::function<double(uint32_t accid)> source)
{
    ShortRequirementSource() = std::move(source);
}

int itemOrder::SendNew()
{
    // Without its account the short requirement is unknown: the order is refused.
    if (!g_OrderServer.IsLoggedOn() || !FindAccount(accid))
        return 0;
    // An order that already has a token keeps it, so a second try after a failed send goes out
    // under the same one. The increment comes first: the first order gets 2.
    if (origtkn == 0)
        origtkn = ++g_clientToken;
    // Set before Write puts the order into the packet. They stay set if the send fails.
    lvsqty = qty;
    status |= kOpen;
    const double requirement = ShortRequirementOf(accid);
    if (!SendOrderRequest(1020, [&](CPkgBuff& b) {
            b.PutByte(3);
            Write(b, 0xFFFFFFFF);
            b.PutDouble(requirement);
        }))
        return 0;
    // Reached only after a successful send, so a failed order is not listed as pending.
    AddPendingOrder(*this);
    return 1;
}

int itemOrder::SendCancel(int32_t shares) const
{
    return SendOrderRequest(1020, [&](CPkgBuff& b) {
        b.PutByte(4);
        b.PutInt(static_cast<int32_t>(orderid));
        // A negative count goes out as 0.
        b.PutInt(shares > 0 ? shares : 0);
    });
}

int itemOrder::SendCancelReplace(double newPrice, int32_t newShares) const
{
    return SendOrderRequest(1020, [&](CPkgBuff& b) {
        b.PutByte(14);
        b.PutInt(static_cast<int32_t>(orderid));
        b.PutDouble(newPrice);
        b.PutInt(newShares);
    });
}

namespace {

// A request of the order id alone, or with what `fill` adds after it.
template <class Fill>
int SendOrderAction(const itemOrder& order, uint8_t subCode, Fill&& fill)
{
    return SendOrderRequest(1020, [&](CPkgBuff& b) {
        b.PutByte(subCode);
        b.PutInt(static_cast<int32_t>(order.orderid));
        fill(b);
    });
}

// Passes the send's result through, and triggers the events request only if that send worked.
int SendAndTrigger(int sent)
{
    if (sent)
        g_OrderServer.TriggerSend(CSocketOrderServer::kEvents);
    return sent;
}

} // namespace

// High goes before low, the reverse of the "low/high" text that SetTypeCode reads.
int itemOrder::SendModifyRange(double high, double low) const
{
    return SendAndTrigger(SendOrderAction(*this, 16, [&](CPkgBuff& b) {
        b.PutDouble(high);
        b.PutDouble(low);
    }));
}

int itemOrder::SendCancelRange() const
{
    return SendAndTrigger(SendOrderAction(*this, 17, [](CPkgBuff&) {}));
}

int itemOrder::SendConfirm() const
{
    if (!IsConfirming())
        return 0;
    return SendOrderAction(*this, 10, [](CPkgBuff&) {});
}

// Sends the route held in the order, so the new one must be set before the call, and only while
// the order is confirming.
int itemOrder::SendChangeRoute() const
{
    if (!IsConfirming())
        return 0;
    return SendOrderAction(*this, 1, [&](CPkgBuff& b) { b.PutString(route); });
}

int itemOrder::SendManualClose() const
{
    return SendOrderAction(*this, 9, [](CPkgBuff& b) { b.PutInt(0); });
}

// The account goes last in the packet although it is the first parameter.
int RequestOrderHistory(uint32_t accid, uint32_t from, uint32_t to, uint32_t extra1, uint32_t extra2)
{
    return SendAndTrigger(SendOrderRequest(1020, [&](CPkgBuff& b) {
        b.PutByte(15);
        b.PutInt(static_cast<int32_t>(from));
        b.PutInt(static_cast<int32_t>(to));
        b.PutInt(static_cast<int32_t>(extra1));
        b.PutInt(static_cast<int32_t>(extra2));
        b.PutInt(static_cast<int32_t>(accid));
    }));
}
