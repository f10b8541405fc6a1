#pragma once

#include <optional>
#include <string>
#include <string_view>

struct itemOrder;

// The short-hand order line: side, quantity and symbol (separators between them
// optional), then after a blank an optional price part (a price, "LIMIT" and a price,
// or "AT MARKET" optionally followed by "WITH"), then an optional "A", "ANY", "O" or
// "AON"; no price means a market order. The account and route come from their boxes.
class ShortHandParser
{
public:
    static constexpr size_t kMaxLine = 499;
    static constexpr size_t kMaxToken = 100;
    static constexpr size_t kMaxSymbol = 25;
    static constexpr size_t kMaxRoute = 9;

    // Fills `order` (cleared first) from the line and the two boxes. True when the
    // order may go; false with the reason in `message`.
    static bool Parse(std::string_view line, std::string_view accountText, std::string_view routeText,
                      itemOrder& order, std::string& message);

    // A price token: an optional '+', then a price as the trading window reads one
    // (OrderPrice::Read: digits first, at most 10 characters), worth at least 0.000001.
    // Nothing for any other token.
    static std::optional<double> ReadPrice(std::string_view text);

    // The account box: account and trader of the link, and the account's cash, CFD and
    // ownership bits; false with the reason.
    static bool CheckAccount(std::string_view accountText, itemOrder& order, std::string& message);
    // The route box with the order's type letter: a route code of the route table.
    static bool CheckRoute(std::string_view routeText, itemOrder& order, std::string& message);
};
