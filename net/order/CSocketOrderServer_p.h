/*
 * Keeps the order connection's state between messages: the readers registered by message code, the
 * loader that takes finished route files, and the marks that make some reports happen once.
 */
#pragma once

#include "net/order/CSocketOrderServer.h"

#include <cstdint>
#include <map>
#include <set>

class COrderServerPrivate
{
public:
    uint32_t traderId = 0;
    uint32_t traderFlags = 0;
    uint8_t agreementByte = 0;
    uint32_t replyWord = 0;
    char serverText[20] = {};
    int agreementValue = 0;
    int downloadComplete = 0;

    std::map<uint16_t, CSocketOrderServer::RecordHandler> handlers;
    CSocketOrderServer::RouteFileLoader routeFileLoader;
    std::set<uint16_t> reportedWithoutReader; // codes whose first packet was logged
};
