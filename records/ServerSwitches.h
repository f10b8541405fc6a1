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

// Reader of message 21: kind byte, then the kind's value. Returns 1.
int ReadServerSwitch(const uint8_t* packet);

// The text of message 2021; emptied with the accounts by the session reset.
std::string& ServerText();
// Reader of message 2021: byte (ignored), u32 length n, n bytes of text. Returns 1.
int ReadServerText(const uint8_t* packet);
