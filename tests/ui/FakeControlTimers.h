/*
 * Keeps control timers in a list and time in a counter that moves only in AdvanceMs, so tests
 * decide exactly when a timer fires. Constructing the object installs it through SetControlTimers
 * and destroying it installs null. Clients set and kill timers here and are called back through
 * OnTimer from inside AdvanceMs.
 */
#pragma once

#include "ui/controls/IControlTimers.h"

#include <cstdint>
#include <vector>

// Control timers on a clock that only the test moves. Installed while it lives.
class FakeControlTimers final : public IControlTimers
{
public:
    FakeControlTimers() { SetControlTimers(this); }
    ~FakeControlTimers() override { SetControlTimers(nullptr); }
    // The installed pointer is this object's address, and a copy's destructor would uninstall it.
    FakeControlTimers(const FakeControlTimers&) = delete;
    FakeControlTimers& operator=(const FakeControlTimers&) = delete;

    void SetTimer(ITimerClient& client, int id, int periodMs) override
    {
        // Setting a running id restarts it: period 16 set at 0 and again at 10 is due at 26, once.
        KillTimer(client, id);
        m_timers.push_back({&client, id, periodMs, m_nowMs + periodMs});
    }

    void KillTimer(ITimerClient& client, int id) override
    {
        std::erase_if(m_timers, [&](const Timer& t) { return t.client == &client && t.id == id; });
    }

    void KillTimers(ITimerClient& client) override
    {
        std::erase_if(m_timers, [&](const Timer& t) { return t.client == &client; });
    }

    // Moves the clock on, firing every timer that falls due on the way, in time order.
    void AdvanceMs(int64_t ms)
    {
        const int64_t until = m_nowMs + ms;
        for (;;) {
            Timer* next = nullptr;
            for (Timer& t : m_timers) {
                if (t.dueMs <= until && (!next || t.dueMs < next->dueMs))
                    next = &t;
            }
            if (!next)
                break;
            // The clock shows the due time during the callback, so a timer set there counts from
            // it. With period 16, AdvanceMs(40) fires at 16 and 32 and ends at 40.
            m_nowMs = next->dueMs;
            next->dueMs += next->periodMs;
            // Copied out, and the timer re-armed, before the call: OnTimer may change the vector
            // and leave next dangling.
            ITimerClient* client = next->client;
            const int id = next->id;
            client->OnTimer(id); // may set or kill timers
        }
        m_nowMs = until;
    }

    bool IsRunning(int id) const
    {
        for (const Timer& t : m_timers) {
            if (t.id == id)
                return true;
        }
        return false;
    }

    int64_t NowMs() const { return m_nowMs; }

private:
    struct Timer
    {
        ITimerClient* client;
        int id;
        int periodMs;
        int64_t dueMs;
    };
    std::vector<Timer> m_timers;
    int64_t m_nowMs = 0;
};
