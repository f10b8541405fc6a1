#include "tools/testserver/QuoteTestServer.h"

namespace testserver {

using testpeer::PacketWriter;
using testpeer::PeerPacket;
using testpeer::Protocol;
using testpeer::TestPeer;

QuoteTestServer::QuoteTestServer(Seed seed) : m_seed(std::move(seed)), m_peer(std::make_unique<TestPeer>(Protocol::Quote))
{
    m_peer->OnCode(1, [this](TestPeer&, const PeerPacket& packet) { OnLogon(packet); });
    m_peer->OnCode(3, [](TestPeer& peer, const PeerPacket&) { peer.Cut(); });
}

QuoteTestServer::~QuoteTestServer() = default;

bool QuoteTestServer::Listen(uint16_t port)
{
    return m_peer->Listen(port);
}

uint16_t QuoteTestServer::Port() const
{
    return m_peer->Port();
}

void QuoteTestServer::OnLogon(const PeerPacket& packet)
{
    testpeer::PacketReader body = packet.Body();
    body.U32(); // trader id
    const std::string name = body.Str();
    const size_t dot = name.find('.');
    const SeedUser* user = nullptr;
    if (dot != std::string::npos && name.substr(0, dot) == m_seed.firm)
        user = m_seed.FindUser(name.substr(dot + 1));
    if (!body.Ok() || !user) {
        m_peer->Send(PacketWriter::Quote(2).U8(0).Str("Unknown user " + name).Done());
        return;
    }
    ++m_logons;
    m_peer->Send(PacketWriter::Quote(2).U8(m_result).Str("Welcome to the " + m_seed.firm + " quote server").Done());
}

} // namespace testserver
