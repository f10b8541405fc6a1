/*
 * Builds an order from one typed line such as "B 1,000 ABC 12.5 AON" and the texts of an account
 * and a route. Parse takes tokens off the front in a fixed sequence (side, count, symbol, price or
 * market words, handling) and then runs CheckAccount, CheckRoute and the shared share, price and
 * account rules. The first failure puts its reason in message and ends the parse. The order is
 * filled in along the way, so it is complete only when Parse returns true.
 */
#include "client/trading/shorthand/ShortHandParser.h"

#include "client/trading/OrderPrice.h"
#include "client/trading/OrderShares.h"
#include "client/trading/orderroad/OrderAccountRules.h"
#include "core/ClientConfig.h"
#include "core/text/TypedNumber.h"
#include "records/RouteCfg.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "records/itemAcctLink.h"
#include "records/itemOrder.h"
#include "records/itemTrader.h"

#include <algorithm>
#include <cctype>

namespace {

enum class TokenClass { Char, Digital, Regular };

bool IsLetter(char c)
{
    // isalpha is undefined for a negative char, hence the cast.
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsMark(char c)
{
    return c == '$' || c == '+' || c == '-' || c == '.' || c == '_';
}

bool InClass(char c, TokenClass kind)
{
    // A comma is in no class and so counts as a separator, which is why Parse has to collect
    // thousands groups by hand before it asks for the next token.
    switch (kind) {
    case TokenClass::Char:
        return IsLetter(c) || IsMark(c);
    case TokenClass::Digital:
        return IsDigit(c) || c == '+' || c == '-' || c == '.';
    case TokenClass::Regular:
        return IsLetter(c) || IsDigit(c) || IsMark(c);
    }
    return false;
}

// Takes the next token of the class from the front of `rest`: separators skipped, then
// the longest run of the class; at most kMaxToken characters are consumed in all.
std::string NextToken(std::string_view& rest, TokenClass kind)
{
    // The skip loop tests Regular and not the wanted class: a character that belongs to another
    // class is left in place and the token comes back empty. Asking "100 ABC" for Char gives ""
    // and keeps "100 ABC".
    size_t used = 0;
    while (used < rest.size() && used < ShortHandParser::kMaxToken && !InClass(rest[used], TokenClass::Regular))
        ++used;
    const size_t start = used;
    while (used < rest.size() && used < ShortHandParser::kMaxToken && InClass(rest[used], kind))
        ++used;
    std::string token(rest.substr(start, used - start));
    rest.remove_prefix(used);
    return token;
}

bool Fail(std::string& message, const char* text)
{
    message = text;
    return false;
}

bool IsKnownRoute(std::string_view route)
{
    const RouteCfg::Choices choices = GetClientConfig().GetRouteCfg(0).FillRouteCombos('E');
    return std::find(choices.routes.begin(), choices.routes.end(), route) != choices.routes.end();
}

} // namespace

std::optional<double> ShortHandParser::ReadPrice(std::string_view text)
{
    // The line's own '+', then the price as every other road reads it.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    // Tested after the sign is taken off, so a lone "+" is no price either.
    if (text.empty())
        return std::nullopt;
    const std::optional<double> price = OrderPrice::Read(text);
    if (!price || !InRange(OrderField::Price, *price))
        return std::nullopt;
    return price;
}

bool ShortHandParser::Parse(std::string_view line, std::string_view accountText, std::string_view routeText,
                            itemOrder& order, std::string& message)
{
    message.clear();
    order.Init();
    std::string_view rest = line.substr(0, kMaxLine);

    const std::string side = NextToken(rest, TokenClass::Char);
    if (side == "B" || side == "BUY")
        order.status |= itemOrder::kBuy;
    else if (side == "SS" || side == "SHORT")
        order.status |= itemOrder::kShort;
    else if (side != "S" && side != "SELL")
        return Fail(message, "Short hand:Wrong Side of format,Should be {B,S,SS}");

    std::string share = NextToken(rest, TokenClass::Digital);
    // Thousands groups belong to the count ("1,000"), as in every other share box.
    while (rest.size() >= 4 && rest[0] == ',' && IsDigit(rest[1]) && IsDigit(rest[2]) && IsDigit(rest[3])) {
        share.append(rest.substr(0, 4));
        rest.remove_prefix(4);
    }
    // A group cut short ("1,00") or run on ("1,0000") is no count either.
    const bool brokenGroup =
        !rest.empty() && (IsDigit(rest[0]) || (rest[0] == ',' && rest.size() > 1 && IsDigit(rest[1])));
    if (!share.empty() && share.front() == '+')
        share.erase(0, 1);
    // The Digital class lets signs and dots through, so "-100" and "1.5" arrive whole and are
    // refused here instead of being split. At most nine digits, commas not counted, keeps the
    // count at 999,999,999 or less, which fits the int32_t of qty.
    const auto digits = std::count_if(share.begin(), share.end(), IsDigit);
    const bool digitsAndGroups = std::all_of(share.begin(), share.end(), [](char c) { return IsDigit(c) || c == ','; });
    if (brokenGroup || digits == 0 || digits > 9 || !digitsAndGroups || !TypedWhole(share))
        return Fail(message, "Short hand:Wrong Share of format,Should be {number}");
    order.qty = static_cast<int32_t>(*TypedWhole(share));

    const std::string symbol = NextToken(rest, TokenClass::Char);
    if (symbol.empty() || symbol.size() > kMaxSymbol || symbol.front() < 'A' || symbol.front() > 'Z' ||
        !std::all_of(symbol.begin(), symbol.end(),
                     [](char c) { return (c >= 'A' && c <= 'Z') || IsDigit(c) || c == '.' || c == '_'; }))
        return Fail(message, "Short hand:Wrong Symbol of format");
    CopyText(order.secsym, symbol);
    // The symbol token stops at a digit, so "ABC1 12" leaves "1 12", and without this test 1 would
    // be read as the price. A blank or tab must follow the symbol, or the line must end.
    if (!rest.empty() && rest.front() != ' ' && rest.front() != '\t')
        return Fail(message, "Short hand:Wrong format between symbol and price");

    std::string token = NextToken(rest, TokenClass::Regular);
    // ReadPrice fails alike for a missing price, a bad one and an ordinary word. Such a line is
    // marked as a market order for now, but a token that is no known word is refused by the
    // handling test below, so a mistyped price does not go through as a market order.
    if (const std::optional<double> price = ReadPrice(token)) {
        order.price = *price;
        token = NextToken(rest, TokenClass::Regular);
    } else if (token == "LIMIT") {
        const std::optional<double> limit = ReadPrice(NextToken(rest, TokenClass::Regular));
        if (!limit)
            return Fail(message, "Short hand:Wrong Price of format: Should be{LIMIT Price}");
        order.price = *limit;
        token = NextToken(rest, TokenClass::Regular);
    } else {
        order.status |= itemOrder::kMarket;
        if (token == "AT") {
            if (NextToken(rest, TokenClass::Regular) != "MARKET")
                return Fail(message, "Short hand:Wrong format,Should be {AT MARKET}");
            token = NextToken(rest, TokenClass::Regular);
            if (token == "WITH")
                token = NextToken(rest, TokenClass::Regular);
        }
    }
    // No word at all is accepted like A or ANY and leaves the bit as it is.
    if (token == "O" || token == "AON")
        order.status |= itemOrder::kAON;
    else if (!token.empty() && token != "A" && token != "ANY")
        return Fail(message, "Short hand:Wrong format,Should be {A ANY,O AON}");
    if (!rest.empty())
        return Fail(message, "Short hand:Have more wrong characters ");

    order.tmforce = -1;
    // The rules after this need what these two calls fill in: accid for the share check, and
    // accid, trid, entrid and route for CheckOrderAccountRules.
    if (!CheckAccount(accountText, order, message) || !CheckRoute(routeText, order, message))
        return false;
    message = OrderShares::Refusal(order.qty, order.accid, "Short hand:QTY cann't be 0");
    if (!message.empty())
        return false;
    if (order.IsMarket())
        order.price = 0;
    // A route code of a stop ("ARCAS") makes a stop-limit order, whose stop the line
    // cannot give: the order rule every road applies refuses it.
    message = OrderPrice::Refusal(order);
    if (!message.empty())
        return false;
    message = CheckOrderAccountRules(order);
    return message.empty();
}

bool ShortHandParser::CheckAccount(std::string_view accountText, itemOrder& order, std::string& message)
{
    const itemAcctLink* link = ParseAcctLinkText(accountText);
    if (!link)
        return Fail(message, "Error:Please Select an account!");
    const itemAccount* account = FindAccount(link->accountId);
    if (!account)
        return Fail(message, "Error:Can't find the Account information");
    const itemTrader* trader = FindTrader(link->traderId);
    if (!trader)
        return Fail(message, "Error:Can't find the Trader's information");
    // The order belongs to the linked trader, while entrid is the current user; when the two
    // differ, CheckOrderAccountRules looks at the entering trader as well.
    order.accid = link->accountId;
    order.trid = link->traderId;
    order.brid = trader->branchId;
    order.entrid = CurrentTrader.id;
    CopyText(order.rrno, TextOf(account->main.rrno));
    if (!account->IsOpen())
        return Fail(message, "Short hand:this account was closed!");
    order.SetCash(!account->IsMargin());
    order.SetStatusBit(16, !account->IsProprietary());
    order.SetCFD(account->IsCFD());
    return true;
}

bool ShortHandParser::CheckRoute(std::string_view routeText, itemOrder& order, std::string& message)
{
    std::string code(routeText.substr(0, kMaxRoute));
    if (code.empty())
        return Fail(message, "Short hand:Please input a router");
    // The letter is added only after the empty test; otherwise a market line without a route would
    // go on as "M". A market line takes the bare route, "ARCA" becoming "ARCAM", while a line with
    // a price needs the letter typed, as in "ARCAL".
    const bool market = order.IsMarket();
    if (market)
        code += 'M';
    // A route code is a route of the table with its type letter: "ARCAL" a limit order
    // on ARCA, "ARCAM" a market order.
    const char letter = code.back();
    const bool typed = letter == 'L' || letter == 'M' || letter == 'S' || letter == 'N';
    // These tests depend on their order: SetRouteCode has to run before the route and the market
    // state are read from the order. The last one refuses a code whose kind contradicts the line,
    // such as "ARCAM" with a price.
    if (!typed || !order.SetRouteCode(code.c_str()) || !IsKnownRoute(TextOf(order.route)) || order.IsMarket() != market)
        return Fail(message, "Short hand:This router was not supported!");
    return true;
}
