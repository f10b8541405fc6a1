#pragma once

#include "tools/testserver/PeerPacket.h"
#include "tools/testserver/SeedFile.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testpeer {
class TestPeer;
}

namespace testserver {

// The firm's bank accounts (message 2014), from the seed on: sub-code 1 sends them all,
// sub-code 2 stores the fields its mask carries (a new id for an id of 0 or one not
// stored) and sends the whole record back, sub-code 3 deletes one and answers with an
// empty record (mask 0) naming it; a change's answer goes to the firm's administrators
// (the one who asked among them). Requests cut short are not answered.
class BankDesk
{
public:
    struct Account
    {
        uint32_t id = 0;
        std::string number, description;
        int32_t created = 0, modified = 0;
    };

    using Send = std::function<void(const testpeer::Bytes&)>;

    BankDesk(const std::vector<SeedBankAccount>& seeded, std::function<uint32_t()> now, Send toAdministrators);

    void OnRequest(testpeer::TestPeer& peer, const testpeer::PeerPacket& packet);
    // The records of every stored account, for the initial download.
    std::vector<testpeer::Bytes> Records() const;
    const std::vector<Account>& Accounts() const { return m_accounts; }

private:
    void OnUpdate(testpeer::PacketReader& body);
    void OnDelete(testpeer::PacketReader& body);

    std::vector<Account> m_accounts;
    std::function<uint32_t()> m_now;
    Send m_toAdministrators;
};

} // namespace testserver
