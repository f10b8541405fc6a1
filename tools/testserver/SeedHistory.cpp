/*
 * Reads the part of a seed's history line that is its own, in two steps over one token stream.
 * ParseHistoryHead takes the age, time, kind and token and leaves the stream at the record, which
 * ParseHistoryRecord then reads by the kind stored in the entry. The head must therefore succeed
 * first, on the same stream and entry. A failed step returns false with an error text and may
 * leave the entry partly filled. Account ids are looked up in the seed passed in, so its accounts
 * must be loaded before.
 */
#include "tools/testserver/SeedHistory.h"

#include <map>

namespace testserver {
namespace {

// Status word bits of a history trade.
constexpr uint32_t kBuy = 1u << 6, kShort = 1u << 7, kCash = 1u << 8, kTraining = 1u << 24;
constexpr int kMaxDaysBack = 366;

// Turns a clock such as "09:30" into 9 * 60 + 30 = 570, so results run from 0 to 1439. The output
// is written only on success.
bool MinuteOf(const std::string& clock, int& minute)
{
    int hours = -1, minutes = -1;
    char colon = 0;
    std::istringstream in(clock);
    if (!(in >> hours >> colon >> minutes) || colon != ':' || hours < 0 || hours > 23 || minutes < 0 || minutes > 59)
        return false;
    minute = hours * 60 + minutes;
    return true;
}

bool ParseTrade(std::istringstream& fields, const Seed& seed, SeedHistory& entry, std::string& error)
{
    // A plain sell has neither bit and maps to 0, so an unknown side is told by its absence from
    // the map, not by its value.
    static const std::map<std::string, uint32_t> kSides = {
        {"B", kBuy}, {"BC", kBuy | kShort}, {"S", 0}, {"SS", kShort}};
    SeedTicket& t = entry.trade;
    std::string side;
    if (!(fields >> t.tradeId >> t.orderId >> t.traderId >> t.accountId >> t.route >> t.symbol >> side >> t.qty >>
          t.price) ||
        t.tradeId == 0 || !seed.FindAccount(t.accountId) || t.qty <= 0 || !kSides.count(side)) {
        error = "history trade needs token, trade id, order id, trader, a seeded account, route, symbol, "
                "B|S|SS|BC, shares and price";
        return false;
    }
    t.status = kSides.at(side);
    // The optional words may come in either order; the loop ends when the stream runs out. "BC"
    // with "cash" gives 0x40 | 0x80 | 0x100 = 0x1C0.
    for (std::string word; fields >> word;) {
        if (word == "training") {
            t.status |= kTraining;
        } else if (word == "cash") {
            t.status |= kCash;
        } else {
            error = "history trade kind \"" + word + "\" is unknown";
            return false;
        }
    }
    return true;
}

bool ParsePosition(std::istringstream& fields, const Seed& seed, SeedHistory& entry, std::string& error)
{
    static const std::map<std::string, uint8_t> kTypes = {{"cash", 1}, {"margin", 2}, {"short", 3}};
    SeedPosition& p = entry.position;
    std::string type;
    // The opening shares and price go into the entry's own fields, not into those of the same name
    // in its position.
    if (!(fields >> p.accountId >> p.symbol >> type >> entry.initShares >> entry.initPrice >> p.shares >>
          p.avgCost) ||
        !seed.FindAccount(p.accountId) || !kTypes.count(type)) {
        error = "history position needs a seeded account, symbol, cash|margin|short, opening shares and price, "
                "shares and average cost";
        return false;
    }
    p.type = kTypes.at(type);
    return true;
}

} // namespace

bool ParseHistoryHead(std::istringstream& fields, SeedHistory& entry, std::string& error)
{
    static const std::map<std::string, SeedHistory::Kind> kKinds = {{"order", SeedHistory::Kind::Order},
                                                                    {"trade", SeedHistory::Kind::Trade},
                                                                    {"ticket", SeedHistory::Kind::Ticket},
                                                                    {"position", SeedHistory::Kind::Position}};
    std::string clock, kind;
    if (!(fields >> entry.daysBack >> clock >> kind) || entry.daysBack < 0 || entry.daysBack > kMaxDaysBack ||
        !MinuteOf(clock, entry.minute) || !kKinds.count(kind)) {
        error = "history needs days back (0 to 366), a time hh:mm and order|trade|ticket|position";
        return false;
    }
    entry.kind = kKinds.at(kind);
    // For a ticket or a position the next word already belongs to the record, so it must stay in
    // the stream.
    if ((entry.kind == SeedHistory::Kind::Order || entry.kind == SeedHistory::Kind::Trade) &&
        !(fields >> entry.token)) {
        error = "history " + kind + " needs a token";
        return false;
    }
    return true;
}

bool ParseHistoryRecord(std::istringstream& fields, const Seed& seed, SeedHistory& entry, std::string& error)
{
    switch (entry.kind) {
    case SeedHistory::Kind::Trade:
        return ParseTrade(fields, seed, entry, error);
    case SeedHistory::Kind::Position:
        return ParsePosition(fields, seed, entry, error);
    case SeedHistory::Kind::Order:
    case SeedHistory::Kind::Ticket:
        break;
    }
    error = "history record of a kind read elsewhere";
    return false;
}

} // namespace testserver
