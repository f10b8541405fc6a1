#include "net/codec/CPkgBuff.h"
#include "records/OrderRequest.h"
#include "records/itemAccount.h"
#include "records/itemOrder.h"

#include <atomic>
#include <utility>

namespace {

// The client token: 1 at start, never reset; each new order takes the next value.
std::atomic<uint32_t> g_clientToken{1};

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
    if (origtkn == 0)
        origtkn = ++g_clientToken;
    lvsqty = qty;
    status |= kOpen;
    const double requirement = ShortRequirementOf(accid);
    if (!SendOrderRequest(1020, [&](CPkgBuff& b) {
            b.PutByte(3);
            Write(b, 0xFFFFFFFF);
            b.PutDouble(requirement);
        }))
        return 0;
    AddPendingOrder(*this);
    return 1;
}

int itemOrder::SendCancel(int32_t shares) const
{
    return SendOrderRequest(1020, [&](CPkgBuff& b) {
        b.PutByte(4);
        b.PutInt(static_cast<int32_t>(orderid));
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
