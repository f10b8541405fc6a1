#pragma once

#include "tools/testserver/SeedFile.h"
#include "tools/testserver/TestPeer.h"

#include <memory>
#include <string>

namespace testserver {

// The test quote server: accepts the logon of a seed user ("firm.login"), refuses any
// other, and closes on logout. Captured requests and scripted extras are in Peer().
class QuoteTestServer
{
public:
    explicit QuoteTestServer(Seed seed);
    ~QuoteTestServer();

    bool Listen(uint16_t port = 0);
    uint16_t Port() const;
    testpeer::TestPeer& Peer() { return *m_peer; }

    // The result byte of an accepted logon: 1, or 3 for a demonstration feed.
    void SetDemo(bool on) { m_result = on ? 3 : 1; }
    int Logons() const { return m_logons; }

private:
    void OnLogon(const testpeer::PeerPacket& packet);

    Seed m_seed;
    std::unique_ptr<testpeer::TestPeer> m_peer;
    uint8_t m_result = 1;
    int m_logons = 0;
};

} // namespace testserver
