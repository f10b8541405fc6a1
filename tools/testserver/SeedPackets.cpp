/*
 * Encodes seed items as the order server's messages: each function starts a packet with its
 * message number, appends the values in wire order and returns the finished bytes. Many records
 * carry a mask whose bits name the fields that follow, so a mask and its appended values must
 * change together, or a reader takes later bytes for the wrong fields. The functions share no
 * state and leave it to the caller which records to send and when.
 */
#include "tools/testserver/SeedPackets.h"

#include <iterator>

namespace testserver::seedpackets {

using testpeer::Bytes;
using testpeer::PacketWriter;

Bytes Trader(const SeedUser& user)
{
    // id, login, branch, flag word, person; never the password (0x0004).
    const uint16_t mask = 0x0001 | 0x0002 | 0x0008 | 0x0010 | 0x0020;
    // Five mask bits, five values in the same order: with 0x0004 unset, the branch follows the
    // login directly.
    return PacketWriter::Order(1000)
        .U16(mask)
        .U32(user.traderId)
        .Str(user.login)
        .U32(user.branchId)
        .U32(user.Flags())
        .U32(user.personId)
        .Done();
}

Bytes TraderExt(const SeedUser& user)
{
    // The mask is 32 bits wide here. The record is built whether or not hasExtension is set.
    return PacketWriter::Order(2033)
        .U32(0x1 | 0x2 | 0x20)
        .U32(user.traderId)
        .I32(user.agreement)
        .I32(user.quoteFeed)
        .Done();
}

Bytes Branch(const SeedBranch& branch)
{
    // Wire order: id, short name, name (0x4), flag word (0x8), person, address, limit.
    return PacketWriter::Order(1004)
        .U16(0x0001 | 0x0002 | 0x0004 | 0x0008 | 0x0010 | 0x0020 | 0x0800)
        .U32(branch.id)
        .Str(branch.shortName)
        .Str(branch.name)
        .U32(branch.status)
        .U32(branch.personId)
        .U32(branch.addressId)
        .F64(branch.limit)
        .Done();
}

Bytes Person(const SeedPerson& person)
{
    // Six mask bits answer to the six values below; the kind travels as a single byte.
    return PacketWriter::Order(1010)
        .U16(0x0001 | 0x0002 | 0x0004 | 0x0020 | 0x0080 | 0x0400)
        .U32(person.id)
        .U32(person.ownerId)
        .U8(static_cast<uint8_t>(person.kind))
        .Str(person.first)
        .Str(person.last)
        .Str(person.email)
        .Done();
}

// Each address opens with its own nonzero mask, so the closing zero mask marks the end of the
// list. An empty list yields that zero alone after the message number. The pointers are
// dereferenced unchecked and must not be null.
Bytes Addresses(const std::vector<const SeedAddress*>& addresses)
{
    PacketWriter packet = PacketWriter::Order(1011);
    for (const SeedAddress* address : addresses) {
        packet.U16(0x0001 | 0x0002 | 0x0010 | 0x0020 | 0x0040 | 0x0080)
            .U32(address->id)
            .U32(address->ownerId)
            .Str(address->street)
            .Str(address->city)
            .Str(address->state)
            .Str(address->zip);
    }
    return packet.U16(0).Done();
}

// The first byte tells which parts follow: 0x01 for the main part, with 0x10 and 0x20 added for
// the equity and code parts. The ticket count travels in the equity part, so it is dropped for an
// account without equity.
Bytes Account(const SeedAccount& account, uint32_t tickets)
{
    PacketWriter packet = PacketWriter::Order(1001);
    packet.U8(account.hasEquity ? 0x01 | 0x10 | 0x20 : 0x01);
    // Main part: id, name, branch, flag word, person (0x80), address (0x100), note (0x1000)
    // and, for a sub-account, the alert block (0x2000) that carries its bank account.
    const bool bank = !account.bankAccount.empty();
    packet.U16(0x0001 | 0x0002 | 0x0004 | 0x0008 | 0x0080 | 0x0100 | 0x1000 | (bank ? 0x2000 : 0))
        .U32(account.id)
        .Str(account.name)
        .U32(account.branchId)
        .U32(account.flags)
        .U32(account.personId)
        .U32(account.addressId)
        .Str(account.note);
    if (bank) {
        // Bank account, alert e-mail, the three drop percents, loss alert, alert delay,
        // gain alert.
        packet.Str(account.bankAccount).Str("").U8(0).U8(0).U8(0).F64(0).U32(0).F64(0);
    }
    if (account.hasEquity) {
        // id, open BP, initial margin, open equity, open leverage (0x20) when the seed
        // gives one, current BP (0x40), the equity the live equity builds on (0x200),
        // ticket count (0x2000), realized P&L (0x4000); a skipped u16; the code part: id,
        // account code and, when the seed gives one, member code.
        const uint16_t leverage = account.hasLiveFigures ? 0x0020 : 0;
        // With live figures the mask is 0x626F, without them 0x624F. Equity and realized P&L are
        // sent as their fields stand in both cases, so any fallback to the open equity must
        // already be in the account.
        packet.U16(0x0001 | 0x0002 | 0x0004 | 0x0008 | leverage | 0x0040 | 0x0200 | 0x2000 | 0x4000)
            .U32(account.id)
            .F64(account.openBuyingPower)
            .F64(account.initialMargin)
            .F64(account.openEquity);
        if (leverage)
            packet.F64(account.leverage);
        packet.F64(account.currentBuyingPower).F64(account.equity).U32(tickets).F64(account.realized);
        // The code part's mask is 0xD with a member code and 0x5 without; the byte itself is
        // appended under the same test below.
        packet.U16(0).U16(account.memberCode ? 0x1 | 0x4 | 0x8 : 0x1 | 0x4).U32(account.id).U8(
            static_cast<uint8_t>(account.accountCode));
        if (account.memberCode)
            packet.U8(static_cast<uint8_t>(account.memberCode));
    }
    return packet.Done();
}

Bytes RiskCtrl(const SeedAccount& account)
{
    // hasRisk is not looked at here; the limits go out as they stand, zeros included.
    return PacketWriter::Order(1005)
        .U8(0)
        .U32(0x001 | 0x002 | 0x008 | 0x010 | 0x400)
        .U32(account.id)
        .U32(account.riskFlags)
        .U32(account.sharesPerOrder)
        .U32(account.dollarsPerOrder)
        .U32(account.sharesPerDay)
        .Done();
}

Bytes LossCtrl(const SeedAccount& account)
{
    // Unlike the risk limits, the two loss amounts are sent as doubles.
    return PacketWriter::Order(1006)
        .U8(1)
        .U32(0x001 | 0x002 | 0x008 | 0x010)
        .U32(account.id)
        .U32(account.lossFlags)
        .F64(account.totalMaxLoss)
        .F64(account.positionMaxLoss)
        .Done();
}

Bytes Links(const std::vector<const SeedLink*>& links, uint32_t modifyTime)
{
    PacketWriter packet = PacketWriter::Order(1003);
    // Every link starts with op 2 and gets the same modify time; op 0 after the last one ends the
    // list.
    for (const SeedLink* link : links)
        packet.U8(2).U32(link->traderId).U32(link->accountId).U32(link->flags).U32(link->dealId).U32(modifyTime);
    return packet.U8(0).Done();
}

Bytes Deal(const SeedDeal& deal)
{
    // The fields in mask order; a value left to the default deal (-1) is left out.
    const auto set = [](double value) { return value != -1; };
    // Id, name and the 0x1000 field are always present. A deal that sets just its base commission
    // gets 0x1003 | 0x100 = 0x1103.
    uint16_t mask = 0x1 | 0x2 | 0x1000;
    if (deal.defaultDeal != 0)
        mask |= 0x4;
    // The two arrays run in parallel, in rising bit order, which is also the order the values are
    // appended in below.
    const double values[] = {deal.ratePerShare, deal.baseComm, deal.maxComm};
    const uint16_t valueBits[] = {0x10, 0x100, 0x400};
    for (size_t i = 0; i < std::size(values); ++i)
        mask |= set(values[i]) ? valueBits[i] : 0;
    if (!deal.routes.empty())
        mask |= 0x2000;

    PacketWriter packet = PacketWriter::Order(1031);
    packet.U8(1).U16(mask).U32(deal.id).Str(deal.name);
    if (mask & 0x4)
        packet.U32(deal.defaultDeal);
    for (double value : values)
        if (set(value))
            packet.F64(value);
    // This is the 0x1000 field, so it belongs after the 0x400 value and before the routes.
    packet.U32(0);
    // The route count is a single byte, so it can tell of 255 routes at most.
    if (mask & 0x2000)
        packet.U8(static_cast<uint8_t>(deal.routes.size()));
    for (const SeedDealRoute& route : deal.routes) {
        // Path and enabled always; each fee that is set.
        const double fees[] = {route.perTicket, route.perExecution, route.perShareTaking, route.perShareAdding};
        uint8_t entryMask = 0x01 | 0x20;
        // The fees take bits 0x02, 0x04, 0x08 and 0x10 in array order. A route with only
        // perExecution and perShareAdding set gets 0x21 | 0x04 | 0x10 = 0x35.
        for (size_t i = 0; i < std::size(fees); ++i)
            entryMask |= set(fees[i]) ? static_cast<uint8_t>(0x02 << i) : 0;
        packet.U8(entryMask).Str(route.route);
        for (double fee : fees)
            if (set(fee))
                packet.F64(fee);
        // The enabled value has the highest bit, 0x20, and so comes after the fees.
        packet.I32(1);
    }
    return packet.Done();
}

Bytes RouteRule(const SeedRouteRule& rule)
{
    // This record has no mask: all four fields are always sent.
    return PacketWriter::Order(1033).Str(rule.name).Str(rule.letters).U8(rule.liquidity).U8(rule.listedSwap).Done();
}

Bytes ScreenList(const std::vector<SeedScreen>& screens)
{
    PacketWriter packet = PacketWriter::Order(2017);
    packet.U8(3).U16(static_cast<uint16_t>(screens.size()));
    // The list gives only the size of each screen's data, not the data.
    for (const SeedScreen& screen : screens)
        packet.U16(screen.number).Str(screen.name).U32(static_cast<uint32_t>(screen.data.size()));
    return packet.Done();
}

Bytes Mail(const SeedMail& mail, uint32_t id, uint32_t date, uint32_t flag)
{
    PacketWriter packet = PacketWriter::Order(2010);
    packet.Str(mail.from).Str(mail.to).U32(id).Str(mail.title).U32(flag).U8(0);
    // The text always fills four strings of up to 255 bytes, 1020 in all: 600 bytes go out as 255,
    // 255, 90 and an empty one. The size test keeps substr from throwing when a chunk starts past
    // the end.
    for (size_t chunk = 0; chunk < 4; ++chunk)
        packet.Str(chunk * 255 < mail.text.size() ? mail.text.substr(chunk * 255, 255) : std::string());
    return packet.U32(date).Done();
}

std::vector<Bytes> FileBlocks(const PacketWriter& head, const std::string& data)
{
    std::vector<Bytes> blocks;
    // The extra block makes the last one always shorter than 1024 bytes: 2500 bytes give 1024,
    // 1024 and 452, while 2048 give two full blocks and an empty one. Empty data still gives one
    // empty block.
    const size_t count = data.size() / 1024 + 1;
    for (size_t i = 0; i < count; ++i) {
        const size_t from = i * 1024;
        const std::string piece = from < data.size() ? data.substr(from, 1024) : std::string();
        // Each block extends a fresh copy of the head; appending to one shared writer would carry
        // earlier blocks along.
        PacketWriter block = head;
        // Block numbers start at 1 and are sent as 16 bits.
        block.U16(static_cast<uint16_t>(i + 1)).U16(static_cast<uint16_t>(piece.size())).Raw(piece);
        blocks.push_back(block.Done());
    }
    return blocks;
}

} // namespace testserver::seedpackets
