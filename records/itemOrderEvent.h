#pragma once

#include "records/Notifier.h"

#include <cstdint>
#include <string>

class CPkgBuff;

// One step in an order's life as the order server reports it (message 1023). Events
// are not kept: each is told to the windows, journaled and dropped.
struct itemOrderEvent
{
    static constexpr uint32_t kBuyBit = 1u << 8, kShortBit = 1u << 9;

    uint32_t trid = 0;
    uint32_t accid = 0;
    uint32_t flags = 0; // low byte: the event code
    uint32_t orderid = 0;
    char secsym[26] = {};
    char route[10] = {};
    double price = 0;
    uint32_t qty = 0;
    uint32_t logtime = 0;
    char note[20] = {};
    uint32_t entrid = 0;
    uint32_t origoid = 0;
    uint32_t origtkn = 0;

    // The fields after the skipped byte; the last three only when all of them came.
    int Read(CPkgBuff& reader);
    // Every field, the last three always.
    int Write(CPkgBuff& writer) const;
    int GetCode() const { return static_cast<int>(flags & 0xFF); }
    // "Execute", "Canceled" ...; "N/A" for codes without a text.
    const char* GetCodeText() const;
    // "Buy", "Shrt" or "Sell".
    const char* GetSideText() const;
    // "Execute Buy".
    std::string GetText() const;
    // Tells the windows, whatever the download's state. 1.
    int Notify() const;
};

// The windows that show events, in the order they are told.
Notifier<const itemOrderEvent&>& OrderEventReceived();

// The reader of message 1023: tells the windows, then journals the event.
int ReadOrderEvent(const uint8_t* packet);
