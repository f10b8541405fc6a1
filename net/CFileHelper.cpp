/*
 * Moves files over the order connection in both directions. Outgoing, the request and upload
 * functions build packets from a message code and a few selector bytes and hand them to
 * SendPackage one at a time, in block order. Incoming, Reset takes the announced length and sizes
 * the buffer, then AppendBlock must see the blocks in sequence from 1 until their bytes add up to
 * that length. The receiving state sits in one shared instance, so another Reset discards a
 * transfer still under way.
 */
#include "net/CFileHelper.h"

#include "net/codec/CPkgBuff.h"
#include "core/ActionLog.h"
#include "net/CSocketServer.h"
#include "core/DeferredMessage.h"

#include <QIODevice>

#include <algorithm>
#include <initializer_list>

namespace {

constexpr uint16_t kRouteConfig = 2018;
constexpr uint16_t kHotKeyFile = 2019;

// SendPackage reports success as 0; this turns it into 1 for sent, and a null from Finish counts
// as not sent.
int SendRequest(CSocketServer& orderServer, uint16_t code, std::initializer_list<uint8_t> bytes)
{
    uint8_t buffer[CPkgBuff::kMaxPacket];
    CPkgBuff pkg;
    pkg.Init(buffer, sizeof buffer);
    pkg.PutShort(code);
    for (uint8_t b : bytes)
        pkg.PutByte(b);
    const uint8_t* packet = pkg.Finish();
    return packet && orderServer.SendPackage(packet) == 0 ? 1 : 0;
}

// Sends a file as length / 1024 + 1 blocks: full blocks of 1024 bytes, the last one
// carrying the rest, which is empty when the length is a whole number of kilobytes.
// Every block repeats the message head, then block number, total length, block
// length and the bytes.
int SendBlocks(CSocketServer& orderServer, uint16_t code, std::initializer_list<uint8_t> head, const uint8_t* bytes,
               int length)
{
    // The u16 casts below rely on this range. The largest file, 65535 bytes, makes 64 blocks, the
    // last of 1023 bytes.
    if (length < 0 || length > CFileHelper::kMaxFileLength) {
        GetActionLog().Write(1, "file upload %u: %d bytes is more than a transfer can describe, not sent", code, length);
        return 0;
    }
    // 2500 bytes give 3 blocks of 1024, 1024 and 452 bytes; 2048 bytes also give 3, the last one
    // empty; 0 bytes give a single empty block.
    const int blocks = length / CFileHelper::kBlockSize + 1;
    for (int number = 1; number <= blocks; ++number) {
        const int offset = (number - 1) * CFileHelper::kBlockSize;
        const int size = std::min(CFileHelper::kBlockSize, length - offset);
        uint8_t buffer[CPkgBuff::kMaxPacket];
        CPkgBuff pkg;
        pkg.Init(buffer, sizeof buffer);
        pkg.PutShort(code);
        for (uint8_t b : head)
            pkg.PutByte(b);
        pkg.PutShort(static_cast<uint16_t>(number));
        pkg.PutShort(static_cast<uint16_t>(length));
        pkg.PutShort(static_cast<uint16_t>(size));
        if (size > 0)
            pkg.PutBytes(bytes + offset, static_cast<uint16_t>(size));
        const uint8_t* packet = pkg.Finish();
        // The first failure ends the upload, but blocks already handed over are not taken back.
        if (!packet || orderServer.SendPackage(packet) != 0)
            return 0;
    }
    return 1;
}

} // namespace

CFileHelper& CFileHelper::Instance()
{
    static CFileHelper instance;
    return instance;
}

void CFileHelper::Reset(int length)
{
    m_expected = length;
    m_received = 0;
    m_lastBlock = 0;
    m_complete = 0;
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    if (length > 0)
        m_buffer.resize(static_cast<size_t>(length));
}

int CFileHelper::AppendBlock(CPkgBuff& reader)
{
    const int number = reader.GetShort();
    if (reader.Failed()) {
        GetActionLog().Write(0, "file transfer: block without a block number, ignored");
        return 0;
    }
    // A repeated or skipped block changes no state, so the number expected next stays the same.
    if (number != m_lastBlock + 1) {
        GetActionLog().Write(0, "file transfer: block %d arrived after block %d, ignored", number, m_lastBlock);
        ShowMessageLater("receive file error.");
        return 0;
    }
    const int length = reader.GetShort();
    if (reader.Failed() || length > reader.GetRemaining()) {
        GetActionLog().Write(0, "file transfer: block %d announces %d bytes, the packet holds %u, ignored", number,
                             length, reader.GetRemaining());
        return 0;
    }
    // Keeps the copy below inside m_buffer, which Reset sized to m_expected. With 2500 bytes
    // expected and 2048 received, a block may bring at most 452.
    if (m_received + length > m_expected) {
        GetActionLog().Write(0, "file transfer: block %d of %d bytes runs past the file's %d bytes (%d received), ignored",
                             number, length, m_expected, m_received);
        return 0;
    }
    if (length > 0)
        reader.GetBytes(m_buffer.data() + m_received, static_cast<uint16_t>(length));
    m_received += length;
    m_lastBlock = number;
    // An empty closing block after a whole number of kilobytes is accepted too and leaves the flag
    // set. An announced length of 0 never becomes complete.
    if (m_received == m_expected && m_expected != 0)
        m_complete = 1;
    return 1;
}

int RequestRouteConfigFile(CSocketServer& orderServer)
{
    return SendRequest(orderServer, kRouteConfig, {1, 3});
}

int RequestRouteConfigBlocks(CSocketServer& orderServer)
{
    // The second request goes out even when the first fails; the result is 1 only if both were
    // sent.
    const int blocks = SendRequest(orderServer, kRouteConfig, {1, 2});
    const int lines = SendRequest(orderServer, kRouteConfig, {1, 5});
    return blocks && lines ? 1 : 0;
}

int RequestCfdRouteConfigFile(CSocketServer& orderServer)
{
    return SendRequest(orderServer, kRouteConfig, {2, 3});
}

int RequestCfdRouteConfigBlocks(CSocketServer& orderServer)
{
    return SendRequest(orderServer, kRouteConfig, {2, 2});
}

int SendRouteConfig(CSocketServer& orderServer, const uint8_t* bytes, int length, int kind)
{
    return SendBlocks(orderServer, kRouteConfig, {static_cast<uint8_t>(kind), 1}, bytes, length);
}

int SendHotKeyFile(CSocketServer& orderServer, QIODevice& file)
{
    const QByteArray bytes = file.readAll();
    return SendBlocks(orderServer, kHotKeyFile, {1}, reinterpret_cast<const uint8_t*>(bytes.constData()),
                      static_cast<int>(bytes.size()));
}

int RequestHotKeyFile(CSocketServer& orderServer)
{
    return SendRequest(orderServer, kHotKeyFile, {3});
}
