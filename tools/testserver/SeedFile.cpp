/*
 * Reads the text that describes the test server's starting state into a Seed and answers lookups
 * on it. LoadSeedFile refuses folders and special files, then hands the whole text to ParseSeed,
 * which takes one line at a time and lets the keyword choose how the rest is read. Parsed records
 * are appended to the Seed's vectors, and later lines look up earlier ones there, so an account,
 * order or deal must stand above the lines that name it. The first bad line ends the parse with
 * its number in the error. Afterwards StartPrices works out from positions, fills and resting
 * orders a price that fits them all as far as their bounds allow.
 */
#include "tools/testserver/SeedFile.h"

#include "tools/testserver/SeedHistory.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <sstream>

namespace testserver {

// An explicit flag word replaces everything else: the role and the rights letters then have no
// effect. Without one the word is built from a fixed base, a role bit and the rights bits.
uint32_t SeedUser::Flags() const
{
    if (flagWord)
        return *flagWord;
    uint32_t flags = 0x1 | 0x100 | 0x800 | 0x1000 | 0x2000 | 1u << 20; // open, quote rights, password changed
    // A trader gets no role bit of its own; it is the case left when neither manager nor admin
    // matches.
    if (role == "manager")
        flags |= 0x10;
    else if (role == "admin")
        flags |= 0x20;
    return flags | rights;
}

// Returns the first user with this login, compared exactly, or null. The pointer leads into the
// users vector, so it must not be kept across a push_back.
const SeedUser* Seed::FindUser(const std::string& login) const
{
    for (const SeedUser& user : users) {
        if (user.login == login)
            return &user;
    }
    return nullptr;
}

// The first user in seed order wins when an id occurs more than once, because ParseSeed checks
// only logins for repeats.
const SeedUser* Seed::FindUserById(uint32_t id) const
{
    for (const SeedUser& user : users) {
        if (user.traderId == id)
            return &user;
    }
    return nullptr;
}

// Gives a changeable account, which ParseSeed needs for the lines that add to an account made
// earlier. The pointer goes stale once another account is appended; null means the id is not
// there.
SeedAccount* Seed::FindAccount(uint32_t id)
{
    for (SeedAccount& account : accounts) {
        if (account.id == id)
            return &account;
    }
    return nullptr;
}

const SeedAccount* Seed::FindAccount(uint32_t id) const
{
    // Borrows the non-const search so the loop exists once. Casting const away is sound only as
    // long as that search changes nothing itself.
    return const_cast<Seed*>(this)->FindAccount(id);
}

const SeedSecurity* Seed::FindSecurity(const std::string& symbol) const
{
    for (const SeedSecurity& security : securities)
        if (security.symbol == symbol)
            return &security;
    return nullptr;
}

// Gives each held symbol its average cost weighted by shares over all accounts. 100 shares at 10
// and 300 at 12 sum to a cost of 4600 over 400 shares, so the price is 11.5.
std::map<std::string, double> Seed::BookPrices() const
{
    std::map<std::string, std::pair<double, double>> books; // symbol -> (cost, shares)
    for (const SeedPosition& position : positions) {
        // Skipping empty positions keeps the share sum above zero for the division below. Symbols
        // that start with '+' get no price here, and StartPrices leaves them out of its order
        // bounds as well.
        if (position.shares <= 0 || position.symbol.empty() || position.symbol[0] == '+')
            continue;
        auto& [cost, shares] = books[position.symbol];
        cost += position.avgCost * position.shares;
        shares += position.shares;
    }
    std::map<std::string, double> prices;
    for (const auto& [symbol, book] : books)
        prices[symbol] = book.first / book.second;
    return prices;
}

const SeedDeal* Seed::FindDeal(uint32_t id) const
{
    for (const SeedDeal& deal : deals)
        if (deal.id == id)
            return &deal;
    return nullptr;
}

namespace {

// Assigns the whole word instead of adding bits, so a caller that keeps other flags in the same
// word must add them afterwards, as the account line does with its kind. On an unknown word the
// status is left alone.
bool StatusOf(const std::string& word, uint32_t& status)
{
    if (word == "open")
        status = 1;
    else if (word == "close")
        status = 0;
    else if (word == "deleted")
        status = 3;
    else
        return false;
    return true;
}

// E enable, O/L/D type, T trade, F feed bill, S solicit, C confirm.
bool LinkFlagsOf(const std::string& letters, uint32_t& flags)
{
    // Letters may come in any order and may repeat, since each one only sets its bit: "ELT" gives
    // 0x1 | 0x2 | 0x8 = 0xB. 'O' is accepted but sets nothing, being the type with neither the L
    // nor the D bit.
    flags = 0;
    for (char c : letters) {
        switch (c) {
        case 'E': flags |= 0x1; break;
        case 'O': break;
        case 'L': flags |= 0x2; break;
        case 'D': flags |= 0x4; break;
        case 'T': flags |= 0x8; break;
        case 'F': flags |= 0x10; break;
        case 'S': flags |= 0x20; break;
        case 'C': flags |= 0x40; break;
        default: return false;
        }
    }
    return true;
}

// S shortable, N not marginable, H high risk, T tradeable; "-" for none.
bool SecurityFlagsOf(const std::string& letters, uint32_t& flags)
{
    flags = 0;
    // Fields are split at blanks, so an empty set of letters could not be written; the dash keeps
    // the later fields in their places. "SHT" gives 0x1 | 0x4 | 0x8 = 0xD.
    if (letters == "-")
        return true;
    for (char c : letters) {
        switch (c) {
        case 'S': flags |= 0x1; break;
        case 'N': flags |= 0x2; break;
        case 'H': flags |= 0x4; break;
        case 'T': flags |= 0x8; break;
        default: return false;
        }
    }
    return true;
}

// An id or count field: decimal digits only. A stream reads "-5" into an unsigned
// number as a huge one; here it fails the line.
template<class T>
struct Unsigned
{
    // Refers to the caller's variable, so the wrapper is meant to live only within the reading
    // expression that Id() starts.
    T& value;
};

// Takes the wrapper by value so that the temporary made by Id() can be used directly in a chain of
// reads. The target is written only after all checks pass; on failure it keeps its old value and
// the stream's fail bit stops the rest of the chain.
template<class T>
std::istream& operator>>(std::istream& in, Unsigned<T> field)
{
    std::string token;
    if (!(in >> token))
        return in;
    // Ten digits are enough for the largest 32-bit number, 4294967295, and few enough that stoull
    // cannot overflow. Signs, points and letters all fail here.
    const bool digits = !token.empty() && token.size() <= 10
                        && std::all_of(token.begin(), token.end(), [](char c) { return c >= '0' && c <= '9'; });
    const unsigned long long value = digits ? std::stoull(token) : 0;
    // The limit is that of the target type, so 70000 fails for a 16-bit field and 5000000000 fails
    // for a 32-bit one instead of being cut down.
    if (!digits || value > std::numeric_limits<T>::max()) {
        in.setstate(std::ios::failbit);
        return in;
    }
    field.value = static_cast<T>(value);
    return in;
}

// Lets the compiler deduce the field's type, so a read is written as fields >> Id(x).
template<class T>
Unsigned<T> Id(T& value)
{
    return {value};
}

// Takes what is left of the line with its inner blanks, dropping only the leading ones. The result
// is empty when nothing is left or an earlier read has failed; trailing blanks stay for the caller
// to handle.
std::string Rest(std::istringstream& fields)
{
    std::string rest;
    std::getline(fields >> std::ws, rest);
    return rest;
}

// A screen's layout: "hex:" and the file's bytes as hex digits (a layout file is
// binary), or else the text itself.
bool ScreenData(const std::string& text, std::string& data)
{
    constexpr std::string_view kHex = "hex:";
    // Text without the prefix is kept exactly as given, so only the hex form can fail.
    if (text.compare(0, kHex.size(), kHex) != 0) {
        data = text;
        return true;
    }
    // Trailing blanks are cut before the digits are counted. The colon of the prefix is itself not
    // blank, so the search finds something at or after it and the length cannot drop below zero.
    const std::string digits = text.substr(kHex.size(), text.find_last_not_of(" \t\r") + 1 - kHex.size());
    // Two digits make one byte, so an odd count is refused before anything is decoded.
    if (digits.size() % 2 != 0)
        return false;
    data.clear();
    for (size_t at = 0; at < digits.size(); at += 2) {
        unsigned value = 0;
        // Both characters must be used up: from_chars would stop after the 4 of "4g" without an
        // error, and only the end check catches that. "4142" becomes the two bytes 0x41 and 0x42.
        const auto [end, error] = std::from_chars(digits.data() + at, digits.data() + at + 2, value, 16);
        if (error != std::errc() || end != digits.data() + at + 2)
            return false;
        data += static_cast<char>(value);
    }
    return true;
}

// Status word bits and range kinds of a seeded order.
constexpr uint32_t kOrderOpen = 1u << 0, kOrderExecuted = 1u << 1, kOrderCanceled = 1u << 2,
                   kOrderAccepted = 1u << 4, kOrderBuy = 1u << 6, kOrderShort = 1u << 7, kOrderMarket = 1u << 9,
                   kOrderStop = 1u << 10, kOrderTrailing = 1u << 11, kOrderHedged = 1u << 19,
                   kOrderTraining = 1u << 24, kOrderConfirming = 1u << 20;
// These kinds are bits that can be combined: "cover:loss" sets 2 and 4, and a "range:" word on the
// same order adds 1.
constexpr uint32_t kRangeOrder = 1, kRangeCover = 2, kRangeLoss = 4;
// How far back an order's entry day may lie.
constexpr int kMaxEnteredDaysBack = 366;

// Adds the side's bits to what the status already holds. B gives 0x40, SS 0x80 and BC both, 0xC0;
// a plain sell S is valid and is marked by the absence of both bits.
bool OrderSideOf(const std::string& side, uint32_t& status)
{
    if (side == "B")
        status |= kOrderBuy;
    else if (side == "SS")
        status |= kOrderShort;
    else if (side == "BC")
        status |= kOrderBuy | kOrderShort;
    else if (side != "S")
        return false;
    return true;
}

// DAY, GTC, FOK, IOC or a number of minutes, as the order's time-in-force word.
bool TimeInForceOf(const std::string& word, int16_t& tif)
{
    // The words use zero and negative values, which leaves the positive numbers free for minutes.
    // A written 0 gives the same value as IOC.
    static const std::map<std::string, int16_t> kWords = {{"DAY", -1}, {"GTC", -3}, {"FOK", -2}, {"IOC", 0}};
    const auto named = kWords.find(word);
    if (named != kWords.end()) {
        tif = named->second;
        return true;
    }
    uint16_t minutes = 0;
    std::istringstream number(word);
    // The result is a signed 16-bit word, so minutes above 32767 are refused; the cast would
    // otherwise turn them negative, where the named words lie. Negative numbers already fail in
    // Id().
    if (!(number >> Id(minutes)) || minutes > 32767)
        return false;
    tif = static_cast<int16_t>(minutes);
    return true;
}

// The number after `prefix` in a word such as "stop:12.5"; false for another word or
// a value that is no number.
bool NumberAfter(const std::string& word, const std::string& prefix, double& value)
{
    // The prefix includes its colon, so "stopmarket:12" is not mistaken for a "stop:" word and the
    // order of the tests in ApplyOrderWord does not matter.
    if (word.compare(0, prefix.size(), prefix) != 0)
        return false;
    std::istringstream number(word.substr(prefix.size()));
    // Demanding the end of the word after the number turns "12.5x" away, which a plain read would
    // accept as 12.5.
    return number >> value && number.peek() == std::char_traits<char>::eof();
}

// One kind word of an order line; `filled` and `canceled` are applied after all of
// them. False for a word that is no kind, or a kind whose value does not read.
bool ApplyOrderWord(const std::string& word, SeedOrder& order, int32_t& filled, bool& canceled)
{
    // Scratch value shared by the price words below. A word with a known prefix but a bad number
    // matches no branch and ends in the final else, so it is reported like an unknown word.
    double value = 0;
    if (word == "market") {
        order.status |= kOrderMarket;
    } else if (NumberAfter(word, "stop:", value)) {
        order.status |= kOrderStop;
        order.stopPrice = value;
    } else if (NumberAfter(word, "stopmarket:", value)) {
        order.status |= kOrderStop | kOrderMarket;
        order.stopPrice = value;
    } else if (NumberAfter(word, "trail%:", value)) {
        // The percentage is kept as a fraction in stopPrice, so "trail%:5" stores 0.05, while
        // "trail$:" stores its amount in trailPrice. Both also count as stop and market orders.
        order.status |= kOrderStop | kOrderTrailing | kOrderMarket;
        order.stopPrice = value / 100;
    } else if (NumberAfter(word, "trail$:", value)) {
        order.status |= kOrderStop | kOrderTrailing | kOrderMarket;
        order.trailPrice = value;
    } else if (word == "training") {
        order.status |= kOrderTraining;
    } else if (word == "hedged") {
        order.status |= kOrderHedged;
    } else if (word == "confirming") {
        // Replaces the accepted bit instead of joining it. ParseOrder must therefore set that bit
        // before it applies the words, or a confirming order would end up marked as accepted too.
        order.status = (order.status & ~kOrderAccepted) | kOrderConfirming;
    } else if (word.compare(0, 6, "range:") == 0) {
        // Reads high, low and status split by slashes, as in "range:12.5/11/1". The separators are
        // read as characters and checked afterwards, and Id() takes all that follows the second
        // slash, so trailing text fails the word.
        std::istringstream range(word.substr(6));
        char slash1 = 0, slash2 = 0;
        if (!(range >> order.high >> slash1 >> order.low >> slash2 >> Id(order.rangeStatus)) || slash1 != '/' ||
            slash2 != '/' || (order.rangeStatus != 0 && order.rangeStatus != 1 && order.rangeStatus != 3))
            return false;
        order.rangeKind |= kRangeOrder;
    } else if (word == "cover:profit") {
        order.rangeKind |= kRangeCover;
    } else if (word == "cover:loss") {
        order.rangeKind |= kRangeCover | kRangeLoss;
    } else if (word.compare(0, 7, "filled:") == 0) {
        // Only the count is noted here, since the words may come in any order. Zero is refused, so
        // ParseOrder can take a zero count to mean that no fill was given.
        std::istringstream shares(word.substr(7));
        return shares >> Id(filled) && filled > 0;
    } else if (word == "canceled") {
        canceled = true;
    } else if (word.compare(0, 8, "entered:") == 0) {
        std::istringstream days(word.substr(8));
        // Zero days is not accepted, which lets the history branch of ParseSeed take a nonzero
        // value as proof that this word was used.
        return days >> order.enteredDaysBack && days.peek() == std::char_traits<char>::eof() &&
               order.enteredDaysBack >= 1 && order.enteredDaysBack <= kMaxEnteredDaysBack;
    } else {
        return false;
    }
    return true;
}

// order <id> <trader> <account> <route> <symbol> <side> <qty> <price> <tif> [<kind>...]
bool ParseOrder(std::istringstream& fields, const Seed& seed, SeedOrder& order, std::string& error)
{
    // Works in three steps: the fixed fields with their checks, then the kind words in any order,
    // then fills and cancel, which depend on each other. The order is not added to the seed here;
    // the caller appends it on success.
    std::string side, tif;
    // The checks run from left to right and stop at the first failure, so the account, side and
    // time in force are looked at only when all nine fields were read. OrderSideOf already writes
    // the side bits into the status as part of this test.
    if (!(fields >> Id(order.id) >> Id(order.traderId) >> Id(order.accountId) >> order.route >> order.symbol >> side >>
          order.qty >> order.price >> tif) ||
        order.id == 0 || !seed.FindAccount(order.accountId) || order.qty <= 0 || !OrderSideOf(side, order.status) ||
        !TimeInForceOf(tif, order.timeInForce)) {
        error = "order needs id, trader, a seeded account, route, symbol, B|S|SS|BC, quantity, price and "
                "DAY|GTC|FOK|IOC or minutes";
        return false;
    }
    // Compares with the orders already in the seed. The history branch of ParseSeed empties that
    // list for the call, because its ids may repeat a day order's.
    for (const SeedOrder& earlier : seed.orders) {
        if (earlier.id == order.id) {
            error = "order " + std::to_string(order.id) + " is given twice";
            return false;
        }
    }
    // Added to the side bits, not assigned over them, and set before the words are applied because
    // "confirming" takes the accepted bit away again.
    order.status |= kOrderOpen | kOrderAccepted;
    order.leaves = order.qty;
    int32_t filled = 0;
    bool canceled = false;
    for (std::string word; fields >> word;) {
        if (!ApplyOrderWord(word, order, filled, canceled)) {
            error = "order kind \"" + word + "\" is unknown or its value is not valid";
            return false;
        }
    }
    if (filled > order.qty) {
        error = "order fills more than its quantity";
        return false;
    }
    // Fills come off before the cancel is applied, so that a cancel takes only the rest. Quantity
    // 500 with "filled:200 canceled" gives 200 executed, 300 canceled and 0 leaves, whichever word
    // comes first.
    if (filled) {
        order.status |= kOrderExecuted;
        order.leaves -= filled;
    }
    if (canceled) {
        order.status |= kOrderCanceled;
        order.canceled = order.leaves;
        order.leaves = 0;
    }
    // Covers both ways to finish, a complete fill and a cancel: an order with nothing left must
    // not count as open, and StartPrices relies on the open bit to find resting orders.
    if (order.leaves == 0)
        order.status &= ~kOrderOpen;
    return true;
}

// fill <trade id> <order id> <shares> <price> [added|removed]
bool ParseFill(std::istringstream& fields, const Seed& seed, SeedFill& fill, std::string& error)
{
    // The order's own quantities are not changed by a fill line; its executed shares come from the
    // "filled:" word on the order line.
    if (!(fields >> Id(fill.tradeId) >> Id(fill.orderId) >> fill.shares >> fill.price) || fill.tradeId == 0 ||
        fill.shares <= 0) {
        error = "fill needs trade id, the id of an order given before, shares and price";
        return false;
    }
    // Only orders above this line are in the list, so a fill written before its order is refused.
    const auto order = std::find_if(seed.orders.begin(), seed.orders.end(),
                                    [&](const SeedOrder& o) { return o.id == fill.orderId; });
    if (order == seed.orders.end()) {
        error = "fill names no order given before";
        return false;
    }
    // Trade ids must be unique over all fills, not just within one order.
    const auto earlier = std::find_if(seed.fills.begin(), seed.fills.end(),
                                      [&](const SeedFill& f) { return f.tradeId == fill.tradeId; });
    if (earlier != seed.fills.end()) {
        error = "trade " + std::to_string(fill.tradeId) + " is given twice";
        return false;
    }
    std::string liquidity;
    // The last field is optional; when it is missing, fill.liquidity keeps the value it was
    // created with.
    if (fields >> liquidity) {
        if (liquidity != "added" && liquidity != "removed") {
            error = "fill liquidity must be added or removed";
            return false;
        }
        fill.liquidity = liquidity == "added" ? 1 : 0;
    }
    return true;
}

// Status word bits of a seeded ticket.
constexpr uint32_t kTicketOpen = 1u << 0, kTicketBuy = 1u << 6, kTicketShort = 1u << 7, kTicketCash = 1u << 8,
                   kTicketFeeExcluded = 1u << 21, kTicketClosing = 1u << 22, kTicketTraining = 1u << 24,
                   kTicketLiquidity = 1u << 28;

// B a buy, BC a buy that closes, S a sell that closes, SS an opening (short) sell.
bool TicketSideOf(const std::string& side, uint32_t& status)
{
    // Tickets encode the side differently from orders: BC is the buy bit with the closing bit
    // here, while an order marks it with the buy and short bits. The status words of the two must
    // not be mixed.
    static const std::map<std::string, uint32_t> kSides = {{"B", kTicketBuy},
                                                           {"BC", kTicketBuy | kTicketClosing},
                                                           {"S", kTicketClosing},
                                                           {"SS", kTicketShort}};
    const auto found = kSides.find(side);
    if (found == kSides.end())
        return false;
    status |= found->second;
    return true;
}

// Applies each word at once, since no ticket word depends on another. "canceled" works by clearing
// the open bit, so ParseTicket must set that bit before the first word is read.
bool ApplyTicketWord(const std::string& word, SeedTicket& ticket)
{
    if (word == "training") {
        ticket.status |= kTicketTraining;
    } else if (word == "canceled") {
        ticket.status &= ~kTicketOpen;
    } else if (word == "net") {
        ticket.status |= kTicketFeeExcluded;
    } else if (word.compare(0, 10, "liquidity:") == 0) {
        // The number must fill the rest of the word, so text after it fails. The status bit
        // records that a figure was given, which keeps a stated 0 apart from no figure.
        std::istringstream shares(word.substr(10));
        if (!(shares >> ticket.liquidity) || shares.peek() != std::char_traits<char>::eof())
            return false;
        ticket.status |= kTicketLiquidity;
    } else if (word.compare(0, 6, "order:") == 0) {
        std::istringstream id(word.substr(6));
        return static_cast<bool>(id >> Id(ticket.orderId));
    } else if (word.compare(0, 6, "trade:") == 0) {
        std::istringstream id(word.substr(6));
        return static_cast<bool>(id >> Id(ticket.tradeId));
    } else {
        return false;
    }
    return true;
}

// ticket <id> <trader> <account> <route> <symbol> <side> <shares> <price> <commission> <fee> [<kind>...]
bool ParseTicket(std::istringstream& fields, const Seed& seed, SeedTicket& ticket, std::string& error)
{
    // Follows the same course as ParseOrder: fixed fields, repeat check, base status, then the
    // optional words. Unlike an order, a ticket may have 0 shares.
    std::string side;
    if (!(fields >> Id(ticket.id) >> Id(ticket.traderId) >> Id(ticket.accountId) >> ticket.route >> ticket.symbol >>
          side >> ticket.qty >> ticket.price >> ticket.commission >> ticket.ecnFee) ||
        ticket.id == 0 || !seed.FindAccount(ticket.accountId) || ticket.qty < 0 || !TicketSideOf(side, ticket.status)) {
        error = "ticket needs id, trader, a seeded account, route, symbol, B|BC|S|SS, shares (0 or more), price, "
                "commission and ECN fee";
        return false;
    }
    // Looks only at the tickets now in the seed; a history ticket is parsed with that list
    // emptied, so it may reuse the id of a day ticket.
    for (const SeedTicket& earlier : seed.tickets) {
        if (earlier.id == ticket.id) {
            error = "ticket " + std::to_string(ticket.id) + " is given twice";
            return false;
        }
    }
    ticket.status |= kTicketOpen;
    // 0x10 and 0x20 are the margin and cfd bits set by the account line; with neither, the account
    // is a cash account. The lookup cannot give null here, as the account was checked above.
    if ((seed.FindAccount(ticket.accountId)->flags & 0x30) == 0)
        ticket.status |= kTicketCash;
    for (std::string word; fields >> word;) {
        if (!ApplyTicketWord(word, ticket)) {
            error = "ticket kind \"" + word + "\" is unknown or its value is not valid";
            return false;
        }
    }
    return true;
}

// deal <id> <name> <default deal> <rate per share> <base commission> <maximum commission>
//      [<route>:<per ticket>:<per execution>:<per share taking>:<per share adding>]...
bool ParseDeal(std::istringstream& fields, const Seed& seed, SeedDeal& deal, std::string& error)
{
    // The default deal must already be in the seed and the deal's own id must be new. A deal can
    // thus never name itself or a later one, and following default deals cannot run in a circle.
    if (!(fields >> Id(deal.id) >> deal.name >> Id(deal.defaultDeal) >> deal.ratePerShare >> deal.baseComm >>
          deal.maxComm) ||
        deal.id == 0 || deal.name.size() > 9 || seed.FindDeal(deal.id) ||
        (deal.defaultDeal != 0 && !seed.FindDeal(deal.defaultDeal))) {
        error = "deal needs a new id above 0, a name of at most 9 characters, 0 or a deal given before, a rate "
                "per share, a base and a maximum commission";
        return false;
    }
    std::string entry;
    while (fields >> entry) {
        // With the colons turned into blanks one chain of reads splits the entry:
        // "R1:0:0:0.003:0.002" gives route R1, 0 per ticket, 0 per execution, 0.003 for taking and
        // 0.002 for adding.
        std::replace(entry.begin(), entry.end(), ':', ' ');
        std::istringstream parts(entry);
        SeedDealRoute route;
        // All five parts are required, and the end check refuses a sixth.
        if (!(parts >> route.route >> route.perTicket >> route.perExecution >> route.perShareTaking >>
              route.perShareAdding) ||
            route.route.size() > 9 || !(parts >> std::ws).eof()) {
            error = "a deal's route entry is <route>:<per ticket>:<per execution>:<per share taking>:<per share adding>";
            return false;
        }
        deal.routes.push_back(route);
    }
    return true;
}

} // namespace

// Chooses a price per symbol in order of preference: average cost of the holdings, else mean fill
// price, else a value from the resting orders. Those orders then also bound a price found earlier,
// so that they would not trade at once at the start.
std::map<std::string, double> Seed::StartPrices() const
{
    std::map<std::string, double> prices = BookPrices();
    // Fills carry only an order id, and this index supplies the symbol. It points into the orders
    // vector, which does not change during the call.
    std::map<uint32_t, const SeedOrder*> byId;
    for (const SeedOrder& order : orders)
        byId[order.id] = &order;
    // A stock no one holds: the mean price of its fills.
    std::map<std::string, std::pair<double, double>> filled; // symbol -> (value, shares)
    for (const SeedFill& fill : fills) {
        const auto order = byId.find(fill.orderId);
        // Symbols with a book price are left out, so fills never alter the price of a held stock.
        // Prices are added only after this loop; adding them inside would make the first fill hide
        // the later ones.
        if (order == byId.end() || fill.shares <= 0 || prices.count(order->second->symbol))
            continue;
        auto& [value, shares] = filled[order->second->symbol];
        value += fill.price * fill.shares;
        shares += fill.shares;
    }
    for (const auto& [symbol, traded] : filled)
        prices[symbol] = traded.first / traded.second;
    // The bounds the resting orders leave (cents): a buy limit below the ask, a sell limit
    // above the bid, a buy stop above the ask and a sell stop below the bid.
    constexpr int64_t kNone = std::numeric_limits<int64_t>::max();
    std::map<std::string, std::pair<int64_t, int64_t>> bounds; // symbol -> (lowest, highest)
    // Rounds to the nearest cent, since a price times 100 may land just below the whole number and
    // a plain cast would lose a cent.
    const auto cents = [](double price) -> int64_t { return std::llround(price * 100); };
    for (const SeedOrder& order : orders) {
        // Only open orders with a fixed limit or stop price leave a bound. Market, trailing and
        // range orders are passed over, as are finished orders and '+' symbols.
        if (!(order.status & kOrderOpen) || order.leaves <= 0 || order.symbol.empty() || order.symbol[0] == '+' ||
            (order.status & (kOrderMarket | kOrderTrailing)) || order.rangeKind != 0)
            continue;
        const bool buy = (order.status & kOrderBuy) != 0;
        // A new symbol starts with 0 and kNone, which mean no lower and no upper bound; an
        // existing entry is kept and only narrowed by the orders that follow.
        auto& [lowest, highest] = bounds.try_emplace(order.symbol, 0, kNone).first->second;
        // Stops are tested before limits, since a stop order may carry a limit price as well.
        // Stops keep 2 cents of distance and limits 1: a buy limit at 10.00 makes the lowest 1001,
        // a sell limit at 10.05 makes the highest 1004.
        if ((order.status & kOrderStop) && buy)
            highest = std::min(highest, cents(order.stopPrice) - 2);
        else if (order.status & kOrderStop)
            lowest = std::max(lowest, cents(order.stopPrice) + 2);
        else if (order.price > 0 && buy)
            lowest = std::max(lowest, cents(order.price) + 1);
        else if (order.price > 0)
            highest = std::min(highest, cents(order.price) - 1);
    }
    for (const auto& [symbol, bound] : bounds) {
        const auto [lowest, highest] = bound;
        const auto price = prices.find(symbol);
        int64_t start = 0;
        // Moves a known price into the bounds: 9.50 with a lowest of 1001 becomes 10.01. The lower
        // bound is applied last, so it decides if the two bounds cross.
        if (price != prices.end())
            start = std::max(lowest, std::min(highest, cents(price->second)));
        else if (lowest > 0 && highest != kNone)
            start = (lowest + highest) / 2;
        else
            start = lowest > 0 ? lowest : highest;
        // Leaves the symbol as it was when no usable number came out: kNone if its orders set no
        // bound, or 0 or less if the highest bound fell that low, as with a sell limit at 0.01.
        if (start > 0 && start != kNone)
            prices[symbol] = static_cast<double>(start) / 100;
    }
    return prices;
}

// Starts from an empty Seed, so nothing of the caller's earlier content survives. On failure the
// Seed holds the lines read up to the bad one and should be used only when the result is true.
bool ParseSeed(const std::string& text, Seed& seed, std::string& error)
{
    seed = Seed();
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // Removes the carriage return of files with Windows line ends; it would otherwise stay at
        // the end of texts taken with Rest().
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream fields(line);
        std::string keyword;
        // Blank and comment lines are skipped but still counted, so the number in an error matches
        // the line in the file.
        if (!(fields >> keyword) || keyword[0] == '#')
            continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        // Returns false so that a branch can set the message and leave ParseSeed in one statement.
        const auto fail = [&](const std::string& what) {
            error = where + what;
            return false;
        };
        if (keyword == "firm") {
            if (!(fields >> seed.firm))
                return fail("firm needs a name");
        } else if (keyword == "user") {
            SeedUser user;
            if (!(fields >> user.login >> user.password >> user.role >> Id(user.traderId) >> Id(user.branchId)))
                return fail("user needs login, password, role, id and branch");
            if (user.role != "trader" && user.role != "manager" && user.role != "admin")
                return fail("role must be trader, manager or admin");
            if (seed.FindUser(user.login))
                return fail("user \"" + user.login + "\" is given twice");
            // The display name may hold blanks because it runs to the end of the line; without one
            // the login stands in.
            user.name = Rest(fields);
            if (user.name.empty())
                user.name = user.login;
            seed.users.push_back(user);
        } else if (keyword == "userext") {
            std::string login;
            uint32_t person = 0;
            int32_t agreement = 0, feed = 0;
            if (!(fields >> login >> Id(person) >> agreement >> feed))
                return fail("userext needs login, person, agreement and quote feed");
            // FindUser exists only as a const method, but the seed itself is changeable here, so
            // casting const away from the result is allowed. The same holds for the rights line.
            SeedUser* user = const_cast<SeedUser*>(seed.FindUser(login));
            if (!user)
                return fail("userext names no user \"" + login + "\"");
            user->personId = person;
            user->agreement = agreement;
            user->quoteFeed = feed;
            user->hasExtension = true;
        } else if (keyword == "rights") {
            std::string login, letters;
            if (!(fields >> login >> letters))
                return fail("rights needs login and letters");
            SeedUser* user = const_cast<SeedUser*>(seed.FindUser(login));
            if (!user)
                return fail("rights names no user \"" + login + "\"");
            // Rights add up: several letters, or several lines for one login, each set their bit
            // and none clears one.
            for (const char letter : letters) {
                if (letter != 'M' && letter != 'S')
                    return fail("rights letters: M (market-maker routes), S (super control)");
                user->rights |= letter == 'M' ? SeedUser::kRightMMRoute : SeedUser::kRightSuperControl;
            }
        } else if (keyword == "routeid") {
            std::string routeLine;
            fields >> routeLine;
            seed.routeIdLines.push_back(routeLine);
        } else if (keyword == "branch") {
            SeedBranch branch;
            std::string status;
            // The status word is checked only after all fields were read, and id 0 is refused.
            if (!(fields >> Id(branch.id) >> branch.shortName >> status >> branch.limit >> Id(branch.personId) >>
                  Id(branch.addressId)) ||
                !StatusOf(status, branch.status) || branch.id == 0)
                return fail("branch needs id, short name, open|close|deleted, limit, person and address");
            branch.name = Rest(fields);
            seed.branches.push_back(branch);
        } else if (keyword == "person") {
            SeedPerson person;
            std::string kind;
            if (!(fields >> Id(person.id) >> Id(person.ownerId) >> kind >> person.first >> person.last >> person.email))
                return fail("person needs id, branch, kind (or -), first, last and e-mail");
            // The dash stands for no kind and is stored as 0; of a longer word only the first
            // character is kept.
            person.kind = kind == "-" ? 0 : kind[0];
            seed.persons.push_back(person);
        } else if (keyword == "address") {
            SeedAddress address;
            if (!(fields >> Id(address.id) >> Id(address.ownerId) >> address.city >> address.state >> address.zip))
                return fail("address needs id, branch, city, state, zip and street");
            address.street = Rest(fields);
            seed.addresses.push_back(address);
        } else if (keyword == "account") {
            SeedAccount account;
            std::string status, kind;
            if (!(fields >> Id(account.id) >> account.name >> Id(account.branchId) >> status >> kind >> Id(account.personId) >>
                  Id(account.addressId)) ||
                !StatusOf(status, account.flags) || account.id == 0)
                return fail("account needs id, name, branch, open|close|deleted, cash|margin|cfd, person and address");
            // StatusOf has just assigned the whole flag word, so the kind bits must follow it. An
            // open margincfd account ends as 0x1 | 0x30 = 0x31, and cash adds nothing, which is
            // what ParseTicket tests for.
            if (kind == "margin")
                account.flags |= 0x10;
            else if (kind == "cfd")
                account.flags |= 0x20;
            else if (kind == "margincfd")
                account.flags |= 0x30;
            else if (kind != "cash")
                return fail("account kind must be cash, margin, cfd or margincfd");
            account.note = Rest(fields);
            seed.accounts.push_back(account);
        } else if (keyword == "codes") {
            uint32_t id = 0;
            std::string accountCode, memberCode;
            // The reads need no check of their own: a missing or bad id leaves 0, which no account
            // line accepts, and missing codes stay empty and fail the length test.
            fields >> Id(id) >> accountCode >> memberCode;
            SeedAccount* account = seed.FindAccount(id);
            if (!account || accountCode.size() != 1 || memberCode.size() != 1)
                return fail("codes needs a seeded account, an account code letter and a member code letter or -");
            account->accountCode = accountCode[0];
            // Only the member code knows the dash as "none" and stores 0 for it; the account code
            // is taken as written.
            account->memberCode = memberCode == "-" ? 0 : memberCode[0];
        } else if (keyword == "house") {
            uint32_t houseId = 0;
            fields >> Id(houseId);
            SeedAccount* house = seed.FindAccount(houseId);
            std::vector<SeedAccount*> subs;
            uint32_t subId = 0;
            // An unknown sub-account is collected as null and rejects the line below, before any
            // flag or name is set. No account is added meanwhile, so the collected pointers stay
            // valid.
            while (fields >> Id(subId))
                subs.push_back(seed.FindAccount(subId));
            if (!house || subs.empty() || std::count(subs.begin(), subs.end(), nullptr) || !fields.eof())
                return fail("house needs a seeded account and its seeded sub-accounts");
            house->flags |= SeedAccount::kBankAccountFlag;
            for (SeedAccount* sub : subs)
                sub->bankAccount = house->name;
        } else if (keyword == "equity" || keyword == "risk" || keyword == "loss") {
            // The three keywords share the account lookup, and each then sets its own "has" flag
            // from the success of its reads, which tells a given figure apart from a default.
            uint32_t id = 0;
            fields >> Id(id);
            SeedAccount* account = seed.FindAccount(id);
            if (!account)
                return fail(keyword + " names no account of the seed");
            bool ok = false;
            if (keyword == "equity") {
                ok = account->hasEquity = static_cast<bool>(fields >> account->openBuyingPower >>
                                                            account->currentBuyingPower >> account->initialMargin >>
                                                            account->openEquity);
                // Optional: leverage, equity and realized P&L, all three or none; without
                // them the day's equity starts at the open equity.
                account->equity = account->openEquity;
                double leverage = 0, equity = 0, realized = 0;
                // A missing leverage is no error, but once it is there equity and realized must
                // follow. An open equity of 25000 alone gives equity 25000; with "4 26000 300"
                // after it, equity becomes 26000 and the live figures count as given.
                if (ok && fields >> leverage) {
                    ok = account->hasLiveFigures = static_cast<bool>(fields >> equity >> realized);
                    account->leverage = leverage;
                    account->equity = equity;
                    account->realized = realized;
                }
            }
            else if (keyword == "risk")
                ok = account->hasRisk = static_cast<bool>(fields >> Id(account->riskFlags) >> Id(account->sharesPerOrder) >>
                                                          Id(account->dollarsPerOrder) >> Id(account->sharesPerDay));
            else
                ok = account->hasLoss = static_cast<bool>(fields >> Id(account->lossFlags) >> account->totalMaxLoss >>
                                                          account->positionMaxLoss);
            if (!ok)
                return fail(keyword + " is missing a figure");
        } else if (keyword == "position") {
            SeedPosition position;
            std::string type;
            // Shares are never negative here; a short position is told by its type, not by a sign.
            if (!(fields >> Id(position.accountId) >> position.symbol >> type >> position.shares >> position.avgCost >>
                  position.realized) ||
                !seed.FindAccount(position.accountId) || position.shares < 0)
                return fail("position needs a seeded account, symbol, cash|margin|short, shares, average cost and "
                            "realized P&L");
            // Optional: the opening shares and price, both or none.
            if (fields >> position.initShares) {
                position.hasOpening = true;
                if (!(fields >> position.initPrice) || position.initShares < 0)
                    return fail("position's opening shares need an opening price");
            }
            if (type == "cash")
                position.type = 1;
            else if (type == "margin")
                position.type = 2;
            else if (type == "short")
                position.type = 3;
            else
                return fail("position type must be cash, margin or short");
            seed.positions.push_back(position);
        } else if (keyword == "order") {
            SeedOrder order;
            std::string what;
            // ParseOrder reports only what is wrong; fail() puts the line number in front. The
            // fill, ticket, history and deal branches do the same.
            if (!ParseOrder(fields, seed, order, what))
                return fail(what);
            seed.orders.push_back(order);
        } else if (keyword == "fill") {
            SeedFill fill;
            std::string what;
            if (!ParseFill(fields, seed, fill, what))
                return fail(what);
            seed.fills.push_back(fill);
        } else if (keyword == "ticket") {
            SeedTicket ticket;
            std::string what;
            if (!ParseTicket(fields, seed, ticket, what))
                return fail(what);
            seed.tickets.push_back(ticket);
        } else if (keyword == "history") {
            SeedHistory entry;
            std::string what;
            // Reads the leading fields and the kind of the entry; the kind then decides whether
            // the rest is an order or ticket in the usual line format or another record.
            bool ok = ParseHistoryHead(fields, entry, what);
            if (ok && entry.kind == SeedHistory::Kind::Order) {
                std::vector<SeedOrder> dayOrders;
                dayOrders.swap(seed.orders); // a history order id may be a day order's too
                ok = ParseOrder(fields, seed, entry.order, what);
                // The day orders go back before the result is looked at, so they are restored on
                // failure too. Only this list is swapped out, so the account named by the history
                // order is still found.
                dayOrders.swap(seed.orders);
                if (ok && entry.order.enteredDaysBack != 0) {
                    what = "a history order is dated by its line's days back, not by entered:";
                    ok = false;
                }
            } else if (ok && entry.kind == SeedHistory::Kind::Ticket) {
                // Tickets take the same detour as orders, so the repeat check in ParseTicket sees
                // an empty list.
                std::vector<SeedTicket> dayTickets;
                dayTickets.swap(seed.tickets);
                ok = ParseTicket(fields, seed, entry.ticket, what);
                dayTickets.swap(seed.tickets);
            } else if (ok) {
                ok = ParseHistoryRecord(fields, seed, entry, what);
            }
            if (!ok)
                return fail(what);
            seed.history.push_back(entry);
        } else if (keyword == "security") {
            SeedSecurity security;
            std::string market, letters;
            if (!(fields >> security.symbol >> market >> letters >> security.shortableSize) || market.size() != 1 ||
                security.symbol.size() > 10 || !SecurityFlagsOf(letters, security.flags) || security.shortableSize < 0)
                return fail("security needs a symbol of at most 10 characters, a market letter, flag letters "
                            "(S H N T, or -), a shortable size and optionally a tier size");
            security.marketCode = market[0];
            // The tier size is optional, and when it cannot be read 10000 is used.
            if (!(fields >> security.tierSize))
                security.tierSize = 10000;
            seed.securities.push_back(security);
        } else if (keyword == "deal") {
            SeedDeal deal;
            std::string what;
            if (!ParseDeal(fields, seed, deal, what))
                return fail(what);
            seed.deals.push_back(deal);
        } else if (keyword == "link") {
            SeedLink link;
            std::string letters;
            if (!(fields >> Id(link.traderId) >> Id(link.accountId) >> letters >> Id(link.dealId)) ||
                !LinkFlagsOf(letters, link.flags))
                return fail("link needs trader id, account id, flag letters (E O L D T F S C) and deal");
            // 0 means no deal and is not looked up. Any other id must belong to a deal line above
            // this one.
            if (link.dealId != 0 && !seed.FindDeal(link.dealId))
                return fail("link names a deal the seed does not give before it");
            seed.links.push_back(link);
        } else if (keyword == "routerule") {
            SeedRouteRule rule;
            // Read as int because a stream takes an 8-bit target as a character: "1" would be
            // stored as 49.
            int liquidity = 0, swap = 0;
            if (!(fields >> rule.name >> rule.letters >> liquidity >> swap))
                return fail("routerule needs name, letters, liquidity and listed swap");
            rule.liquidity = static_cast<uint8_t>(liquidity);
            rule.listedSwap = static_cast<uint8_t>(swap);
            seed.routeRules.push_back(rule);
        } else if (keyword == "route") {
            // The records run to the end of the line: a type may hold a blank ("STOP LIMIT").
            std::string table;
            fields >> table;
            // Rest() drops the blanks after the table name, and the next line cuts those at the
            // end. If all is blank, find_last_not_of gives npos, npos + 1 wraps to 0 and the whole
            // text is erased.
            std::string records = Rest(fields);
            records.erase(records.find_last_not_of(" \t\r") + 1);
            // The records of several route lines for one table are joined in file order with
            // nothing put between them, so each line must bring its own separators.
            if (records.empty() || (table != "regular" && table != "cfd"))
                return fail("route needs regular|cfd and the records");
            (table == "regular" ? seed.routeFile : seed.cfdRouteFile) += records;
        } else if (keyword == "screen") {
            SeedScreen screen;
            // The layout is decoded only when number and name were read, and it may be empty.
            if (!(fields >> Id(screen.number) >> screen.name) || !ScreenData(Rest(fields), screen.data))
                return fail("screen needs number, name and layout (text, or hex: and its bytes)");
            seed.screens.push_back(screen);
        } else if (keyword == "bank") {
            SeedBankAccount bank;
            if (!(fields >> Id(bank.id) >> bank.number))
                return fail("bank needs id, number and description");
            bank.description = Rest(fields);
            seed.bankAccounts.push_back(bank);
        } else if (keyword == "mail") {
            SeedMail mail;
            // From, to and title are single words; only the text may hold blanks.
            if (!(fields >> mail.from >> mail.to >> mail.title))
                return fail("mail needs from, to, title and text");
            mail.text = Rest(fields);
            seed.mails.push_back(mail);
        } else if (keyword == "servertext") {
            // A later servertext line replaces an earlier one, unlike the route lines, which add
            // up.
            seed.serverText = Rest(fields);
        } else if (keyword == "confirm") {
            SeedConfirmRule rule;
            if (!(fields >> Id(rule.traderId) >> rule.minimumShares) || rule.minimumShares < 1)
                return fail("confirm needs a trader id and a share count of at least 1");
            seed.confirmRules.push_back(rule);
        } else if (keyword == "switch") {
            std::string which;
            int value = -1;
            // The value is checked as an int, so the narrowing to one byte below only ever sees 0
            // or 1.
            if (!(fields >> which >> value) || (which != "flatout" && which != "stopout") || value < 0 || value > 1)
                return fail("switch needs flatout|stopout and 0 or 1");
            (which == "flatout" ? seed.flatOut : seed.stopOut) = static_cast<uint8_t>(value);
        } else {
            // Unknown keywords stop the parse, so a misspelled line is reported and not silently
            // dropped.
            return fail("unknown keyword \"" + keyword + "\"");
        }
    }
    // These two checks concern the seed as a whole and can only be made after the last line, so
    // their messages carry no line number. An empty text ends here.
    if (seed.firm.empty()) {
        error = "the seed names no firm";
        return false;
    }
    if (seed.users.empty()) {
        error = "the seed names no user";
        return false;
    }
    return true;
}

bool LoadSeedFile(const std::string& path, Seed& seed, std::string& error)
{
    // Receives file system errors in place of exceptions. Its value is not read: a path that
    // cannot be examined goes on to the open below, which reports it.
    std::error_code ec;
    // Tested first because on some platforms a folder can be opened as a stream and fails only on
    // reading, which would look like an empty seed.
    if (std::filesystem::is_directory(path, ec)) {
        error = path + " is a folder, not a seed file";
        return false;
    }
    // A path that does not exist passes this test on purpose and gets the "cannot read" message
    // instead.
    if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec)) {
        error = path + " is not a plain file";
        return false;
    }
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::stringstream text;
    // An empty file leaves the text empty, and ParseSeed then answers that the seed names no firm.
    text << in.rdbuf();
    return ParseSeed(text.str(), seed, error);
}

} // namespace testserver
