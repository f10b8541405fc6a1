#pragma once

#include "net/CPkgQueue.h"
#include "net/CSocketServer.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QTcpSocket;
struct PkgBlock;

class CSocketServerPrivate
{
public:
    std::string name;
    int headerSize = 0;
    QTcpSocket* socket = nullptr;
    bool socketConnected = false; // the socket reached the connected state
    bool sendPending = false;     // a send notification is queued
    bool receivePending = false;  // the rest of a received burst is queued
    std::chrono::microseconds receiveSlice{0}; // 0: every received byte at once
    std::function<std::chrono::steady_clock::time_point()> receiveClock; // null: the steady clock
    int64_t readBound = 0;                     // 0: the socket reads without limit
    bool delivering = false;                   // inside a run of ProcessPackage calls
    int deliveredInRun = 0;                    // packets handed on in the current run
    SocketState state = SocketState::Idle;

    uint32_t bytesSent = 0;
    uint32_t bytesReceived = 0;
    uint32_t sends = 0;
    uint32_t receives = 0;
    uint32_t lastHeartbeat = 0;
    uint32_t heartbeatCount = 0;

    // Sockets closed while a handler ran: deleted once the handler has returned.
    std::vector<QTcpSocket*> closedInHandler;

    PkgBlock* receiveBlock = nullptr; // taken on the first receive, kept for life
    PkgBlock* outBlock = nullptr;     // bytes being written
    CPkgQueue queue;
};
