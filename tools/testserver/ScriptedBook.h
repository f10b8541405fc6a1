#pragma once

#include "tools/testserver/PeerPacket.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testserver {

// A depth book the quote test server sends as scripted: market makers (kind 1, closed
// quotes among them), order-book entries (kind 3) and price levels (kind 6), each side
// listed as given. Side 'B' is the bid, anything else the ask.
struct ScriptedBook
{
    struct Maker
    {
        std::string id; // up to four characters
        char side = 'B';
        double price = 0;
        uint32_t size = 0;    // round lots, as the feed sends a market maker's size
        char type = 'A';      // 'C' for a closed quote
        uint8_t changes = 0x06; // what the update carried: 0x02 price, 0x04 size, 0x08, 0x10
    };
    struct Order
    {
        uint32_t id = 0;
        char side = 'B';
        double price = 0;
        uint32_t size = 0;
    };
    struct Level
    {
        char side = 'B';
        double price = 0;
        uint32_t size = 0;
    };

    std::vector<Maker> makers;
    std::vector<Order> orders;
    std::vector<Level> levels;

    // Market makers (message 11), the order-book list (52) and the price-level list
    // (82) of the symbol; times are coded against the base time. Empty when the book
    // holds none of that kind.
    testpeer::Bytes MarketMakers(const std::string& symbol, int32_t baseTime, int32_t now) const;
    testpeer::Bytes OrderBook(const std::string& symbol) const;
    testpeer::Bytes PriceLevels(const std::string& symbol, int32_t now) const;
    // The message of a subscription kind (1, 3 or 6); empty for the others.
    testpeer::Bytes ForKind(const std::string& symbol, int kind, int32_t baseTime, int32_t now) const;
    // A demonstration book around a last price: eight market makers a side over five
    // cents (one closed), ten orders and five price levels a side.
    static ScriptedBook Demo(double last);
};

// Four characters of a participant code as the wire's four bytes.
uint32_t ParticipantWord(const std::string& code);

} // namespace testserver
