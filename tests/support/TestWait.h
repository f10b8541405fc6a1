#pragma once

// How long a test waits for what must come (a packet, a row, the focus, a file). A wait
// ends as soon as its condition holds, so the bound costs a passing test nothing; it is
// set for a machine running many sanitized tests on two cores, where a turn of the event
// loop can take seconds.
inline constexpr int kTestWaitMs = 60000;
