#pragma once

#include "net/CSocketServer.h"

#include <array>
#include <cstdint>
#include <functional>

// The connection to the quote server: address choice, logon and logout. It has no
// heartbeat of its own: the one-second timer drops it whenever the order connection
// is not logged on. One global instance, g_QuoteServer.
class CSocketQuoteServer : public CSocketServer
{
public:
    // Reads one market-data message; the packet is valid only during the call.
    using Decoder = std::function<void(const uint8_t* packet)>;

    static constexpr int kEvents = kEventRead | kEventWrite | kEventClose; // 0x23

    CSocketQuoteServer();
    ~CSocketQuoteServer() override;

    // Connects to the quote server of the current server line (SERVERS): directly to
    // its host and port, or, when its mode asks for it, through the order server's
    // list (order message 9). Nothing when the line names no quote connection.
    int ConnectServer();
    // Quote message 1. Returns 0.
    int SendLogon();
    // -1 when no socket is open, else sends quote message 3 and returns 0.
    int Logout();

    // Queues one finished packet and asks the socket to write. Returns 0.
    int SendPackage(const uint8_t* packet) override;
    // Re-arms the socket notifications. With the socket gone the user is told once per
    // lost connection (not once per request) and 0 comes back.
    int TriggerSend(int events);

    // The dispatcher of the incoming quote messages. Returns 0.
    int ProcessPackage(uint8_t* packet) override;
    // The decoder of a market-data message code.
    void SetDecoder(uint8_t code, Decoder decoder);

    // The logged-on trader's flag word: the logon sends it and the entitlement gates read it.
    void SetTraderFlags(uint32_t flags) { m_traderFlags = flags; }
    uint32_t GetTraderFlags() const { return m_traderFlags; }
    // 1 when the logon reply marked a demonstration feed.
    int IsDemo() const { return m_demo; }

protected:
    void OnConnect(int error) override;
    void OnClose(int error) override;

private:
    int OnLogonReply(const uint8_t* packet);
    int OnServerMessage(const uint8_t* packet);
    void NoticeDisconnect();

    uint32_t m_traderFlags = 0;
    int m_demo = 0;
    bool m_disconnectNoticed = false;
    std::array<Decoder, 256> m_decoders;
};

// The quote connection.
extern CSocketQuoteServer g_QuoteServer;
