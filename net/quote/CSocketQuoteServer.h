#pragma once

#include "core/mem/Strmap.h"
#include "net/CSocketServer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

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
    // -1 when no socket is open, else sends quote message 3 and returns 0. The close
    // that follows a logout the user asked for raises no disconnect notice.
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
    // Called each time a run of received messages has been decoded, before control goes
    // back to the event loop: what the decoders held back for the run is handed on here.
    void SetDecodePauseHandler(std::function<void()> handler);

    // The most the quote socket holds unread, from the settings file (section QuoteFeed,
    // key ReadBufferKB, in KB; out of range or missing: 1024). Taken at each connect.
    static int64_t ConfiguredReadBound();

    // --- subscriptions: one reference count per (symbol, kind) ---
    // Kinds for a symbol: 0 level 1, 1 market makers, 2 time and sales, 3 order book,
    // 4 chart, 5 option chain, 6 price-level book. For the empty symbol (market-wide):
    // 0 top lists, 1 news, 2 high/low events, 3 and 4.
    static constexpr int kMaxKind = 6;
    static constexpr int kMaxMarketKind = 4;
    // Trader-flag rights the gates read.
    static constexpr uint32_t kRightRegional = 0x100;
    static constexpr uint32_t kRightFutures = 0x800;
    static constexpr uint32_t kRightOptions = 0x1000;
    static constexpr uint32_t kRightNews = 0x2000;

    // 1 when an existing count was raised; 0 for a new subscription (sent when logged
    // on, else by the next logon) and for one refused by a right, a kind out of range or
    // a symbol longer than the key limit (nothing is recorded then).
    int Subscribe(std::string_view symbol, int kind);
    // 1 when the last reference went (the unsubscribe is sent when logged on), else 0.
    int Unsubscribe(std::string_view symbol, int kind);
    // Market-wide kinds 0..4: 0 when refused (news without the right), else 1.
    int SubscribeMarket(int kind);
    int UnsubscribeMarket(int kind);
    // After every quote logon: empties the books and prints of every subscribed symbol
    // and sends every subscription again. Returns 1.
    int ResubscribeAll();
    // Number of (symbol, kind) entries.
    int GetSubscriptionCount();
    // Every (symbol, kind) entry with its reference count, in map order.
    void ForEachSubscription(const std::function<void(const std::string&, int, int)>& visit) const;
    // References of one (symbol, kind); 0 when there is no entry.
    uint32_t GetReferenceCount(std::string_view symbol, int kind);

    // The base value of quote message 9, against which the compact times are coded.
    // It keeps its value across messages, reconnections and logons.
    void SetBaseValue(uint32_t value) { m_baseValue = value; }
    uint32_t GetBaseValue() const { return m_baseValue; }

    // The logged-on trader's flag word: the logon sends it and the entitlement gates read it.
    void SetTraderFlags(uint32_t flags) { m_traderFlags = flags; }
    uint32_t GetTraderFlags() const { return m_traderFlags; }
    // 1 when the logon reply marked a demonstration feed.
    int IsDemo() const { return m_demo; }

protected:
    void OnConnect(int error) override;
    void OnClose(int error) override;
    void OnDeliveryPause() override;

private:
    int OnLogonReply(const uint8_t* packet);
    int OnServerMessage(const uint8_t* packet);
    int OnBaseValue(const uint8_t* packet);
    void NoticeDisconnect();
    StrmapNode* FindSubscription(std::string_view symbol, int kind);
    bool PassesGate(std::string_view symbol, int kind) const;
    void SendSubscription(std::string_view symbol, int kind, uint8_t action);

    // Key: the symbol; value: a SubscriptionWord (kind and count kept apart). A chain per
    // symbol of a large day: screens subscribe a firm's 100,000 symbols, and each
    // subscription looks its symbol up first.
    static constexpr uint32_t kSubscriptionChains = 131071;
    Strmap m_subscriptions{kSubscriptionChains};
    uint32_t m_baseValue = 0;
    uint32_t m_traderFlags = 0;
    int m_demo = 0;
    bool m_disconnectNoticed = false;
    bool m_logoutAsked = false;
    std::array<Decoder, 256> m_decoders;
    std::function<void()> m_decodePause;
};

// The quote connection.
extern CSocketQuoteServer g_QuoteServer;
