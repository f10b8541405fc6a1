#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The automatic reconnection after a lost logon, driven by the main frame's one-second
// timer. It never waits on the user-interface thread: the first attempt comes two
// seconds after the loss, and each attempt that has not logged on again is followed by
// the next after a growing pause (4, 8, 16, 32, then every 60 seconds) until the logon
// completes or the user logs out or logs on by hand. When only the quote link was lost,
// the logged-on order link stays as it is and only the quote link connects again.
class Reconnection
{
public:
    static constexpr int64_t kFirstDelayMs = 2000;
    static constexpr int64_t kLongestDelayMs = 60000;
    // An attempt that neither logs on nor fails within this time is closed and retried.
    static constexpr int64_t kAttemptTimeoutMs = 30000;

    // One tick of the timer; `enabled` is LOGON/Reconnect == 1.
    void OnSecond(bool enabled, int64_t nowMs);
    // Logout or a logon by hand: no further attempt.
    void Stop();

    bool IsActive() const { return m_active; }
    int Attempts() const { return m_attempts; }
    // The state for the status bar; empty before the first loss.
    const std::string& StatusText() const { return m_status; }

    // One attempt on the order link (the login dialog's reconnection).
    std::function<void()> reconnectOrder;
    // One attempt on the quote link alone.
    std::function<void()> reconnectQuote;
    // Called whenever the state text changes.
    std::function<void(const std::string&)> showStatus;

private:
    void SetStatus(const std::string& text);
    static int64_t DelayAfter(int attempts);

    bool m_active = false;
    bool m_quoteOnly = false;
    int m_attempts = 0;
    int64_t m_nextAttemptMs = 0;
    int64_t m_attemptStartMs = 0;
    std::string m_status;
};
