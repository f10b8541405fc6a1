#pragma once

#include "tools/testserver/PeerPacket.h"
#include "tools/testserver/SeedFile.h"
#include "tools/testserver/WireRecord.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testserver {

// The order server's side of the trader administration. A trader change (1100
// sub-code 2) carries the trader block (16-bit mask) with, by its bits 0x800, 0x1000
// and 0x2000, the owner person and one or two address blocks; an extension change
// (2033 sub-code 2) carries the extension block (32-bit mask). The desk keeps what it
// was sent, gives a new trader (id 0) the next free id and its creation time, keeps
// passwords in the scrambled form they came in and never sends one back. It answers
// as the server does: the person (1010) and addresses (1011) first, then the trader
// (1000); an extension change with the extension (2033) and the trader (1000). Each
// answer goes out with the trader it is of (0: a new one's contacts, not yet known), for
// the server to push it to everyone who may see that trader.
class TraderDesk
{
public:
    static constexpr uint32_t kFirstTraderId = 7301, kFirstPersonId = 7401, kFirstAddressId = 7501;

    using Send = std::function<void(const testpeer::Bytes& packet, uint32_t traderId)>;

    // `passwords` maps trader ids to scrambled passwords; the logon checks them too.
    TraderDesk(const std::vector<SeedUser>& users, std::map<uint32_t, std::string>& passwords, Send send,
               std::function<uint32_t()> now)
        : m_users(users), m_passwords(passwords), m_send(std::move(send)), m_now(std::move(now))
    {
    }

    // The body after the sub-code.
    void OnTraderUpdate(testpeer::PacketReader& body);
    void OnExtUpdate(const testpeer::PeerPacket& packet);

    // The trader blocks kept so far (without passwords), by id.
    const std::map<uint32_t, WireRecord>& Traders() const { return m_traders; }
    // The user who logs on with the login, as the run keeps him: a seed user with the
    // changes kept since (login, branch, flag word) or a trader the administration
    // added; none when no open trader has the login (a closed or deleted one is none).
    std::optional<SeedUser> OpenUser(const std::string& login) const;
    // Keeps the flag word of the trader's own change (the forced first password change
    // sets the changed-password bit).
    void KeepFlags(uint32_t id, uint32_t flags);
    // The trader's kept block as the trader message (1000) carries it; empty when none.
    testpeer::Bytes KeptTrader(uint32_t id) const;
    // The trader's branch as kept (an administrator may have moved the trader), else the
    // seed's; 0 for a trader neither knows.
    uint32_t BranchOf(uint32_t id) const;
    // The extension fields kept so far, by trader id: bit to value (the text of 0x80
    // kept apart).
    struct Extension
    {
        uint32_t mask = 0;
        std::map<uint32_t, uint32_t> numbers;
        std::string address;
    };
    const std::map<uint32_t, Extension>& Extensions() const { return m_exts; }
    // The persons and addresses of the trader changes kept so far, by id.
    const std::map<uint32_t, WireRecord>& Persons() const { return m_persons; }
    const std::map<uint32_t, WireRecord>& Addresses() const { return m_addresses; }
    // The trader's kept extension fields as the extension message (2033) carries them;
    // empty when none was sent. The download sends it after the seed's extension.
    testpeer::Bytes KeptExtension(uint32_t id) const;

    static const WireRecord::Layout& TraderLayout();

private:
    // Gives a new person or address block its id, keeps it and answers it (1010 or
    // 1011); gives the id.
    uint32_t AnswerContact(WireRecord& block, bool person, uint32_t traderId);
    // The trader as the server sends it now: the kept block, else the seed's record.
    testpeer::Bytes TraderAnswer(uint32_t id) const;
    static testpeer::Bytes ExtensionMessage(const Extension& ext);

    const std::vector<SeedUser>& m_users;
    std::map<uint32_t, std::string>& m_passwords;
    Send m_send;
    std::function<uint32_t()> m_now;
    std::map<uint32_t, WireRecord> m_traders, m_persons, m_addresses;
    std::map<uint32_t, Extension> m_exts;
    uint32_t m_nextTrader = kFirstTraderId, m_nextPerson = kFirstPersonId, m_nextAddress = kFirstAddressId;
};

} // namespace testserver
