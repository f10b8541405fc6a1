/*
 * Keeps order limits per account and turns them into a refusal text for a new order. Update merges
 * a masked message into the account's entry; Refusal reads that entry and returns the first rule
 * the order breaks, order kind before size.
 */
#include "tools/testserver/RiskSettings.h"

namespace testserver {

using namespace orderflow;

namespace {

constexpr uint32_t kAllowsBuy = 1u << 0, kAllowsLiquidate = 1u << 1, kAllowsShortSell = 1u << 2;
constexpr int kWords = 12; // account, flags, word 2, shares and dollars per order, ...

} // namespace

bool RiskSettings::Update(testpeer::PacketReader body)
{
    const uint32_t mask = body.U32();
    uint32_t words[kWords] = {};
    // Words arrive only for set bits, in ascending order, so even unused ones must be read to
    // reach the next: mask 0x9 fills words[0] and words[3].
    for (int bit = 0; bit < kWords; ++bit)
        if (mask & 1u << bit)
            words[bit] = body.U32();
    // Checked before the map is touched, so a short body or one without the account bit changes
    // nothing.
    if (!body.Ok() || !(mask & 1))
        return false;
    Setting& setting = m_settings[words[0]];
    if (mask & 1u << 1)
        setting.flags = words[1];
    if (mask & 1u << 3)
        setting.sharesPerOrder = words[3];
    if (mask & 1u << 4)
        setting.dollarsPerOrder = words[4];
    return true;
}

const RiskSettings::Setting* RiskSettings::Find(uint32_t account) const
{
    auto it = m_settings.find(account);
    return it == m_settings.end() ? nullptr : &it->second;
}

std::string RiskSettings::Refusal(const Order& order, double price) const
{
    const Setting* setting = Find(order.account);
    if (!setting)
        return {};
    const bool buy = order.IsBuy(), shortSale = !buy && (order.status & kShort);
    if (buy && !(setting->flags & kAllowsBuy))
        return "Buy not allowed";
    if (shortSale && !(setting->flags & kAllowsShortSell))
        return "Short not allowed";
    if (!buy && !shortSale && !(setting->flags & kAllowsLiquidate))
        return "Sell not allowed";
    if (setting->sharesPerOrder && order.qty > 0 && static_cast<uint32_t>(order.qty) > setting->sharesPerOrder)
        return "Exceeds share limit";
    // The small margin keeps floating-point error from refusing an order exactly at the limit.
    if (setting->dollarsPerOrder && price * order.qty > setting->dollarsPerOrder + 1e-9)
        return "Exceeds $ per order";
    return {};
}

} // namespace testserver
