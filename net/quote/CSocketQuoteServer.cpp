/*
 * Runs the quote connection from the choice of address to the logout. ConnectServer connects
 * directly or asks the order server for its list; once connected, the logon goes out, and an
 * accepting reply marks the connection logged on and sends the recorded subscriptions again.
 * ProcessPackage handles three message codes itself and passes the others to a table of decoders
 * indexed by the code byte. Sending queues a packet and then arms the socket events. Two flags,
 * cleared on each successful connect, decide whether a lost connection is told to the user.
 */
#include "net/quote/CSocketQuoteServer.h"

#include "core/ActionLog.h"
#include "core/ClientConfig.h"
#include "core/DBHelper.h"
#include "core/Globalization.h"
#include "core/SettingNumber.h"
#include "net/ConnectionNotice.h"
#include "core/DeferredMessage.h"
#include "net/IConnectionEvents.h"
#include "net/ILogonShell.h"
#include "net/ISessionRecords.h"
#include "net/ServerPort.h"
#include "net/VersionWord.h"
#include "net/codec/CEncryptHelper.h"
#include "net/codec/CPkgBuff.h"
#include "net/order/CSocketOrderServer.h"

#include <string>
#include <vector>

CSocketQuoteServer g_QuoteServer;

namespace {

// Keeps empty fields, so positions stay fixed: "a||b" gives "a", "" and "b". An empty line gives
// one empty field, never an empty list.
std::vector<std::string> SplitLine(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t bar = line.find('|', start);
        fields.push_back(line.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            return fields;
        start = bar + 1;
    }
}

} // namespace

CSocketQuoteServer::CSocketQuoteServer() : CSocketServer("quote", 3)
{
    // Under a flood each turn of the event loop decodes for a quarter of a display
    // frame; the screens' frame timers, their paints and the user's input come between
    // turns. A turn costs the loop its sources, the socket's refill and the display's
    // requests, so turns much shorter than this leave the feed waiting unread while the
    // program idles.
    SetReceiveSlice(std::chrono::microseconds(4000));
}

CSocketQuoteServer::~CSocketQuoteServer() = default;

// A value outside 16 to 65536 is replaced by the default, not moved to the nearest limit: 16 gives
// 16384 bytes, while 8 or 70000 gives 1048576.
int64_t CSocketQuoteServer::ConfiguredReadBound()
{
    constexpr int kDefaultKb = 1024;
    const int kb = DBHelper::GetInstance().GetIntDef("QuoteFeed", "ReadBufferKB", kDefaultKb);
    return int64_t{kb >= 16 && kb <= 65536 ? kb : kDefaultKb} * 1024;
}

int CSocketQuoteServer::ConnectServer()
{
    SetReadBound(ConfiguredReadBound());
    // host | port | quote-address mode | quote host | quote port
    const std::vector<std::string> fields = SplitLine(DBHelper::GetInstance().GetValue("SERVERS"));
    if (fields.size() < 3 || fields[2].empty())
        return 0;
    const int mode = SettingWhole(fields[2], "SERVERS", 0);
    // Only the lowest bit chooses the way: modes 0 and 2 connect directly to fields 3 and 4, modes
    // 1 and 3 ask the order server.
    if (!(mode & 1)) {
        const std::string host = fields.size() > 3 ? fields[3] : std::string();
        const std::string portText = fields.size() > 4 ? fields[4] : std::string();
        const std::optional<int> port = ServerPortOf(portText);
        if (!port) {
            // No connection can be made: said, rather than left at "Finding QuoteServer".
            const std::string refusal = ServerPortRefusal("SERVERS", "the quote server's port", portText);
            LogonShell().AddLogonMessage(refusal);
            TellServerPortRefusal(refusal);
            return -1;
        }
        return Connect(host, *port);
    }
    // The list can only be asked for over a logged-on order connection. Without one this returns 0
    // with nothing sent, the same result as after a sent request.
    if (!g_OrderServer.IsLoggedOn())
        return 0;
    // The order server answers with its list of quote servers (message 10).
    uint8_t buffer[16];
    CPkgBuff request;
    request.Init(buffer, sizeof buffer);
    // Order messages have a two-byte code, unlike the code byte and sub-code byte that start a
    // quote message.
    request.PutShort(9);
    request.PutByte(1);
    request.PutByte(20);
    g_OrderServer.SendPackage(request.Finish());
    return 0;
}

void CSocketQuoteServer::OnConnect(int error)
{
    ILogonShell& shell = LogonShell();
    if (error != 0) {
        GetActionLog().Write(0, "Fail to connect to quote server..");
        shell.AddLogonMessage("Connected to Quote Server Error!");
        shell.AddLogonMessage(ClientConfig::GetSocketErrorText(error));
        PostSwitchLine();
        return;
    }
    // Cleared only on success. While reconnecting keeps failing, a loss already told stays told,
    // and the next real connection can report its own loss again.
    m_disconnectNoticed = false;
    m_logoutAsked = false;
    GetActionLog().Write(0, "Connect to quote server..");
    shell.AddLogonMessage("Connected to Quote server!");
    shell.AddLogonMessage("Verify the Identity");
    SetState(SocketState::Connected);
    SendLogon();
    CSocketServer::OnConnect(0);
}

// The name is the firm and the user joined by a dot, as in "FIRM.user", and goes out in two fields
// in a row. The trader id comes from the order connection and the flag word from SetTraderFlags,
// so both must be in place before the connect completes.
int CSocketQuoteServer::SendLogon()
{
    const ClientConfig& config = GetClientConfig();
    const std::string name = config.firmName + "." + config.userName;
    uint8_t buffer[CPkgBuff::kMaxPacket];
    CPkgBuff request;
    request.Init(buffer, 0);
    request.PutByte(1);
    request.PutByte(0);
    request.PutInt(static_cast<int32_t>(g_OrderServer.GetTraderId()));
    request.PutRawString(name.data(), static_cast<uint16_t>(name.size()));
    request.PutRawString(name.data(), static_cast<uint16_t>(name.size()));
    request.PutByte(static_cast<uint8_t>(config.heartbeatInterval));
    request.PutInt(static_cast<int32_t>(GetLocalAddress()));
    request.PutShort(ApplicationVersionWord());
    request.PutInt(static_cast<int32_t>(m_traderFlags));
    request.PutByte(1);
    request.PutByte(1);
    SendPackage(request.Finish());
    return 0;
}

// Result 0 is a refusal and ends the connection; any other value accepts the logon. Bit 0x2 marks
// the demonstration feed: result 1 gives m_demo 0, result 3 gives 1.
int CSocketQuoteServer::OnLogonReply(const uint8_t* packet)
{
    CPkgBuff reader;
    reader.Attach(packet, 3);
    const uint8_t result = reader.GetByte();
    const std::string text = reader.GetString();
    if (reader.Failed()) {
        DropPacket(packet, "logon reply cut short");
        return 0;
    }
    ILogonShell& shell = LogonShell();
    if (result == 0) {
        shell.AddLogonMessage("QuoteServer Logon Error:!");
        GetActionLog().Write(1, "QuoteServer Logon Error:!");
        shell.AddLogonMessage(text);
        Disconnect();
        return 0;
    }
    m_demo = (result & 0x2) ? 1 : 0;
    shell.AddLogonMessage("QuoteServer Logon successful:!");
    GetActionLog().Write(1, "QuoteServer Logon successful:!");
    shell.AddLogonMessage(text);
    // Must come before ResubscribeAll: SendSubscription sends nothing until the state is logged
    // on, so the other order would leave every subscription unsent.
    SetState(SocketState::LoggedOn);
    SessionRecords().QuoteLogonFinished();
    ResubscribeAll();
    return 0;
}

int CSocketQuoteServer::OnBaseValue(const uint8_t* packet)
{
    CPkgBuff reader;
    reader.Attach(packet, 3);
    const uint32_t value = static_cast<uint32_t>(reader.GetInt());
    if (reader.Failed()) {
        DropPacket(packet, "base value cut short");
        return 0;
    }
    // Stored only after the check, so a cut message leaves the previous base in force for the
    // times coded against it.
    m_baseValue = value;
    return 0;
}

// The line state is set before the text is read, so it changes even when the message turns out to
// be cut short.
int CSocketQuoteServer::OnServerMessage(const uint8_t* packet)
{
    LogonShell().SetServerLineState(0);
    CPkgBuff reader;
    reader.Attach(packet, 3);
    const std::string text = reader.GetString();
    if (reader.Failed()) {
        DropPacket(packet, "server message cut short");
        return 0;
    }
    ShowMessageLater(text);
    return 0;
}

int CSocketQuoteServer::Logout()
{
    if (!IsOpen())
        return -1;
    uint8_t buffer[8];
    CPkgBuff request;
    request.Init(buffer, sizeof buffer);
    request.PutShort(3); // code 3, sub-code 0
    // Set before the send, so that OnClose finds it however soon the close follows. The socket is
    // not closed here.
    m_logoutAsked = true;
    SendPackage(request.Finish());
    return 0;
}

void CSocketQuoteServer::OnClose(int error)
{
    CSocketServer::OnClose(error);
    ConnectionEvents().ConnectionStatusChanged();
    PostSwitchLine();
    // This path leaves m_disconnectNoticed false, which is why the first TriggerSend on the closed
    // socket still raises the notice.
    if (m_logoutAsked) {
        // The user asked for this close: no alarm, but a later request still tells once.
        m_logoutAsked = false;
        GetActionLog().Write(0, "Quote server closed the connection after the logout..");
        return;
    }
    NoticeDisconnect();
}

// Shared by OnClose and TriggerSend, whichever meets the loss first. The flag is set before the
// notice is shown, so a request made meanwhile raises no second one.
void CSocketQuoteServer::NoticeDisconnect()
{
    if (m_disconnectNoticed)
        return;
    m_disconnectNoticed = true;
    ConnectionNotice(GetLangTextDef("quote_disconnect", "Quote Server Disconnect!"));
}

// Returns 0 whether the packet was queued, refused or null, so callers cannot learn from the
// result that it went out.
int CSocketQuoteServer::SendPackage(const uint8_t* packet)
{
    if (!packet)
        return 0;
    if (CEncryptHelper::Instance().GetQuoteMode() > CEncryptHelper::kQuoteEncipheredCode) {
        // The enciphering modes are not built: nothing may leave in the clear instead.
        ShowMessageLater("Fail to encrypt data");
        return 0;
    }
    QueuePacket(packet);
    TriggerSend(kEvents);
    return 0;
}

int CSocketQuoteServer::TriggerSend(int events)
{
    if (!IsOpen()) {
        NoticeDisconnect();
        return 0;
    }
    return AsyncSelect(events);
}

int CSocketQuoteServer::ProcessPackage(uint8_t* packet)
{
    // Decryption works in place, so the code byte must be read again afterwards. A packet that
    // fails to decrypt is dropped without a status change.
    if (packet[2] > CEncryptHelper::kQuoteEncipheredCode && !CEncryptHelper::Instance().DecryptQuotePacket(packet))
        return 0;
    const uint8_t code = packet[2]; // the real code of an unwrapped packet
    switch (code) {
    case 9:
        OnBaseValue(packet);
        break;
    case 2:
        OnLogonReply(packet);
        break;
    case 4:
        OnServerMessage(packet);
        break;
    default:
        // A byte indexes all 256 entries, so no range check is needed. A code without a decoder is
        // ignored.
        if (m_decoders[code])
            m_decoders[code](packet);
        break;
    }
    // A run of received messages tells the main window once, when it ends.
    if (!IsDelivering())
        ConnectionEvents().ConnectionStatusChanged();
    return 0;
}

// Replaces any earlier decoder, and an empty one switches the code off. Decoders set for 2, 4 or 9
// are never called, as the dispatcher handles those codes itself.
void CSocketQuoteServer::SetDecoder(uint8_t code, Decoder decoder)
{
    m_decoders[code] = std::move(decoder);
}

void CSocketQuoteServer::SetDecodePauseHandler(std::function<void()> handler)
{
    m_decodePause = std::move(handler);
}

// Makes the status call that ProcessPackage leaves out during a run. The handler goes first, so
// what the decoders held back is handed on before the main window is told.
void CSocketQuoteServer::OnDeliveryPause()
{
    if (m_decodePause)
        m_decodePause();
    ConnectionEvents().ConnectionStatusChanged();
}
