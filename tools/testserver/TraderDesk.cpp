/*
 * Folds incoming trader and extension changes into maps keyed by id and answers through the send
 * callback; the lookups lay these maps over the seed users, which stay unchanged. A trader change
 * is read whole before anything is stored, then its contacts are handled before the trader,
 * because the ids they get are written into the trader block. Kept blocks grow by merging, so a
 * field once received stays until a later change carries it again.
 */
#include "tools/testserver/TraderDesk.h"

#include "tools/testserver/SeedPackets.h"

#include <algorithm>

namespace testserver {

using testpeer::Bytes;
using testpeer::PacketReader;
using testpeer::PacketWriter;
using testpeer::PeerPacket;

namespace traderdesk {
namespace {

constexpr uint32_t kLogin = 0x0002, kPassword = 0x0004, kBranch = 0x0008, kFlags = 0x0010, kPerson = 0x0020,
                   kAddress = 0x0040, kSecondAddress = 0x0080,
                   kCreate = 0x0100, kPersonPart = 0x0800, kAddressPart = 0x1000, kSecondPart = 0x2000;
// Extension fields: the two-factor address (0x80) is a text, the others 32-bit numbers.
constexpr uint32_t kExtBits[] = {0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x40};
constexpr uint32_t kExtAddress = 0x80;

} // namespace
} // namespace traderdesk

const WireRecord::Layout& TraderDesk::TraderLayout()
{
    using K = WireRecord::Kind;
    // 0x0800 and 0x1000 have no entry: Read leaves them in the mask without consuming bytes, and
    // they just announce the blocks that follow. 0x2000 is both a 32-bit field of this block and
    // the sign of a second address.
    static const WireRecord::Layout layout = {
        {0x0001, K::U32}, {0x0002, K::Text}, {0x0004, K::Text}, {0x0008, K::U32}, {0x0010, K::U32},
        {0x0020, K::U32}, {0x0040, K::U32},  {0x0080, K::U32},  {0x0100, K::U32}, {0x0200, K::U32},
        {0x0400, K::Text}, {0x2000, K::U32}, {0x4000, K::U32},
    };
    return layout;
}

// An id of 0 asks for a new one, so the first new person becomes 7401 and the next 7402. The
// caller must store the returned id in the trader block, which refers to its contacts by id.
uint32_t TraderDesk::AnswerContact(WireRecord& block, bool person, uint32_t traderId)
{
    uint32_t& next = person ? m_nextPerson : m_nextAddress;
    if (block.U32(0x1) == 0)
        block.SetU32(0x1, next++);
    const uint32_t id = block.U32(0x1);
    // try_emplace leaves an existing record alone, so a change to a known id is merged and keeps
    // the fields it does not mention.
    auto [kept, made] = (person ? m_persons : m_addresses).try_emplace(id, block);
    if (!made)
        kept->second.Merge(block);
    // The answer carries the fields of this change plus the id, not the merged record.
    m_send(person ? PersonMessage(block) : AddressMessage(block), traderId);
    return id;
}

void TraderDesk::OnTraderUpdate(PacketReader& body)
{
    WireRecord trader(TraderLayout());
    if (!trader.Read(body))
        return;
    const uint16_t parts = trader.Mask();
    WireRecord person(WireRecord::Person()), address(WireRecord::Address()), second(WireRecord::Address());
    // The blocks follow each other without lengths, so they must be read in this order, and a
    // packet that ends early returns before any map or counter has changed.
    if ((parts & traderdesk::kPersonPart) && !person.Read(body))
        return;
    if ((parts & traderdesk::kAddressPart) && !address.Read(body))
        return;
    if ((parts & traderdesk::kSecondPart) && !second.Read(body))
        return;
    if (parts & traderdesk::kPersonPart)
        trader.SetU32(traderdesk::kPerson, AnswerContact(person, true, trader.U32(0x1)));
    if (parts & traderdesk::kAddressPart)
        trader.SetU32(traderdesk::kAddress, AnswerContact(address, false, trader.U32(0x1)));
    // The second address travels whenever the bit is set (it also marks a changed route
    // id): only one with fields beyond its id and owner is kept.
    if ((parts & traderdesk::kSecondPart) && (second.Mask() & ~0x3u))
        trader.SetU32(traderdesk::kSecondAddress, AnswerContact(second, false, trader.U32(0x1)));
    // Left set, these two bits would announce blocks the answer does not contain. 0x2000 stays
    // because it has a field of its own.
    trader.ClearBits(traderdesk::kPersonPart | traderdesk::kAddressPart);

    uint32_t id = trader.U32(0x1);
    // The creation time is stamped here alone, so later changes cannot reset it through this path.
    if (id == 0) {
        id = m_nextTrader++;
        trader.SetU32(0x1, id);
        trader.SetU32(traderdesk::kCreate, m_now());
    }
    // This must come before the block is stored and answered: Write goes by the mask, so with the
    // bit cleared neither this answer nor a later KeptTrader carries the password.
    if (trader.Mask() & traderdesk::kPassword) {
        m_passwords[id] = trader.Text(traderdesk::kPassword);
        trader.ClearBits(traderdesk::kPassword);
    }
    auto kept = m_traders.find(id);
    if (kept == m_traders.end())
        m_traders.emplace(id, trader);
    else
        kept->second.Merge(trader);
    PacketWriter answer = PacketWriter::Order(1000);
    trader.Write(answer);
    m_send(answer.Done(), id);
}

Bytes TraderDesk::KeptTrader(uint32_t id) const
{
    const auto kept = m_traders.find(id);
    if (kept == m_traders.end())
        return {};
    PacketWriter answer = PacketWriter::Order(1000);
    kept->second.Write(answer);
    return answer.Done();
}

uint32_t TraderDesk::BranchOf(uint32_t id) const
{
    // The mask is tested rather than the value, since U32 gives 0 for an absent field too and a
    // branch kept as 0 must still win over the seed's.
    const auto kept = m_traders.find(id);
    if (kept != m_traders.end() && (kept->second.Mask() & traderdesk::kBranch))
        return kept->second.U32(traderdesk::kBranch);
    for (const SeedUser& user : m_users)
        if (user.traderId == id)
            return user.branchId;
    return 0;
}

// Goes through the seed users with their kept changes first, then through the traders that have no
// seed user; the first open match wins. After a rename the old login no longer matches.
std::optional<SeedUser> TraderDesk::OpenUser(const std::string& login) const
{
    constexpr uint32_t kStatus = 0x3, kOpen = 0x1, kManager = 0x10, kAdmin = 0x20;
    if (login.empty())
        return std::nullopt;
    // The user as kept: the kept login, branch and flag word over the seed's.
    const auto asKept = [&](SeedUser user, const WireRecord* kept) -> std::optional<SeedUser> {
        const bool renamed = kept && (kept->Mask() & traderdesk::kLogin);
        if ((renamed ? kept->Text(traderdesk::kLogin) : user.login) != login)
            return std::nullopt;
        user.login = login;
        user.branchId = BranchOf(user.traderId);
        // Kept flags replace both the flag word and the role: 0x21 is an open admin, 0x11 an open
        // manager, while 0x23 fails the status test below because its low two bits are 3.
        if (kept && (kept->Mask() & traderdesk::kFlags)) {
            const uint32_t flags = kept->U32(traderdesk::kFlags);
            user.flagWord = flags;
            user.role = (flags & kAdmin) ? "admin" : (flags & kManager) ? "manager" : "trader";
        }
        if ((user.Flags() & kStatus) != kOpen)
            return std::nullopt;
        return user;
    };
    const auto keptOf = [&](uint32_t id) {
        const auto kept = m_traders.find(id);
        return kept == m_traders.end() ? nullptr : &kept->second;
    };
    for (const SeedUser& user : m_users)
        if (std::optional<SeedUser> open = asKept(user, keptOf(user.traderId)))
            return open;
    for (const auto& [id, trader] : m_traders) {
        // A lambda cannot portably capture a structured binding before C++20, hence the copy id =
        // id. Traders with a seed user were already tried above, with their seed fields.
        const auto same = [id = id](const SeedUser& user) { return user.traderId == id; };
        if (std::any_of(m_users.begin(), m_users.end(), same))
            continue;
        SeedUser added;
        added.traderId = id;
        added.role = "trader";
        added.name = trader.Text(traderdesk::kLogin);
        if (std::optional<SeedUser> open = asKept(added, &trader))
            return open;
    }
    return std::nullopt;
}

// Sends nothing. A trader with nothing kept yet gets a block of just the id and the flag word.
void TraderDesk::KeepFlags(uint32_t id, uint32_t flags)
{
    WireRecord change(TraderLayout());
    change.SetU32(0x1, id);
    change.SetU32(traderdesk::kFlags, flags);
    const auto [kept, made] = m_traders.try_emplace(id, change);
    if (!made)
        kept->second.Merge(change);
}

Bytes TraderDesk::TraderAnswer(uint32_t id) const
{
    if (Bytes kept = KeptTrader(id); !kept.empty())
        return kept;
    for (const SeedUser& user : m_users)
        if (user.traderId == id)
            return seedpackets::Trader(user);
    // An id found nowhere is still answered, with a block whose mask holds the id field alone.
    return PacketWriter::Order(1000).U16(0x1).U32(id).Done();
}

void TraderDesk::OnExtUpdate(const PeerPacket& packet)
{
    PacketReader body = packet.Body();
    if (body.U8() != 2)
        return;
    body.U8();
    const uint32_t mask = body.U32();
    Extension received;
    // The id bit is forced on, and the lookup of numbers[0x1] below creates a 0 entry if the
    // packet had none, so such a change is dropped by the id test.
    received.mask = mask | 0x1;
    for (uint32_t bit : traderdesk::kExtBits)
        if (mask & bit)
            received.numbers[bit] = body.U32();
    if (mask & traderdesk::kExtAddress)
        received.address = body.Str();
    const uint32_t id = received.numbers[0x1];
    // Checked after the last read and before m_exts is touched, so a short packet leaves the kept
    // fields as they were.
    if (!body.Ok() || id == 0)
        return;
    Extension& kept = m_exts[id];
    kept.mask |= received.mask;
    for (const auto& [bit, value] : received.numbers)
        kept.numbers[bit] = value;
    if (mask & traderdesk::kExtAddress)
        kept.address = received.address;
    // Echoes this change alone; the merged fields go out through KeptExtension.
    m_send(ExtensionMessage(received), id);
    m_send(TraderAnswer(id), id);
}

Bytes TraderDesk::ExtensionMessage(const Extension& ext)
{
    PacketWriter message = PacketWriter::Order(2033);
    message.U32(ext.mask);
    // at() throws on a missing entry, so each number bit in the mask needs its value. OnExtUpdate
    // keeps this true by merging mask and numbers together.
    for (uint32_t bit : traderdesk::kExtBits)
        if (ext.mask & bit)
            message.U32(ext.numbers.at(bit));
    if (ext.mask & traderdesk::kExtAddress)
        message.Str(ext.address);
    return message.Done();
}

Bytes TraderDesk::KeptExtension(uint32_t id) const
{
    const auto kept = m_exts.find(id);
    return kept == m_exts.end() ? Bytes{} : ExtensionMessage(kept->second);
}

} // namespace testserver
