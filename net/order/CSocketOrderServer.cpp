/*
 * Carries the order session from connect to close. OnConnect queues the logon; OnLogonReply stores
 * the identity, sets the clocks and marks the connection logged on, then reaches CompleteLogon
 * directly or through the agreement step, and that starts the quote connection. Requests are built
 * in a Request and pass through SendBuilt to SendPackage, which queues them and asks for a write
 * only while logged on. The heartbeat pair shares one tick and one counter to judge whether the
 * server still answers. The session's values live in p, the settings the server sends in the
 * client configuration.
 */
#include "net/order/CSocketOrderServer.h"

#include "core/ActionLog.h"
#include "core/ClientConfig.h"
#include "core/DBHelper.h"
#include "core/Globalization.h"
#include "core/IUserNotify.h"
#include "core/SystemClock.h"
#include "core/time/TimeHelper.h"
#include "net/ConnectionNotice.h"
#include "core/DeferredMessage.h"
#include "net/IChartLibrary.h"
#include "net/IConnectionEvents.h"
#include "net/ILogonShell.h"
#include "net/ISessionRecords.h"
#include "net/VersionWord.h"
#include "net/codec/CEncryptHelper.h"
#include "net/codec/CPkgBuff.h"
#include "net/order/CSocketOrderServer_p.h"
#include "net/quote/CSocketQuoteServer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>

CSocketOrderServer g_OrderServer;

namespace {

// A server list as the logon reply and message 10 carry it: a count, then kind,
// address and port per server. A list longer than the client keeps is read whole and
// cut; on a short packet the reader is marked failed and `kept` counts what was read.
struct ServerList
{
    // The number the packet announces, at most 255 as it comes from one byte; it exceeds `kept`
    // when the list was cut or the packet ended early.
    int count = 0;
    int kept = 0;
    std::array<ClientConfig::ServerEntry, ClientConfig::kMaxServers> entries{};
};

ServerList ReadServerList(CPkgBuff& reader)
{
    ServerList list;
    list.count = reader.GetByte();
    for (int i = 0; i < list.count; ++i) {
        ClientConfig::ServerEntry entry;
        entry.kind = reader.GetByte();
        entry.address = static_cast<uint32_t>(reader.GetInt());
        entry.port = reader.GetShort();
        if (reader.Failed())
            break;
        // Entries over the limit are still read, since the logon reply has more fields behind the
        // list and the reader must stand at its end.
        if (list.kept < ClientConfig::kMaxServers)
            list.entries[static_cast<size_t>(list.kept++)] = entry;
    }
    return list;
}

// Bits of the trader flag word. With this one set the agreement step never stops the logon; the
// next one is set or cleared to match the outcome of CheckAgreement.
constexpr uint32_t kDelayedQuotes = 0x80;
constexpr uint32_t kExchAgreements = 0x200;

// A request of the connection's own, built in a stack buffer.
class Request
{
public:
    // The code goes in first, so the fields a caller puts afterwards follow it. The packet is
    // built in this object's own buffer, so the Request has to live until the packet has been
    // handed on.
    explicit Request(uint16_t code)
    {
        m_builder.Init(m_buffer, 0);
        m_builder.PutShort(code);
    }
    CPkgBuff* operator->() { return &m_builder; }
    const uint8_t* Finish() { return m_builder.Finish(); }

private:
    uint8_t m_buffer[CPkgBuff::kMaxPacket];
    CPkgBuff m_builder;
};

// Firm and user joined by a dot: firm "ABC" and user "joe" log on as "ABC.joe".
std::string LogonName()
{
    const ClientConfig& config = GetClientConfig();
    return config.firmName + "." + config.userName;
}

} // namespace

CSocketOrderServer::CSocketOrderServer()
    : CSocketServer("order", 4), p(std::make_unique<COrderServerPrivate>())
{
    // A download of a large firm or of a trader with many orders arrives faster than it
    // is stored: each turn of the event loop handles the connection for a short slice,
    // so the clock, the screens and both connections' heartbeats go on meanwhile.
    SetReceiveSlice(std::chrono::milliseconds(50));
}

CSocketOrderServer::~CSocketOrderServer() = default;

// --- connect and logon ---

void CSocketOrderServer::OnConnect(int error)
{
    ActionLog& log = GetActionLog();
    if (error != 0) {
        // The login dialog's next attempt closes the socket first.
        log.Write(0, "Fail to connect to order server..");
        LogonShell().AddLogonMessage("Can not connect to Order Server!");
        PostSwitchLine();
        return;
    }
    // Cleared for each new connection; a flag left from an earlier logout would silence the notice
    // when this connection is lost.
    m_logoutAsked = false;
    log.Write(0, "Connect to order server..");
    LogonShell().AddLogonMessage("Connected to server!");
    LogonShell().AddLogonMessage("Verify User Name and Password");
    // The connection is not logged on yet, so SendPackage only queues the logon; it is already
    // waiting when the base class handler runs.
    SendLogon();
    CSocketServer::OnConnect(0);
}

int CSocketOrderServer::SendLogon()
{
    const ClientConfig& config = GetClientConfig();
    GetActionLog().Write(0, "User %s login in Firm %s..", config.userName.c_str(), config.firmName.c_str());
    // The scrambled password is sent and never logged.
    const char* password = reinterpret_cast<const char*>(config.scrambledPassword.data());
    Request request(1);
    const std::string name = LogonName();
    request->PutRawString(name.data(), static_cast<uint16_t>(name.size()));
    // The length is bounded by the array, because a password that fills it completely has no
    // terminator to stop at.
    request->PutRawString(password, static_cast<uint16_t>(strnlen(password, config.scrambledPassword.size())));
    request->PutByte(static_cast<uint8_t>(config.heartbeatInterval));
    request->PutInt(static_cast<int32_t>(GetLocalAddress()));
    request->PutShort(ApplicationVersionWord());
    SendBuilt(request.Finish());
    return 0;
}

int CSocketOrderServer::OnLogonReply(const uint8_t* packet, int length)
{
    CPkgBuff reader;
    // Reading starts at offset 2 and the short there is skipped, which puts the result byte at
    // offset 4, where OnServerList starts directly.
    reader.Attach(packet, 2);
    reader.GetShort();
    const uint8_t result = reader.GetByte();
    if (reader.Failed()) {
        DropPacket(packet, "logon reply without its result");
        return 0;
    }
    ILogonShell& shell = LogonShell();

    // Only 0 is a refusal; any other result is read as an accepted logon. The connection is closed
    // and set to Idle here, before the line switch is posted.
    if (result == 0) {
        const std::string text = reader.GetString();
        shell.SetServerLineState(1);
        SessionRecords().LogonRefused();
        shell.AddLogonMessage("Logon Error:!");
        shell.AddLogonMessage(text);
        Disconnect();
        SetState(SocketState::Idle);
        PostSwitchLine();
        return 0;
    }

    // All fixed fields are read into locals and checked once at the end, so a reply cut short
    // leaves the previous session values and the configuration as they were.
    OrderLogonIdentity identity;
    identity.traderId = static_cast<uint32_t>(reader.GetInt());
    identity.traderFlags = static_cast<uint32_t>(reader.GetInt());
    identity.branchId = static_cast<uint32_t>(reader.GetInt());
    char name[20];
    identity.name = reader.GetStringBuf(name, sizeof name);
    const uint32_t serverTime = static_cast<uint32_t>(reader.GetInt());
    const int year = reader.GetShort();
    const int month = reader.GetByte();
    const int day = reader.GetByte();
    const int hour = reader.GetByte();
    const int minute = reader.GetByte();
    const int second = reader.GetByte();
    // Read only to move past it; the fields behind would be misread otherwise.
    reader.GetString();
    const uint8_t agreementByte = reader.GetByte();
    const uint32_t replyWord = static_cast<uint32_t>(reader.GetInt());
    if (reader.Failed()) {
        DropPacket(packet, "logon reply cut short before its server list");
        return 0;
    }

    ClientConfig& config = GetClientConfig();
    identity.login = config.userName;
    p->traderId = identity.traderId;
    p->traderFlags = identity.traderFlags;
    p->agreementByte = agreementByte;
    p->replyWord = replyWord;
    // A new session: its download has not completed yet.
    p->downloadComplete = 0;
    SessionRecords().LogonAccepted(identity);
    // Handed over now because CompleteLogon, further on, starts the quote connection.
    g_QuoteServer.SetTraderFlags(identity.traderFlags);

    MarketTimer& clock = GetMarketTimer();
    clock.SetServerTime(serverTime, year, month, day, hour, minute, second);
    // Today starts at midnight of the date the server sent, not of the computer's own date.
    TimeHelper::GetInstance().SetTodayStart(clock.MakeTime(year, month, day, 0, 0, 0));
    ChartLibrary().Chart_SetCurrMktTime(serverTime, year, month, day, hour, minute, second);

    // Set before the agreement step: its packets are written at once only while logged on, and the
    // delayed call below gives up when this state is gone.
    SetState(SocketState::LoggedOn);
    const std::string success = GetLangText("login_success");
    shell.AddLogonMessage(success.empty() ? "Login to OrderServer Successful!" : success);
    shell.AddLogonMessage("Checking Exchange Agreement.......");
    const std::string finding = GetLangText("find_quote");
    shell.AddLogonMessage(finding.empty() ? "Finding QuoteServer........" : finding);

    // A reply without the agreement switch asks for no agreement check. The check waits
    // for the agreement service's answer, so it runs once this handler has returned; a
    // connection dropped meanwhile goes no further.
    if (ReadLogonTails(reader, length) == 0) {
        // The flags are captured by value, so the step decides on what this reply said. The state
        // is tested again after the step because the connection can drop while it waits.
        RunLater([this, flags = identity.traderFlags] {
            if (IsLoggedOn() && RunAgreementStep(flags) && IsLoggedOn())
                CompleteLogon();
        });
        return 0;
    }
    CompleteLogon();
    return 0;
}

// The server list and the optional tails behind it. A tail is read only when all of
// its bytes are there; a list longer than the client keeps is read whole and cut.
int CSocketOrderServer::ReadLogonTails(CPkgBuff& reader, int length)
{
    ClientConfig& config = GetClientConfig();
    const ServerList list = ReadServerList(reader);
    const int count = list.count;
    const int kept = list.kept;
    // The whole entries of a list cut short are stored too; the -1 that follows then lets the
    // logon complete without the agreement step.
    std::copy(list.entries.begin(), list.entries.begin() + kept, config.serverList.begin());
    config.serverCount = static_cast<uint8_t>(kept);
    if (reader.Failed()) {
        GetActionLog().Write(0, "order server: logon reply's server list cut short after %d of %d entries", kept,
                             count);
        return -1;
    }
    if (count > ClientConfig::kMaxServers)
        GetActionLog().Write(0, "order server: logon reply lists %d servers, %d kept", count, kept);

    // Compares the reader's position with the packet length. The block of 28 bytes is two shorts
    // and three doubles: from position 100 it is read when the length is 128, and skipped when it
    // is 127.
    const auto has = [&](int bytes) { return reader.GetLength() + bytes <= length; };
    if (has(28)) {
        config.bpMultiplier = reader.GetShort();
        config.overnightBpMultiplier = reader.GetShort();
        config.valueFactor = reader.GetDouble();
        config.priceThreshold = reader.GetDouble();
        config.orderFeeAllowance = reader.GetDouble();
    }
    // Two bytes or fewer left cannot hold the firm tail: at position 100 a length of 102 stops
    // here, 103 goes on.
    if (reader.GetLength() + 2 >= length)
        return -1;
    // Works on a copy, and the configuration is written only after both texts were read whole;
    // then the copy's position becomes the reader's.
    CPkgBuff tail = reader;
    const std::string firm = tail.GetString();
    char serverText[20];
    tail.GetStringBuf(serverText, sizeof serverText);
    if (tail.Failed()) {
        GetActionLog().Write(0, "order server: logon reply's firm tail cut short, not read");
        return -1;
    }
    reader = tail;
    config.firmName = firm;
    std::string title = DBHelper::GetInstance().GetValueBuf("Frame", "Title", 60).value_or("");
    // Without a title of its own the caption starts with the program's name.
    if (title.empty())
        title = kProgramCaption;
    title += " - " + firm;
    // The caption is held to 59 characters. A title "Desk" and a firm "ABC" give "Desk - ABC";
    // with long names the end of the firm is what gets lost.
    config.mainTitle = title.substr(0, 59);
    std::memcpy(p->serverText, serverText, sizeof serverText);

    if (has(1))
        config.feeDisplayAll = reader.GetByte() != 0 ? 1 : 0;
    // Falls back to 0 when absent, whereas feeDisplayAll and orderCostPercent keep the values they
    // had.
    config.logonReplyValue = has(4) ? static_cast<uint32_t>(reader.GetInt()) : 0;
    if (has(2))
        config.orderCostPercent = reader.GetShort();
    // -1 means the reply carries no switch. The caller runs the agreement step only for 0, so -1
    // and every other value go straight to CompleteLogon.
    int agreementSwitch = -1;
    if (has(1))
        agreementSwitch = reader.GetByte();
    if (has(4))
        reader.GetInt();
    return agreementSwitch;
}

// Decides from the flags of the logon reply but changes the stored ones. In both queries -1 is the
// value that leaves nothing to do: no status to send, or no agreement holding up the logon. A
// false result keeps CompleteLogon from running, so no quote connection is started.
bool CSocketOrderServer::RunAgreementStep(uint32_t currentTraderFlags)
{
    const ClientConfig& config = GetClientConfig();
    ILogonShell& shell = LogonShell();
    GetActionLog().Write(0, "User %s login in Firm %s(server)..", config.userName.c_str(), config.firmName.c_str());
    p->agreementValue = 0;
    const int status = shell.QueryAgreement(p->agreementByte, p->traderId, p->traderFlags, 0);
    if (currentTraderFlags & kDelayedQuotes) {
        if (status != -1) {
            p->agreementValue = status;
            SendAgreementState();
        }
        return true;
    }
    const int answer = shell.CheckAgreement(p->agreementByte, p->traderId, p->traderFlags, 0);
    if (answer != -1) {
        // The flag word is sent only when the bit really changes. Here 0x200 becomes 0; in the
        // opposite case below, 0 becomes 0x200; a bit that is already right sends nothing.
        if (currentTraderFlags & kExchAgreements) {
            p->traderFlags &= ~kExchAgreements;
            SendTraderFlags();
        }
        // The user signs first; the order connection stays logged on without quotes.
        shell.CloseLogonDialog();
        return false;
    }
    if (!(currentTraderFlags & kExchAgreements)) {
        p->traderFlags |= kExchAgreements;
        SendTraderFlags();
    }
    if (status != -1) {
        p->agreementValue = status;
        SendAgreementStateTimed();
    }
    return true;
}

void CSocketOrderServer::CompleteLogon()
{
    LogonShell().AddLogonMessage("Checking sucessful!");
    SetState(SocketState::LoggedOn);
    // A count of 0 tells SendHeartbeat that no beat has gone out in this session, so the tick left
    // from earlier is not held against the server.
    SetHeartbeatCount(0);
    g_QuoteServer.ConnectServer();
}

int CSocketOrderServer::OnLogonError(const uint8_t* packet)
{
    ILogonShell& shell = LogonShell();
    shell.SetServerLineState(0);
    CPkgBuff reader;
    reader.Attach(packet, 2);
    reader.GetShort();
    const std::string text = reader.GetString();
    if (reader.Failed()) {
        DropPacket(packet, "logon error text cut short");
        return 0;
    }
    // Known errors are recognised by a word in the server's text, "Someone" first. With no match,
    // or no translation for it, the server's own text is shown.
    std::string message;
    if (text.find("Someone") != std::string::npos)
        message = GetLangText("someone_log");
    else if (text.find("LoginErr") != std::string::npos)
        message = GetLangText("trader_no_exist");
    ConnectionNotice(message.empty() ? text : message);
    shell.SetServerLineState(0);
    return 0;
}

// --- heartbeat ---

int CSocketOrderServer::SendHeartbeat()
{
    const ClientConfig& config = GetClientConfig();
    const int interval = config.heartbeatInterval;
    if (interval <= 0)
        return 1;
    // Unsigned differences of the 32-bit tick stay right when the tick wraps.
    const uint32_t now = static_cast<uint32_t>(SystemTickMs());
    // For example, a last tick of 0xFFFFFF00 and a current one of 0x100 give 0x200, which is 512
    // ms.
    const uint32_t since = now - GetLastHeartbeat();
    if (since <= static_cast<uint32_t>(interval) * 1000 || !IsLoggedOn())
        return 1;
    // With an interval of 30 and a limit of 3 the connection is dropped once more than 90000 ms
    // have passed since the last tick kept. A limit of 0 or less turns this off, and so does a
    // count of 0, as nothing has been sent that could be missed.
    const int misses = config.heartbeatMissLimit;
    if (misses > 0 && since > static_cast<uint32_t>(interval) * static_cast<uint32_t>(misses) * 1000 &&
        GetHeartbeatCount() != 0) {
        // Starts the measure afresh, so the next call does not find the same silence and report it
        // again.
        SetLastHeartbeat(now);
        Disconnect();
        ShowMessageLater(GetLangTextDef("miss_heart", "Missing Heart Beat! Order Server disconnected!"));
        return 0;
    }
    // Only the first beat sets the tick itself; after that the echoes move it. While none comes
    // the elapsed time keeps growing, so each call past the interval sends another beat until the
    // limit is reached.
    if (GetHeartbeatCount() == 0)
        SetLastHeartbeat(now);
    SetHeartbeatCount(GetHeartbeatCount() + 1);
    Request request(7);
    request->PutInt(static_cast<int32_t>(now));
    SendBuilt(request.Finish());
    GetActionLog().Write(0, "Sent heartbeat..");
    return 1;
}

// The echo brings back the tick SendHeartbeat put in the beat, so time is measured from sending,
// not from arrival. With an interval of 30, a beat sent at 60000 and echoed at 62000 makes the
// next one due after 90000.
int CSocketOrderServer::OnHeartbeatEcho(const uint8_t* packet)
{
    CPkgBuff reader;
    reader.Attach(packet, 2);
    reader.GetShort();
    const uint32_t tick = static_cast<uint32_t>(reader.GetInt());
    if (reader.Failed()) {
        DropPacket(packet, "heartbeat echo cut short");
        return 0;
    }
    // The send time of the echoed beat.
    SetLastHeartbeat(tick);
    return 0;
}

// --- logout, close, server list ---

int CSocketOrderServer::Logout()
{
    if (!IsOpen())
        return -1;
    // From here on TakesRequests gives false, and OnClose knows the close was wanted.
    m_logoutAsked = true;
    SendLogout();
    return 0;
}

// Does not mark the logout as asked for; when called without Logout, the close that follows still
// raises the disconnect notice.
int CSocketOrderServer::SendLogout()
{
    const ClientConfig& config = GetClientConfig();
    GetActionLog().Write(0, "User %s request to logout in Firm %s ..", config.userName.c_str(),
                         config.firmName.c_str());
    Request request(3);
    return SendBuilt(request.Finish());
}

void CSocketOrderServer::OnClose(int error)
{
    GetActionLog().Write(1, "ERRNO - %d", error);
    CSocketServer::OnClose(error);
    ConnectionEvents().ConnectionStatusChanged();
    PostSwitchLine();
    // The status event and the line switch happen for every close; only the notice depends on the
    // flag, which serves for one close.
    if (m_logoutAsked) {
        m_logoutAsked = false;
        GetActionLog().Write(0, "Order server closed the connection after the logout..");
        return;
    }
    ConnectionNotice(GetLangTextDef("order_disconnect", "Order Server Disconnect!"));
}

int CSocketOrderServer::OnServerList(const uint8_t* packet)
{
    CPkgBuff reader;
    reader.Attach(packet, 4);
    ClientConfig& config = GetClientConfig();
    const ServerList list = ReadServerList(reader);
    // Unlike in the logon reply, a list cut short is refused whole and the configured servers stay
    // as they were.
    if (reader.Failed()) {
        DropPacket(packet, "server list cut short");
        return 0;
    }
    const int kept = list.kept;
    config.serverCount = static_cast<uint8_t>(kept);
    std::copy(list.entries.begin(), list.entries.begin() + kept, config.serverList.begin());
    for (int i = 0; i < kept; ++i) {
        const ClientConfig::ServerEntry& entry = list.entries[static_cast<size_t>(i)];
        if (entry.kind != 20)
            continue;
        // The lowest byte of the address is its first part: 0x04030201 is logged as 1, 2, 3, 4 in
        // that order.
        GetActionLog().Write(0, "Quote server %u.%u.%u.%u:%u from the order server..", entry.address & 0xFF,
                             entry.address >> 8 & 0xFF, entry.address >> 16 & 0xFF, entry.address >> 24 & 0xFF,
                             entry.port);
        // Only the first can start: later ones find the socket made.
        g_QuoteServer.ConnectAddress(entry.address, entry.port);
    }
    return 0;
}

// --- requests ---

int CSocketOrderServer::SendPackage(const uint8_t* packet)
{
    if (!packet)
        return 0;
    if (CEncryptHelper::Instance().GetOrderMode() >= CEncryptHelper::kOrderEncipheredCode) {
        // The enciphering modes are not built: nothing may leave in the clear instead.
        ShowMessageLater("Fail to encrypt data");
        return 0;
    }
    QueuePacket(packet);
    if (IsLoggedOn())
        TriggerSend(kEvents);
    return 0;
}

// Tells a packet that could not be built, -1, from one handed on, where SendPackage would give 0
// for both.
int CSocketOrderServer::SendBuilt(const uint8_t* packet)
{
    if (!packet)
        return -1;
    return SendPackage(packet);
}

int CSocketOrderServer::TriggerSend(int events)
{
    if (!IsOpen())
        return 0;
    return AsyncSelect(events);
}

// Sends the stored word whole, so a caller changes p->traderFlags before calling.
int CSocketOrderServer::SendTraderFlags()
{
    // Trader entry of mask 0x11: the id and the flag word.
    Request request(1100);
    request->PutByte(2);
    request->PutShort(0x11);
    request->PutInt(static_cast<int32_t>(p->traderId));
    request->PutInt(static_cast<int32_t>(p->traderFlags));
    request->PutByte(0);
    return SendBuilt(request.Finish());
}

int CSocketOrderServer::SendAgreementState()
{
    // Trader-extension entry of mask 2 (and the id, which always travels).
    Request request(2033);
    request->PutByte(2);
    request->PutByte(1);
    request->PutInt(0x3);
    request->PutInt(static_cast<int32_t>(p->traderId));
    request->PutInt(p->agreementValue);
    request->PutByte(0);
    return SendBuilt(request.Finish());
}

// The mask says which fields follow: 0x1 the id, 0x2 the agreement value and 0x4 the time, so 0x7
// announces all three and they must be put in this order. The time comes from the market clock,
// which the logon reply set to the server's time.
int CSocketOrderServer::SendAgreementStateTimed()
{
    Request request(2033);
    request->PutByte(2);
    request->PutByte(1);
    request->PutInt(0x7);
    request->PutInt(static_cast<int32_t>(p->traderId));
    request->PutInt(p->agreementValue);
    request->PutInt(static_cast<int32_t>(GetMarketTimer().Now()));
    request->PutByte(0);
    return SendBuilt(request.Finish());
}

int CSocketOrderServer::RequestFlatOutSwitch()
{
    Request request(21);
    request->PutByte(7);
    request->PutByte(0);
    return SendBuilt(request.Finish());
}

// Shares message 21 with RequestFlatOutSwitch; only the first byte, 9 instead of 7, tells the two
// requests apart.
int CSocketOrderServer::RequestStopOutSwitch()
{
    Request request(21);
    request->PutByte(9);
    request->PutByte(0);
    return SendBuilt(request.Finish());
}

// The casts keep all 32 bits, so values above 0x7FFFFFFF travel unchanged.
int CSocketOrderServer::RequestMails(uint32_t traderId, uint32_t latestDate)
{
    Request request(2012);
    request->PutByte(0);
    request->PutInt(static_cast<int32_t>(traderId));
    request->PutInt(static_cast<int32_t>(latestDate));
    return SendBuilt(request.Finish());
}

// --- session ---

uint32_t CSocketOrderServer::GetTraderId() const
{
    return p->traderId;
}

// The stored word, which can differ from the logon reply's in bit 0x200 after the agreement step.
uint32_t CSocketOrderServer::GetTraderFlags() const
{
    return p->traderFlags;
}

uint8_t CSocketOrderServer::GetAgreementByte() const
{
    return p->agreementByte;
}

uint32_t CSocketOrderServer::GetReplyWord() const
{
    return p->replyWord;
}

std::string CSocketOrderServer::GetServerText() const
{
    return p->serverText;
}

// Stays 0 after an agreement step that got a status of -1 or stopped the logon.
int CSocketOrderServer::GetAgreementValue() const
{
    return p->agreementValue;
}

int CSocketOrderServer::IsDownloadComplete() const
{
    return p->downloadComplete;
}

// Leaves the flag as an accepted logon does, without needing a new session.
void CSocketOrderServer::ClearDownloadComplete()
{
    p->downloadComplete = 0;
}

// Each code has one handler: a second call replaces the first, and an empty function removes the
// entry, so the map never holds a handler that cannot be called.
void CSocketOrderServer::SetRecordHandler(uint16_t code, RecordHandler handler)
{
    if (handler)
        p->handlers[code] = std::move(handler);
    else
        p->handlers.erase(code);
}

void CSocketOrderServer::SetRouteFileLoader(RouteFileLoader loader)
{
    p->routeFileLoader = std::move(loader);
}
