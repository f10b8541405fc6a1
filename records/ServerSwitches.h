#pragma once

#include "records/Notifier.h"

#include <cstdint>
#include <string>

// The firm-wide switches of the order server (message 21) and its server text (2021).

// The flat-out and stop-out states the server last reported: 0 or 1. They change only
// from the server's reports of kinds 6 and 8.
extern int g_FlatOutSwitch;
extern int g_StopOutSwitch;
// Called with (kind, value) after a report of kind 6 or 8; the main menu checks its
// commands 33352 and 33353 from it.
Notifier<int, int>& ServerSwitchChanged();

// The loss-control window takes the firm's buying-power figures (kind 1: maximum,
// used) and the unrealized P&L basis (kind 4: 0 NBBO, 1 last price) while it is open.
Notifier<double, double>& FirmBuyingPowerReported();
Notifier<uint32_t>& UnrealizedBasisReported();

// Reader of message 21: kind byte, then the kind's value. Returns 1.
int ReadServerSwitch(const uint8_t* packet);

// Builders into the caller's buffer; each gives the finished packet (null when it does
// not fit). Code 21, the kind byte and a double, or a u32.
const uint8_t* BuildServerSwitch(uint8_t* buffer, double value, uint8_t kind);
const uint8_t* BuildServerSwitchInt(uint8_t* buffer, uint32_t value, uint8_t kind);
// Request 1106 sub 3: the loss-control window's "Reset" (reset kind 0).
const uint8_t* BuildLossCtrlSwitch(uint8_t* buffer, uint32_t accountId, uint8_t resetKind);

// The text of message 2021; emptied with the accounts by the session reset.
std::string& ServerText();
// Reader of message 2021: byte (ignored), u32 length n, n bytes of text. Returns 1.
int ReadServerText(const uint8_t* packet);
