#include "tools/testserver/OrderTestServer.h"

#include "net/codec/CEncrypt.h"

#include <cstring>
#include <map>

namespace testserver {

using testpeer::Bytes;
using testpeer::PacketReader;
using testpeer::PacketWriter;
using testpeer::PeerPacket;
using testpeer::Protocol;
using testpeer::TestPeer;

namespace {

constexpr uint32_t kLoopback = 127 | 1u << 24; // 127.0.0.1, first number in the low byte
constexpr uint8_t kQuoteServerKind = 20;

// Queries of the initial download: request code and sub-code to the answer code whose
// progress the server reports.
struct Query
{
    uint16_t request;
    uint8_t subCode;
    uint16_t answer;
};

constexpr Query kQueries[] = {
    {1033, 1, 1033}, {1104, 1, 1004}, {1100, 1, 1000}, {1101, 1, 1001}, {1105, 1, 1005},
    {1106, 1, 1006}, {1102, 1, 1002}, {1003, 1, 1003}, {1020, 2, 1020}, {1021, 2, 1021},
    {1110, 1, 1010}, {1111, 1, 1011}, {2017, 3, 2017},
};

} // namespace

OrderTestServer::OrderTestServer(Seed seed) : m_seed(std::move(seed)), m_peer(std::make_unique<TestPeer>(Protocol::Order))
{
    TestPeer& peer = *m_peer;
    peer.OnCode(1, [this](TestPeer&, const PeerPacket& packet) { OnLogon(packet); });
    peer.OnCode(3, [](TestPeer& p, const PeerPacket&) { p.Cut(); });
    peer.OnCode(7, [this](TestPeer& p, const PeerPacket& packet) {
        if (m_echo)
            p.Send(PacketWriter::Order(8).U32(packet.Body().U32()).Done());
    });
    peer.OnCode(9, [this](TestPeer& p, const PeerPacket&) {
        p.Send(PacketWriter::Order(10).U8(1).U8(kQuoteServerKind).U32(kLoopback).U16(m_quotePort).Done());
    });
    peer.OnCode(2018, [this](TestPeer&, const PeerPacket& packet) { OnRouteConfig(packet); });
    peer.OnCode(2021, [this](TestPeer& p, const PeerPacket&) {
        const std::string text = "Test server of " + m_seed.firm;
        p.Send(PacketWriter::Order(2021).U8(0).U32(static_cast<uint32_t>(text.size() + 1)).Raw(text).U8(0).Done());
    });
    for (const Query& query : kQueries)
        peer.OnCode(query.request, [this](TestPeer&, const PeerPacket& packet) { OnQuery(packet); });
}

OrderTestServer::~OrderTestServer() = default;

bool OrderTestServer::Listen(uint16_t port)
{
    return m_peer->Listen(port);
}

uint16_t OrderTestServer::Port() const
{
    return m_peer->Port();
}

void OrderTestServer::OnLogon(const PeerPacket& packet)
{
    PacketReader body = packet.Body();
    const std::string name = body.Str();
    const std::string password = body.Str();
    const size_t dot = name.find('.');
    const SeedUser* user = nullptr;
    if (body.Ok() && dot != std::string::npos && name.substr(0, dot) == m_seed.firm)
        user = m_seed.FindUser(name.substr(dot + 1));
    if (user) {
        char plain[CEncrypt::kScrambledSize] = {};
        std::strncpy(plain, user->password.c_str(), sizeof plain - 1);
        char scrambled[CEncrypt::kScrambledSize];
        // Without the installation's rule no password can be checked.
        if (!CEncrypt::ScramblePassword(plain, scrambled) ||
            password != std::string(scrambled, strnlen(scrambled, sizeof scrambled)))
            user = nullptr;
    }
    if (!user) {
        m_peer->Send(PacketWriter::Order(2).U8(0).Str("LoginErr: unknown user or wrong password").Done());
        return;
    }
    m_user = user;

    const std::time_t now = m_serverTime ? m_serverTime : std::time(nullptr);
    std::tm wall{};
    localtime_r(&now, &wall);
    PacketWriter reply = PacketWriter::Order(2);
    reply.U8(1)
        .U32(user->traderId)
        .U32(user->Flags())
        .U32(user->branchId)
        .Str(user->name)
        .U32(static_cast<uint32_t>(now))
        .U16(static_cast<uint16_t>(wall.tm_year + 1900))
        .U8(static_cast<uint8_t>(wall.tm_mon + 1))
        .U8(static_cast<uint8_t>(wall.tm_mday))
        .U8(static_cast<uint8_t>(wall.tm_hour))
        .U8(static_cast<uint8_t>(wall.tm_min))
        .U8(static_cast<uint8_t>(wall.tm_sec))
        .Str("")
        .U8(0)  // agreement byte
        .U32(0) // reply word
        .U8(1)
        .U8(kQuoteServerKind)
        .U32(kLoopback)
        .U16(m_quotePort)
        // buying-power multipliers, value factor, price threshold, fee allowance
        .U16(4)
        .U16(2)
        .F64(1.1)
        .F64(6.0)
        .F64(100.0)
        .Str(m_seed.firm)
        .Str("Varenta test server")
        .U8(1)   // fee display
        .U32(0)  // value
        .U16(100) // cost percent
        .U8(1)   // agreement switch: no agreement check
        .U32(0);
    m_peer->Send(reply.Done());
}

void OrderTestServer::SendProgress(uint16_t kind, uint16_t value)
{
    m_peer->Send(PacketWriter::Order(5000).U16(kind).U16(value).Done());
}

// Empty record answers: the kind's progress goes from started (1) to complete (2).
void OrderTestServer::OnQuery(const PeerPacket& packet)
{
    if (packet.Code() == m_closeOn) {
        m_closeOn = -1;
        m_peer->Cut();
        return;
    }
    const uint8_t subCode = packet.Body().U8();
    for (const Query& query : kQueries) {
        if (query.request != packet.Code() || query.subCode != subCode)
            continue;
        SendProgress(query.answer, 1);
        if (query.answer == 2017)
            m_peer->Send(PacketWriter::Order(2017).U8(3).U16(0).Done()); // no stored screens
        SendProgress(query.answer, 2);
        return;
    }
}

// The route files: an empty regular file, then the route-id lines of the seed. The
// client counts route progress reports; eight complete the kind.
void OrderTestServer::OnRouteConfig(const PeerPacket& packet)
{
    PacketReader body = packet.Body();
    const uint8_t kind = body.U8();
    const uint8_t operation = body.U8();
    if (kind != 1)
        return;
    if (operation == 3) {
        m_peer->Send(PacketWriter::Order(2018).U8(1).U8(3).U16(0).Done());
        for (uint16_t i = 1; i <= 4; ++i)
            SendProgress(2018, i);
    } else if (operation == 5) {
        PacketWriter lines = PacketWriter::Order(2018);
        lines.U8(1).U8(5).U32(static_cast<uint32_t>(m_seed.routeIdLines.size()));
        for (const std::string& line : m_seed.routeIdLines)
            lines.Str(line);
        m_peer->Send(lines.Done());
        for (uint16_t i = 5; i <= 8; ++i)
            SendProgress(2018, i);
    }
}

} // namespace testserver
