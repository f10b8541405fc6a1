#pragma once

#include <cstdint>
#include <vector>

class CPkgBuff;
class CSocketServer;
class QIODevice;

// Files over the order connection: numbered blocks of at most 1024 bytes. The total
// length, block number and block length travel as u16, so a file is at most 65535
// bytes. CFileHelper receives one file at a time (route configuration, stored screens).
class CFileHelper
{
public:
    static constexpr int kBlockSize = 1024;
    static constexpr int kMaxFileLength = 0xFFFF;

    static CFileHelper& Instance();

    // Starts a file of `length` bytes and forgets the previous one.
    void Reset(int length);
    // Stores one block: reads u16 block number, u16 block length and the bytes from a
    // reader positioned at the block number. 1 when stored; 0 when refused: out of
    // sequence ("receive file error."), past the announced length, or cut short.
    int AppendBlock(CPkgBuff& reader);

    int GetFileLength() const { return m_expected; }
    // The bytes received so far; null when no file (or an empty one) was announced.
    const uint8_t* GetBuffer() const { return m_buffer.empty() ? nullptr : m_buffer.data(); }
    int GetReceived() const { return m_received; }
    int IsComplete() const { return m_complete; }

private:
    CFileHelper() = default;

    std::vector<uint8_t> m_buffer;
    int m_expected = 0;
    int m_received = 0;
    int m_lastBlock = 0;
    int m_complete = 0;
};

// Requests and uploads; each packet is handed to the order connection's SendPackage
// as it is built. The senders return 1, or 0 when nothing could be sent.

// 2018 kind 1, byte 3: the length of the regular route configuration.
int RequestRouteConfigFile(CSocketServer& orderServer);
// 2018 kind 1, byte 2 (its blocks), then 2018 byte 1, byte 5 (the route-id lines).
int RequestRouteConfigBlocks(CSocketServer& orderServer);
// 2018 kind 2, byte 3: the length of the CFD route configuration.
int RequestCfdRouteConfigFile(CSocketServer& orderServer);
// 2018 kind 2, byte 2: its blocks.
int RequestCfdRouteConfigBlocks(CSocketServer& orderServer);
// Uploads a route configuration (kind 1 regular, 2 CFD) as 2018 blocks.
int SendRouteConfig(CSocketServer& orderServer, const uint8_t* bytes, int length, int kind);
// Uploads the rest of an open file as 2019 blocks (the hot-key file).
int SendHotKeyFile(CSocketServer& orderServer, QIODevice& file);
// 2019 byte 3.
int RequestHotKeyFile(CSocketServer& orderServer);
