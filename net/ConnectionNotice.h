#pragma once

#include <string>

// A connection message caused by the server: with LOGON/Reconnect 0 it goes to a
// message box once control is back in the event loop, otherwise to the action log
// (level 0), so that unattended reconnection runs without boxes.
void ConnectionNotice(const std::string& text);
