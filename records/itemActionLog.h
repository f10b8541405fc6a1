#pragma once

#include <cstdint>

// An administrative action the client reports to the order server (request 2013).
struct itemActionLog
{
    uint32_t time = 0; // this computer's clock
    char user[13] = {};
    char action[51] = {};
    char description[251] = {};
    uint32_t mask = 0;

    void Init() { *this = itemActionLog(); }
    void CopyAll(const itemActionLog& from) { *this = from; }
    // 2013: sub-code byte, u16 mask, then by the mask time (0x1), user (0x2), action
    // (0x4), description (0x8). Sent in any state. 1 when handed to the connection.
    int Send(uint8_t subCode, uint16_t sendMask) const;
};
