/*
 * Takes account, equity and branch changes from packets, merges them into maps by id, and sends
 * the answers through m_send with the owner they concern. Each handler reads all the blocks it
 * needs before it stores anything, so a packet cut short leaves the maps unchanged. Keep then
 * settles the ids, which have to be known before the links between records and the answers can be
 * written. The Kept functions rebuild messages from the merged records, while the immediate
 * answers carry only the fields of the change itself.
 */
#include "tools/testserver/AccountDesk.h"

#include <ctime>

namespace testserver {

using testpeer::PacketReader;
using testpeer::PacketWriter;

namespace {

// Mask bits of the account's main part that the desk fills in itself: the links to person and
// address, and the creation time.
constexpr uint32_t kAccountPerson = 0x0080, kAccountAddress = 0x0100, kAccountCreate = 0x0400;
constexpr uint32_t kBranchPerson = 0x0010, kBranchAddress = 0x0020, kBranchEmbedsPerson = 0x0200,
                   kBranchEmbedsAddress = 0x0400;
constexpr uint32_t kOwner = 0x0002;

uint32_t Now()
{
    return static_cast<uint32_t>(std::time(nullptr));
}

} // namespace

// The id is written back into the caller's record, so the answer made from it names the new
// record: the first account sent with id 0 becomes 7001, the next 7002. The counter moves only for
// id 0.
uint32_t AccountDesk::Keep(std::map<uint32_t, WireRecord>& store, WireRecord& record, uint32_t& next)
{
    uint32_t id = record.U32(0x1);
    if (id == 0) {
        id = next++;
        record.SetU32(0x1, id);
    }
    // try_emplace leaves an existing record alone, so the merge below changes just the fields that
    // were sent and the earlier ones stay.
    auto [at, made] = store.try_emplace(id, record);
    if (!made)
        at->second.Merge(record);
    return id;
}

void AccountDesk::SendPerson(const WireRecord& person, Owner owner, uint32_t id)
{
    m_send(PersonMessage(person), owner, id);
}

void AccountDesk::SendAddress(const WireRecord& address, Owner owner, uint32_t id)
{
    m_send(AddressMessage(address), owner, id);
}

// Both blocks are read before either is kept, person first as on the wire. An absent block leaves
// its id as the caller set it, which is 0 in both handlers.
bool AccountDesk::TakeContacts(PacketReader& body, bool person, bool address, uint32_t& personId,
                               uint32_t& addressId, WireRecord& personBlock, WireRecord& addressBlock)
{
    if (person && !personBlock.Read(body))
        return false;
    if (address && !addressBlock.Read(body))
        return false;
    if (person)
        personId = Keep(m_persons, personBlock, m_nextPerson);
    if (address)
        addressId = Keep(m_addresses, addressBlock, m_nextAddress);
    return true;
}

void AccountDesk::OnAccountUpdate(const testpeer::PeerPacket& packet)
{
    PacketReader body = packet.Body();
    body.U8(); // sub-code 2
    const uint8_t parts = body.U8();
    // An equity change is handled on its own; the other part bits are not looked at.
    if (parts & 0x10) {
        OnEquityUpdate(body);
        return;
    }
    WireRecord main(WireRecord::AccountMain()), person(WireRecord::Person()), address(WireRecord::Address());
    if ((parts & 0x01) && !main.Read(body))
        return;
    uint32_t personId = 0, addressId = 0;
    if (!TakeContacts(body, parts & 0x02, parts & 0x04, personId, addressId, person, address))
        return;
    // Without a main part there is no account id to answer with; the contacts stay stored.
    if (!(parts & 0x01))
        return;
    // Has to be asked before Keep, which replaces the 0 with the new id.
    const bool isNew = main.U32(0x1) == 0;
    // The links and the creation time go in before Keep, so that both the stored record and the
    // answer carry them.
    if (personId)
        main.SetU32(kAccountPerson, personId);
    if (addressId)
        main.SetU32(kAccountAddress, addressId);
    if (isNew)
        main.SetU32(kAccountCreate, Now());
    const uint32_t id = Keep(m_accounts, main, m_nextAccount);
    if (personId)
        SendPerson(person, Owner::Account, id);
    if (addressId)
        SendAddress(address, Owner::Account, id);
    PacketWriter answer = PacketWriter::Order(1001);
    // The part byte is 0x31 for a new account (main part, equity, codes) and 0x01 for a change.
    answer.U8(isNew ? 0x01 | 0x10 | 0x20 : 0x01);
    main.Write(answer);
    if (isNew) {
        // A new account's blank equity block and codes.
        answer.U16(0x1).U32(id).U16(0).U16(0x1).U32(id);
    }
    m_send(answer.Done(), Owner::Account, id);
    // The limits message has only the id in its mask, so it announces the account with no limit
    // set.
    if (isNew)
        m_send(PacketWriter::Order(1005).U8(0).U32(0x1).U32(id).Done(), Owner::AccountLimits, id);
}

// The equity dialogs send figures, a word 0 and the code part; the reset of the open
// buying power sends figures and a word 1, without codes.
void AccountDesk::OnEquityUpdate(PacketReader& body)
{
    WireRecord equity(WireRecord::Equity()), codes(WireRecord::Codes());
    if (!equity.Read(body))
        return;
    // The word's value is not needed: whether anything follows it tells the two forms apart.
    body.U16();
    const bool withCodes = body.Remaining() > 0;
    if (withCodes && !codes.Read(body))
        return;
    // Equity figures belong to an existing account; id 0 creates nothing here.
    const uint32_t id = equity.U32(0x1);
    if (id == 0)
        return;
    // The first change starts from an empty record of the layout, so first and later changes take
    // the same merge.
    m_equities.try_emplace(id, WireRecord::Equity()).first->second.Merge(equity);
    if (withCodes)
        m_codes.try_emplace(id, WireRecord::Codes()).first->second.Merge(codes);
    m_send(EquityMessage(equity, withCodes ? &codes : nullptr), Owner::Account, id);
}

// A null codes pointer leaves out both the 0x20 bit and the block, so the part byte always matches
// what follows: 0x10 alone, or 0x30 with codes. The word 0 stands between them in either case.
testpeer::Bytes AccountDesk::EquityMessage(const WireRecord& equity, const WireRecord* codes)
{
    PacketWriter answer = PacketWriter::Order(1001);
    answer.U8(codes ? 0x10 | 0x20 : 0x10);
    equity.Write(answer);
    answer.U16(0);
    if (codes)
        codes->Write(answer);
    return answer.Done();
}

// Figures and codes are kept apart, as an account may have had figures without codes; the message
// then goes without them.
testpeer::Bytes AccountDesk::KeptEquity(uint32_t account) const
{
    const auto equity = m_equities.find(account);
    if (equity == m_equities.end())
        return {};
    const auto codes = m_codes.find(account);
    return EquityMessage(equity->second, codes == m_codes.end() ? nullptr : &codes->second);
}

testpeer::Bytes AccountDesk::KeptAccount(uint32_t account) const
{
    const auto kept = m_accounts.find(account);
    if (kept == m_accounts.end())
        return {};
    PacketWriter message = PacketWriter::Order(1001);
    message.U8(0x01);
    kept->second.Write(message);
    return message.Done();
}

testpeer::Bytes AccountDesk::KeptBranch(uint32_t branch) const
{
    const auto kept = m_branches.find(branch);
    if (kept == m_branches.end())
        return {};
    PacketWriter message = PacketWriter::Order(1004);
    kept->second.Write(message);
    return message.Done();
}

void AccountDesk::OnBranchUpdate(const testpeer::PeerPacket& packet)
{
    PacketReader body = packet.Body();
    body.U8(); // sub-code 2
    WireRecord branch(WireRecord::Branch()), person(WireRecord::Person()), address(WireRecord::Address());
    if (!branch.Read(body))
        return;
    uint32_t personId = 0, addressId = 0;
    // A branch packet has no part byte: two bits in the branch's own mask tell which blocks follow
    // it.
    if (!TakeContacts(body, branch.Mask() & kBranchEmbedsPerson, branch.Mask() & kBranchEmbedsAddress, personId,
                      addressId, person, address))
        return;
    if (personId)
        branch.SetU32(kBranchPerson, personId);
    if (addressId)
        branch.SetU32(kBranchAddress, addressId);
    // The stored and answered branch goes without the embed bits, since no contact blocks follow
    // it there; person and address travel as messages of their own.
    WireRecord plain = branch;
    plain.ClearBits(kBranchEmbedsPerson | kBranchEmbedsAddress);
    const uint32_t id = Keep(m_branches, plain, m_nextBranch);
    if (personId) {
        // An owner the client named is left alone; 0 takes the branch id, which is known only
        // after Keep.
        if (person.U32(kOwner) == 0)
            person.SetU32(kOwner, id);
        SendPerson(person, Owner::Branch, id);
    }
    if (addressId) {
        if (address.U32(kOwner) == 0)
            address.SetU32(kOwner, id);
        SendAddress(address, Owner::Branch, id);
    }
    PacketWriter answer = PacketWriter::Order(1004);
    plain.Write(answer);
    m_send(answer.Done(), Owner::Branch, id);
}

} // namespace testserver
