#pragma once

#include "tools/testserver/OrderFlowPackets.h"

#include <cstdint>
#include <map>
#include <string>

namespace testserver {

// The order limits and permitted order kinds the server holds per account (those the
// risk control sends in message 1105 sub-code 2: a u32 mask, then the
// masked words in bit order). A new order they forbid is refused with the server's own
// reason: a buy (or buy to cover), a sale of a long position or a short sale the flag
// word does not allow (bits 0, 1 and 2), or more shares or dollars per order than
// allowed (words 3 and 4; 0 is no limit). An account without settings is not checked.
class RiskSettings
{
public:
    struct Setting
    {
        uint32_t flags = 0;
        uint32_t sharesPerOrder = 0;
        uint32_t dollarsPerOrder = 0;
    };

    // The settings update of the request's body after its sub-code; false when it does
    // not parse.
    bool Update(testpeer::PacketReader body);
    const Setting* Find(uint32_t account) const;
    // The reason the order is refused (short enough for the event's note), empty when it
    // may go; `price` is the price the order's amount is valued at.
    std::string Refusal(const orderflow::Order& order, double price) const;

private:
    std::map<uint32_t, Setting> m_settings;
};

} // namespace testserver
