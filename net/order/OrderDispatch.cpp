// The order connection's dispatch: every received message to its handler, the
// progress messages that end the initial download, the server texts and the route
// configuration files.
#include "net/order/CSocketOrderServer.h"

#include "core/ActionLog.h"
#include "core/ClientConfig.h"
#include "net/CFileHelper.h"
#include "net/ConnectionNotice.h"
#include "net/IConnectionEvents.h"
#include "net/ILogonShell.h"
#include "net/ISessionRecords.h"
#include "net/codec/CEncryptHelper.h"
#include "net/codec/CPkgBuff.h"
#include "net/order/CSocketOrderServer_p.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

namespace {

// Messages read by the record classes. Until a record layer plugs in its reader, the
// first packet of each is logged and all of them are dropped.
constexpr uint16_t kRecordCodes[] = {21,   1000, 1001, 1002, 1003, 1004, 1005, 1006, 1010, 1011,
                                     1020, 1021, 1022, 1023, 1024, 1031, 1033, 1102, 2003, 2005,
                                     2010, 2014, 2016, 2017, 2021, 2030, 2033};

bool IsRecordCode(uint16_t code)
{
    return std::find(std::begin(kRecordCodes), std::end(kRecordCodes), code) != std::end(kRecordCodes);
}

// Reads a 16-bit number sent low byte first, at any alignment: bytes 0x10 0x01 give 0x0110, or
// 272. The same layout serves the message code, read by passing packet + 2.
uint16_t PacketLength(const uint8_t* packet)
{
    return static_cast<uint16_t>(packet[0] | packet[1] << 8);
}

} // namespace

// Returns 0 on every path, so the result does not tell whether a message was accepted. The status
// change is told after every dispatched message, even one that no reader took, but not after a
// rejected length or a failed decryption.
int CSocketOrderServer::ProcessPackage(uint8_t* packet)
{
    const uint16_t length = PacketLength(packet);
    // Four bytes is the least a message can have, two of length and two of code, and the code is
    // read just below. The largest length accepted is kMaxPacket - 1.
    if (length >= CPkgBuff::kMaxPacket || length < 4) {
        DropPacket(packet, "outside the lengths a message may have");
        return 0;
    }
    const uint16_t code = PacketLength(packet + 2);
    if (code >= CEncryptHelper::kOrderEncipheredCode && !CEncryptHelper::Instance().DecryptOrderPacket(packet))
        return 0;
    Dispatch(packet, code);
    ConnectionEvents().ConnectionStatusChanged();
    return 0;
}

// The codes in the switch are taken first, so a handler registered for one of them, say 8, is
// never called. Each remaining code goes to its registered handler if there is one. A code with
// neither a handler nor a place in kRecordCodes is dropped without a log line.
void CSocketOrderServer::Dispatch(uint8_t* packet, uint16_t code)
{
    switch (code) {
    case 2:
        OnLogonReply(packet, PacketLength(packet));
        return;
    case 4:
        OnLogonError(packet);
        return;
    case 8:
        OnHeartbeatEcho(packet);
        return;
    case 10:
        OnServerList(packet);
        return;
    case 2001:
        OnServerMessage(packet);
        return;
    case 2018:
        OnRouteConfig(packet);
        return;
    case 2100:
        OnServerNotice(packet);
        return;
    case 5000:
        OnProgress(packet);
        return;
    default:
        break;
    }
    const auto handler = p->handlers.find(code);
    if (handler != p->handlers.end()) {
        // Copied: a handler may replace its own registration.
        const RecordHandler read = handler->second;
        read(packet);
        return;
    }
    if (IsRecordCode(code))
        NoReaderYet(packet, code);
}

// The insert doubles as the test: it succeeds once per code, so a steady stream of an unread
// message writes one log line instead of one per packet.
void CSocketOrderServer::NoReaderYet(const uint8_t* packet, uint16_t code)
{
    if (!p->reportedWithoutReader.insert(code).second)
        return;
    const uint16_t length = PacketLength(packet);
    std::string hex;
    // At most 64 bytes are shown, each as two digits and a space: a 300-byte packet logs its full
    // length but 192 characters of dump. The four-character buffer holds those three and the
    // terminator.
    for (uint16_t i = 0; i < length && i < 64; ++i) {
        char byte[4];
        std::snprintf(byte, sizeof byte, "%02X ", packet[i]);
        hex += byte;
    }
    GetActionLog().Write(0, "order server: message %u has no reader yet; its messages are dropped (first: %u bytes: %s)",
                         code, length, hex.c_str());
}

// Follows the three answers of ApplyDownloadProgress: negative changes nothing, 0 means still
// downloading and clears the flag, positive means complete. Answers 0, 1, 1 finish the logon once;
// a later 0 followed by 1 finishes it again, since the 0 re-armed the flag.
int CSocketOrderServer::OnProgress(const uint8_t* packet)
{
    CPkgBuff reader;
    reader.Attach(packet, 4);
    const uint16_t kind = reader.GetShort();
    const uint16_t value = reader.GetShort();
    if (reader.Failed()) {
        DropPacket(packet, "progress report cut short");
        return 0;
    }
    const int complete = GetClientConfig().ApplyDownloadProgress(kind, value);
    if (complete < 0)
        return 0;
    if (complete == 0) {
        p->downloadComplete = 0;
        return 0;
    }
    // Once per download; later reports of a complete download change nothing.
    if (p->downloadComplete)
        return 0;
    // Set before the calls below, so a complete report that arrived during one of them would find
    // the download already finished and not announce it twice.
    p->downloadComplete = 1;
    SessionRecords().DownloadFinished();
    LogonShell().OnLogonFinish("Logon Successful !");
    LogonShell().SetServerLineState(1);
    return 0;
}

// Two 16-bit fields stand before the text and are read only to step over them. The text is shown
// only after the check, so a cut message shows nothing.
int CSocketOrderServer::OnServerMessage(const uint8_t* packet)
{
    CPkgBuff reader;
    reader.Attach(packet, 4);
    reader.GetShort();
    reader.GetShort();
    const std::string text = reader.GetString();
    if (reader.Failed()) {
        DropPacket(packet, "server message cut short");
        return 0;
    }
    ConnectionNotice(text);
    return 0;
}

// Unlike the server message, the text starts right after the four header bytes.
int CSocketOrderServer::OnServerNotice(const uint8_t* packet)
{
    CPkgBuff reader;
    reader.Attach(packet, 4);
    char text[1024];
    reader.GetStringBuf(text, sizeof text);
    if (reader.Failed()) {
        DropPacket(packet, "server notice cut short");
        return 0;
    }
    ConnectionNotice(text);
    return 0;
}

// Each route file arrives in steps. Operation 3 announces its length and makes this side request
// the blocks, operation 2 delivers one block, and a finished file of kind 1 leads to the request
// for the file of kind 2. Operation 5 is separate: a list of route-id lines that needs no file.
// Other combinations are ignored.
int CSocketOrderServer::OnRouteConfig(const uint8_t* packet)
{
    CPkgBuff reader;
    reader.Attach(packet, 4);
    const int kind = reader.GetByte();
    const int operation = reader.GetByte();
    if (reader.Failed()) {
        DropPacket(packet, "route configuration message cut short");
        return 0;
    }
    CFileHelper& file = CFileHelper::Instance();
    if (operation == 3 && (kind == 1 || kind == 2)) {
        const uint16_t fileLength = reader.GetShort();
        if (reader.Failed()) {
            DropPacket(packet, "route file length cut short");
            return 0;
        }
        // Both kinds are gathered in the one shared CFileHelper, so the reset must come before the
        // blocks are requested, and two files cannot be received side by side.
        file.Reset(fileLength);
        if (kind == 1)
            RequestRouteConfigBlocks(*this);
        else
            RequestCfdRouteConfigBlocks(*this);
        return 0;
    }
    if (operation == 2 && (kind == 1 || kind == 2)) {
        if (!file.AppendBlock(reader))
            return 0;
        // A file announced with 0 bytes completes with its first (empty) block: the
        // download goes on to the next file instead of waiting for bytes that never come.
        if (!file.IsComplete() && file.GetFileLength() != 0)
            return 0;
        // The loader gets the shared buffer itself and runs before the next file is requested,
        // whose announcement resets that buffer. It must not count on the bytes after that.
        if (p->routeFileLoader)
            p->routeFileLoader(kind, file.GetBuffer(), file.GetFileLength());
        else
            GetActionLog().Write(0, "order server: route file of kind %d (%d bytes) received; no route table reads it yet",
                                 kind, file.GetFileLength());
        if (kind == 1)
            RequestCfdRouteConfigFile(*this);
        return 0;
    }
    if (operation == 5 && kind == 1) {
        const uint32_t count = static_cast<uint32_t>(reader.GetInt());
        ClientConfig& config = GetClientConfig();
        // The count comes from the message, so the failed read is what bounds the loop: a count of
        // 1000 with three lines present stops at the fourth read.
        for (uint32_t i = 0; i < count && !reader.Failed(); ++i) {
            char line[1024];
            reader.GetStringBuf(line, sizeof line);
            if (!reader.Failed())
                config.AddRouteIdLine(line);
        }
        if (reader.Failed())
            DropPacket(packet, "route-id list cut short; the lines before the cut are kept");
    }
    return 0;
}
