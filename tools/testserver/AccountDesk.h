#pragma once

#include "tools/testserver/PeerPacket.h"
#include "tools/testserver/WireRecord.h"

#include <cstdint>
#include <functional>
#include <map>

namespace testserver {

// The order server's side of the account and branch administration. An account change
// (1101 sub-code 2) carries the main part with the owner's person and address blocks,
// or the equity figures with their codes (the equity dialogs), or the equity figures
// alone (the reset of the open buying power); a branch change (1104 sub-code 2) carries
// the branch with its contact person and address. The desk keeps what it was sent, gives
// new records (id 0) the next free id (linking a new person or address to the record
// that brought it), and answers as the server does: the person (1010) and the address
// (1011) first, then the account (1001, a new one with its equity block and codes, and
// its order limits 1005; equity figures with the codes when they came) or the branch
// (1004). Each answer goes out with the account or branch it belongs to, for the server
// to push it to everyone who may see that one. What it keeps stands for the day: the
// download sends it after the records it changes.
class AccountDesk
{
public:
    static constexpr uint32_t kFirstAccountId = 7001, kFirstPersonId = 7101, kFirstAddressId = 7201,
                              kFirstBranchId = 71;
    // The account main part's fields of its branch and its flag word.
    static constexpr uint32_t kAccountBranch = 0x0004, kAccountFlags = 0x0008;

    enum class Owner
    {
        Account,
        AccountLimits, // a new account's order limits (1005), kept as its risk record
        Branch,
    };
    using Send = std::function<void(const testpeer::Bytes& packet, Owner owner, uint32_t id)>;

    explicit AccountDesk(Send send) : m_send(std::move(send)) {}

    void OnAccountUpdate(const testpeer::PeerPacket& packet);
    void OnBranchUpdate(const testpeer::PeerPacket& packet);

    // The equity figures and codes kept for the account, as the account message (1001)
    // that carries them; empty when none was sent. The download sends it after the
    // account's own record.
    testpeer::Bytes KeptEquity(uint32_t account) const;
    // The account's main part and the branch as kept (every field changed so far), as
    // the account (1001) and branch (1004) messages carry them; empty when none was sent.
    testpeer::Bytes KeptAccount(uint32_t account) const;
    testpeer::Bytes KeptBranch(uint32_t branch) const;

    // The records kept so far, by id.
    const std::map<uint32_t, WireRecord>& Accounts() const { return m_accounts; }
    const std::map<uint32_t, WireRecord>& Branches() const { return m_branches; }
    const std::map<uint32_t, WireRecord>& Persons() const { return m_persons; }
    const std::map<uint32_t, WireRecord>& Addresses() const { return m_addresses; }

private:
    void OnEquityUpdate(testpeer::PacketReader& body);
    static testpeer::Bytes EquityMessage(const WireRecord& equity, const WireRecord* codes);
    // Stores the record under its id (a new id when 0) and gives the id.
    uint32_t Keep(std::map<uint32_t, WireRecord>& store, WireRecord& record, uint32_t& next);
    // The contact blocks of the account or branch `id`.
    void SendPerson(const WireRecord& person, Owner owner, uint32_t id);
    void SendAddress(const WireRecord& address, Owner owner, uint32_t id);
    // Reads the person and address blocks `bits` announces, keeps them owned by
    // `ownerId` and answers them; their ids come back (0 when absent).
    bool TakeContacts(testpeer::PacketReader& body, bool person, bool address, uint32_t& personId,
                      uint32_t& addressId, WireRecord& personBlock, WireRecord& addressBlock);

    Send m_send;
    std::map<uint32_t, WireRecord> m_accounts, m_persons, m_addresses, m_branches;
    std::map<uint32_t, WireRecord> m_equities, m_codes; // by account id
    uint32_t m_nextAccount = kFirstAccountId, m_nextPerson = kFirstPersonId, m_nextAddress = kFirstAddressId,
             m_nextBranch = kFirstBranchId;
};

} // namespace testserver
