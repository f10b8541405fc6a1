#pragma once

#include <functional>

// The connections' share of the main frame's one-second timer (timer 101): the order
// heartbeat, then dropping the quote connection while the order connection is not
// logged on, then `shellSteps` (reconnection, indicators, statistics: the shell's
// own), and last, whatever the connection states, the deferred saves of both
// journals. The heartbeat reads the system tick, so tests drive it with a fake clock.
void RunSecondTimer(const std::function<void()>& shellSteps = {});
