#pragma once

#include <optional>
#include <string>
#include <string_view>

// A server's port, wherever it is set: the settings' server lines, the server choices
// and the boxes that edit them. A whole number from 1 to 65535; a port outside that
// range can never be connected to.
inline constexpr int kMinServerPort = 1;
inline constexpr int kMaxServerPort = 65535;

// The port a setting's text holds, read whole without groups; nothing for any other text.
std::optional<int> ServerPortOf(std::string_view text);
// The message that refuses a setting's port, naming the setting and the port:
// "SERVERS in QelConfig.xml: the quote server's port \"110529\" is not from 1 to 65535."
std::string ServerPortRefusal(std::string_view setting, std::string_view port, std::string_view text);
// Tells a refused port: the action log each time; a box, once the event loop runs, the
// first time the text is told, so that the reconnection's attempts pile up no boxes.
void TellServerPortRefusal(const std::string& text);
