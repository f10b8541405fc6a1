#pragma once

#include "tools/testserver/PeerPacket.h"

#include <cstdint>
#include <string>

namespace testserver {

// The route files the client uploads (message 2018, operation 1: u16 block number from
// 1, u16 total length, u16 block length, the bytes). A complete upload replaces the
// file served at the next logon; a block out of sequence or past the total drops the
// upload under way.
class RouteDesk
{
public:
    // `kind` 1 regular, 2 CFD; the reader stands after the operation byte. The file
    // becomes `regular` or `cfd` once its last block arrived.
    void OnUpload(uint8_t kind, testpeer::PacketReader& body, std::string& regular, std::string& cfd);

private:
    uint8_t m_kind = 0;
    uint16_t m_lastBlock = 0;
    std::string m_received;
};

} // namespace testserver
