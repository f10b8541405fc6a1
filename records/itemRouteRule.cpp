/*
 * Keeps the order server's route rules in one map keyed by name: ReadRouteRule decodes a packet
 * into a local rule, then updates the entry of that name or creates it.
 */
#include "records/RouteCfg.h"

#include "net/codec/CPkgBuff.h"
#include "net/order/CSocketOrderServer.h"
#include "records/StatusText.h"

#include <cstring>
#include <map>

namespace {

std::map<std::string, itemRouteRule, std::less<>>& RouteRules()
{
    static std::map<std::string, itemRouteRule, std::less<>> rules;
    return rules;
}

} // namespace

int itemRouteRule::HasLetter(char letter) const
{
    // strnlen bounds the search to the letters in use, even when they fill the array with no
    // terminator.
    return letter != 0 && std::memchr(letters, letter, strnlen(letters, sizeof letters)) ? 1 : 0;
}

itemRouteRule* FindRouteRule(std::string_view name)
{
    const auto rule = RouteRules().find(name);
    return rule != RouteRules().end() ? &rule->second : nullptr;
}

itemRouteRule* CreateRouteRule(std::string_view name)
{
    itemRouteRule& rule = RouteRules()[std::string(name)];
    // An existing rule of this name is reset in place, so pointers to it stay valid.
    rule = itemRouteRule();
    CopyText(rule.name, name);
    return &rule;
}

int DeleteAllRouteRules()
{
    RouteRules().clear();
    return 1;
}

int ReadRouteRule(const unsigned char* packet)
{
    CPkgBuff reader;
    reader.Attach(packet, 4);
    itemRouteRule received;
    reader.GetStringBuf(received.name, sizeof received.name);
    reader.GetStringBuf(received.letters, sizeof received.letters);
    received.liquidity = reader.GetByte();
    received.listedSwap = reader.GetByte();
    // The packet is decoded in full before the map is touched, so a short one changes nothing.
    if (reader.Failed()) {
        g_OrderServer.DropPacket(packet, "route rule cut short");
        return 1;
    }
    itemRouteRule* rule = FindRouteRule(TextOf(received.name));
    if (!rule)
        rule = CreateRouteRule(TextOf(received.name));
    rule->Copy(received);
    return 1;
}
