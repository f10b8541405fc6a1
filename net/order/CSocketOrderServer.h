#pragma once

#include "net/CSocketServer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class COrderServerPrivate;

// The connection to the firm's order server: logon, heartbeat, logout, the server
// list and the dispatch of every incoming message. Requests of every subsystem leave
// through SendPackage. One global instance, g_OrderServer.
class CSocketOrderServer : public CSocketServer
{
public:
    // Reads one record message; the packet is valid only during the call.
    using RecordHandler = std::function<void(const uint8_t* packet)>;
    // Takes a complete route configuration file: kind 1 regular, 2 CFD.
    using RouteFileLoader = std::function<void(int kind, const uint8_t* bytes, int length)>;

    static constexpr int kEvents = kEventRead | kEventWrite | kEventClose; // 0x23

    CSocketOrderServer();
    ~CSocketOrderServer() override;

    // --- requests the connection builds itself ---
    // Message 1. Returns 0.
    int SendLogon();
    // Timer 101, once a second: sends a beat when one is due and drops a connection
    // whose echoes stopped. 0 when it has just dropped the connection, else 1.
    int SendHeartbeat();
    // -1 when no socket is open, else sends message 3 and returns 0.
    // Sends the logout request when a socket is open (-1 when none). The close that
    // follows a logout the user asked for raises no disconnect notice.
    int Logout();
    int SendLogout();
    int SendTraderFlags();
    int SendAgreementState();
    int SendAgreementStateTimed();
    int RequestFlatOutSwitch();
    int RequestStopOutSwitch();
    int RequestMails(uint32_t traderId, uint32_t latestDate);

    // Queues one finished packet; with the connection logged on the socket is asked to
    // write at once. Returns 0.
    int SendPackage(const uint8_t* packet) override;
    // Re-arms the socket notifications; 0 with no socket open.
    int TriggerSend(int events);

    // The dispatcher of every incoming message. Returns 0.
    int ProcessPackage(uint8_t* packet) override;

    // --- what the record layer plugs in ---
    // The reader of a record message (codes the connection does not read itself).
    void SetRecordHandler(uint16_t code, RecordHandler handler);
    void SetRouteFileLoader(RouteFileLoader loader);

    // --- session ---
    // Logged on and no logout asked: a request queued now reaches the session.
    bool TakesRequests() const { return IsLoggedOn() && !m_logoutAsked; }
    uint32_t GetTraderId() const;
    uint32_t GetTraderFlags() const;
    uint8_t GetAgreementByte() const;
    uint32_t GetReplyWord() const;
    std::string GetServerText() const;
    int GetAgreementValue() const;
    // 1 once every record kind of the initial download has been reported complete.
    int IsDownloadComplete() const;
    // A new download starts: "Logon Successful !" comes again when it completes.
    void ClearDownloadComplete();

protected:
    void OnConnect(int error) override;
    void OnClose(int error) override;

private:
    int OnLogonReply(const uint8_t* packet, int length);
    int OnLogonError(const uint8_t* packet);
    int OnServerList(const uint8_t* packet);
    int OnHeartbeatEcho(const uint8_t* packet);
    int OnProgress(const uint8_t* packet);
    int OnServerMessage(const uint8_t* packet);
    int OnServerNotice(const uint8_t* packet);
    int OnRouteConfig(const uint8_t* packet);
    // Reads the server list and the optional tails; gives the agreement switch, -1
    // when the reply does not carry it.
    int ReadLogonTails(class CPkgBuff& reader, int length);
    // The exchange-agreement step; false when the logon stops there.
    bool RunAgreementStep(uint32_t currentTraderFlags);
    void CompleteLogon();
    void Dispatch(uint8_t* packet, uint16_t code);
    void NoReaderYet(const uint8_t* packet, uint16_t code);
    int SendBuilt(const uint8_t* packet);

    std::unique_ptr<COrderServerPrivate> p;
    // A logout was sent on this connection: its close is no surprise.
    bool m_logoutAsked = false;
};

// The order connection.
extern CSocketOrderServer g_OrderServer;
