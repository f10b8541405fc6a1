#pragma once

#include <functional>
#include <string>

// Shows a message through the prompt service once control is back in the event loop.
// Socket handlers use it for texts caused by server input, so that no modal box runs
// inside a handler while the connection's buffers are mid-use; so does a save that fails
// wherever it was asked for. Without an event loop
// (no application object) the message is shown at once.
void ShowMessageLater(const std::string& text);

// Runs `call` once control is back in the event loop, at once without one: for what a
// socket handler must not do inside itself (close screens, wait on the user).
void RunLater(std::function<void()> call);
