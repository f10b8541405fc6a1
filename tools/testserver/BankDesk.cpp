/*
 * Keeps the bank accounts in a list and serves list, update and delete requests on it. A list
 * request is answered to the peer that asked, whereas updates and deletes go out through
 * m_toAdministrators. Both changing requests are read to the end and checked before the list is
 * touched.
 */
#include "tools/testserver/BankDesk.h"

#include "tools/testserver/TestPeer.h"

#include <algorithm>

namespace testserver {

using testpeer::Bytes;
using testpeer::PacketReader;
using testpeer::PacketWriter;

namespace {

constexpr uint32_t kId = 0x1, kNumber = 0x2, kDescription = 0x4, kCreated = 0x8, kModified = 0x10;

// The mask names all five fields, so the receiver gets the whole record whatever the change
// carried. The fields must follow in the order of their bits.
Bytes Record(const BankDesk::Account& account)
{
    return PacketWriter::Order(2014)
        .U32(kId | kNumber | kDescription | kCreated | kModified)
        .U32(account.id)
        .Str(account.number)
        .Str(account.description)
        .U32(static_cast<uint32_t>(account.created))
        .U32(static_cast<uint32_t>(account.modified))
        .Done();
}

} // namespace

BankDesk::BankDesk(const std::vector<SeedBankAccount>& seeded, std::function<uint32_t()> now, Send toAdministrators)
    : m_now(std::move(now)), m_toAdministrators(std::move(toAdministrators))
{
    // Seeded accounts start with both times at 0; modified is set by the first update.
    for (const SeedBankAccount& bank : seeded)
        m_accounts.push_back({bank.id, bank.number, bank.description, 0, 0});
}

std::vector<Bytes> BankDesk::Records() const
{
    std::vector<Bytes> records;
    for (const Account& account : m_accounts)
        records.push_back(Record(account));
    return records;
}

void BankDesk::OnRequest(testpeer::TestPeer& peer, const testpeer::PeerPacket& packet)
{
    PacketReader body = packet.Body();
    switch (body.U8()) {
    case 1:
        for (const Account& account : m_accounts)
            peer.Send(Record(account));
        break;
    case 2:
        OnUpdate(body);
        break;
    case 3:
        OnDelete(body);
        break;
    default:
        break;
    }
}

void BankDesk::OnUpdate(PacketReader& body)
{
    const uint32_t mask = body.U32();
    // Read into a temporary first, so that a request cut short changes no stored account.
    Account sent;
    sent.id = body.U32();
    if (mask & kNumber)
        sent.number = body.Str();
    if (mask & kDescription)
        sent.description = body.Str();
    // The client's times are read only to move past them; the stored ones come from m_now.
    if (mask & kCreated)
        sent.created = body.I32();
    if (mask & kModified)
        sent.modified = body.I32();
    if (!body.Ok())
        return;
    auto stored = std::find_if(m_accounts.begin(), m_accounts.end(), [&](const Account& a) { return a.id == sent.id; });
    const int32_t now = static_cast<int32_t>(m_now());
    if (sent.id == 0 || stored == m_accounts.end()) {
        // The new id is one above the highest stored: 8 after 3 and 7, or 1 for an empty list. An
        // unknown id that the client sent is not used.
        uint32_t next = 1;
        for (const Account& account : m_accounts)
            next = std::max(next, account.id + 1);
        Account& added = m_accounts.emplace_back();
        added.id = next;
        added.created = now;
        // emplace_back may move the vector's storage, so the iterator found earlier has to be set
        // again.
        stored = m_accounts.end() - 1;
    }
    // Fields outside the mask keep their stored text; an empty string with its bit set does
    // overwrite.
    if (mask & kNumber)
        stored->number = sent.number;
    if (mask & kDescription)
        stored->description = sent.description;
    stored->modified = now;
    m_toAdministrators(Record(*stored));
}

void BankDesk::OnDelete(PacketReader& body)
{
    const uint32_t id = body.U32();
    if (!body.Ok())
        return;
    // Deleting an id that is not stored removes nothing and is still answered.
    std::erase_if(m_accounts, [id](const Account& a) { return a.id == id; });
    m_toAdministrators(PacketWriter::Order(2014).U32(0).U32(id).Done());
}

} // namespace testserver
