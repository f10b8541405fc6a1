// The order connection's dispatcher after a logon: the input is the byte stream the
// order server sends, cut into packets as the connection cuts it, and every packet is
// dispatched. Handlers must stay inside their packet whatever it says, and the session
// values they fill must stay inside their limits.
#include "core/ClientConfig.h"
#include "fuzz/FuzzChecks.h"
#include "net/codec/PkgBlock.h"
#include "net/order/CSocketOrderServer.h"
#include "records/RecordLayer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// An accepted logon reply of a manager, with every tail.
std::vector<uint8_t> LogonReply()
{
    std::vector<uint8_t> p = {0, 0, 2, 0, 1};
    const auto u8 = [&](uint8_t v) { p.push_back(v); };
    const auto u16 = [&](uint16_t v) { u8(static_cast<uint8_t>(v)); u8(static_cast<uint8_t>(v >> 8)); };
    const auto u32 = [&](uint32_t v) { u16(static_cast<uint16_t>(v)); u16(static_cast<uint16_t>(v >> 16)); };
    const auto str = [&](const char* s) { u8(static_cast<uint8_t>(std::strlen(s))); p.insert(p.end(), s, s + std::strlen(s)); };
    u32(201); u32(0x100011); u32(1); str("Mark");
    u32(1772719623); u16(2026); u8(3); u8(5); u8(9); u8(7); u8(3);
    str(""); u8(0); u32(0);
    u8(1); u8(20); u32(0x0100007F); u16(7000);
    u16(2); u16(2); for (int i = 0; i < 24; ++i) u8(0);
    str("DEMO"); str("fuzz"); u8(1); u32(0); u16(100); u8(1); u32(0);
    p[0] = static_cast<uint8_t>(p.size());
    p[1] = static_cast<uint8_t>(p.size() >> 8);
    return p;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SilentNotify silent;
    static const std::vector<uint8_t> reply = LogonReply();
    static const bool ready = [] {
        InitPkgBlockPool(400);
        SetUserNotify(&silent);
        InstallRecordLayer();
        return true;
    }();
    (void)ready;

    ClientConfig& config = GetClientConfig();
    std::vector<uint8_t> logon = reply;
    g_OrderServer.SetState(SocketState::Connected);
    g_OrderServer.ProcessPackage(logon.data());
    Check(g_OrderServer.IsLoggedOn());
    config.ResetQueryFlags(1);
    g_OrderServer.ClearDownloadComplete();

    PkgBlock* block = AllocPkgBlock();
    for (size_t offset = 0; offset < size;) {
        const size_t count = std::min(PkgBlock::kDataSize - static_cast<size_t>(block->writeOffset), size - offset);
        std::memcpy(block->data + block->writeOffset, data + offset, count);
        block->writeOffset = static_cast<uint16_t>(block->writeOffset + count);
        offset += count;
        bool overlong = false;
        while (uint8_t* packet = block->NextPacket(&overlong)) {
            if ((packet[0] | packet[1] << 8) >= 4)
                g_OrderServer.ProcessPackage(packet);
        }
        if (overlong)
            break; // the connection drops here
        block->Compact();
    }
    FreePkgBlock(block);

    Check(config.serverCount <= ClientConfig::kMaxServers);
    Check(config.mainTitle.size() <= 59);
    Check(config.IsDownloadComplete() || g_OrderServer.IsDownloadComplete() == 0);
    for (const auto& [id, line] : config.routeIdLines)
        Check(id >= 0 && id <= 100 && line.size() < 1024);
    config.FreeMails();
    g_OrderServer.Disconnect(); // empties what the handlers queued
    return 0;
}
