#pragma once

#include "net/fix/CFixFormat.h"

#include <ctime>
#include <functional>
#include <string>

// An order from a New Order - Single.
struct FixOrder
{
    int clOrdId = 0; // 11
    std::string account; // 1, at most 9 characters
    char side = 0; // 54
    char ordType = 0; // 40
    std::string symbol; // 55
    std::string exDestination; // 100
    std::string execBroker; // 76
    int quantity = 0; // 38
    double price = 0; // 44
    // 59 in the order convention: -1 day, 0 immediate or cancel, otherwise the whole
    // minutes from now until ExpireTime (126), at least 0.
    int timeInForce = -1;
};

// An Order Cancel Request.
struct FixCancel
{
    int clOrdId = 0; // 11
    int origClOrdId = 0; // 41
};

// What an execution report or a cancel reject tells the counterparty.
struct FixExecution
{
    int orderId = 0; // 37
    int clOrdId = 0; // 11
    int origClOrdId = 0; // 11 of replaced and canceled reports
    int execId = 0; // 17
    char side = '1'; // 54
    std::string symbol; // 55
    int orderQty = 0; // 38
    char ordType = '1'; // 40
    double price = 0; // 44
    std::string account; // 1
    int lastShares = 0; // 32
    double lastPx = 0; // 31
    int cumQty = 0; // 14
    double avgPx = 0; // 6
    std::string text; // 58
};

// The accepting side of a FIX 4.0 session. The connection that owns it hands every
// received message to Process and sends what it writes into the reply; it calls
// CheckHeartbeat every second; it closes the connection, after sending the reply,
// once SessionClosed says so. Identities come from the settings section FIXAPI
// (SenderID, TargetID); the next numbers to send and to expect are kept there as
// "yyyymmdd:n" (SeqSend, SeqRecv) and start again at 1 each local day.
//
// A gap in the counterparty's numbers is asked for with a resend request; when it is
// still open a heartbeat interval later it is asked for once more, and after another
// interval the session is logged out: a session that silently drops orders is worse
// than one that ends.
class CFixEngine
{
public:
    static constexpr const char* kVersion = "FIX.4.0";
    static constexpr int kDefaultHeartbeat = 60;
    static constexpr int kMaxIdLength = 49;
    // EndSeqNo of a resend request for everything from BeginSeqNo on (FIX 4.0 and 4.1
    // have no "infinity" 0).
    static constexpr int kResendToEnd = 999999;

    CFixEngine();
    virtual ~CFixEngine() = default;

    // Reads the identities from the settings and starts the send clock.
    void LoadIds();
    // Sets the identities (tests; a connection with identities of its own).
    void SetIds(const std::string& senderId, const std::string& targetId);

    // 1 when a reply was written (it may be empty when the session was closed), else 0.
    int Process(const char* message, int length, std::string& reply);
    // 1 when a message was written (a heartbeat, a resend request repeated, or the
    // logout of a gap that stayed open), else 0.
    int CheckHeartbeat(std::string& reply);

    // Execution reports ("8") and the cancel reject ("9"), appended to `reply`.
    void BuildNewReport(const FixExecution& e, std::string& reply);
    void BuildFillReport(const FixExecution& e, std::string& reply);
    void BuildRejectReport(const FixExecution& e, std::string& reply);
    void BuildReplaceReport(const FixExecution& e, std::string& reply);
    void BuildCancelReport(const FixExecution& e, std::string& reply);
    void BuildCancelReject(int orderId, int clOrdId, const std::string& text, std::string& reply);

    bool IsLoggedOn() const { return m_loggedOn; }
    bool SessionClosed() const { return m_closed; }
    int HeartbeatInterval() const { return m_heartbeat; }

    // Called with each order and cancel request received.
    std::function<void(const FixOrder&)> orderReceived;
    std::function<void(const FixCancel&)> cancelReceived;

private:
    // Starts a message: the header with `seqNum`, or the next send number for 0.
    void Begin(char msgType, int seqNum = 0);
    void End(std::string& reply);
    void AddReportHead(const FixExecution& e, int clOrdId, int execId, char transType, char status);
    void AddZeroFills();
    void Close();
    bool RefuseUnknownParty(std::string& reply);
    // Asks for everything from `expected` on, once per expected number.
    bool GapAnswered(std::string& reply, int expected);
    void AskResend(std::string& reply, int expected);
    // Ends the gap once every number up to the highest seen has come.
    void NoteExpected(int expected);
    int CheckGap(std::time_t now, std::string& reply);
    void HandleSession(char msgType, std::string& reply);
    void FillOrder();
    int MinutesUntilExpiry() const;

    // Day-scoped sequence numbers in the settings.
    int ReadSequence(const char* key);
    void WriteSequence(const char* key, int number);
    int NextSendNumber();

    std::string m_senderId;
    std::string m_targetId;
    bool m_loggedOn = false;
    bool m_closed = false;
    int m_heartbeat = kDefaultHeartbeat;
    std::time_t m_lastReceive = 0;
    std::time_t m_lastSend = 0;
    // The open gap: the expected number a resend was last asked from (0: none open),
    // when it was asked, whether it was asked again, and the highest number seen past it.
    int m_resendAskedFrom = 0;
    std::time_t m_resendAskedAt = 0;
    bool m_resendRepeated = false;
    int m_gapTop = 0;

    CFixFormat m_in;
    CFixFormat m_out;
    char m_buffer[CFixFormat::kCapacity];
};
