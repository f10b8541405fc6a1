#pragma once

// Timers of the small controls, numbered per control as the controls number them.
// Qt's timers by default; tests put in a clock of their own and drive it.

class ITimerClient
{
public:
    virtual void OnTimer(int id) = 0;

protected:
    // A client that goes stops every timer it started, so no tick reaches it after.
    ~ITimerClient();
};

class IControlTimers
{
public:
    virtual ~IControlTimers() = default;
    // Starts the client's timer `id` to fire every periodMs; a running one restarts.
    virtual void SetTimer(ITimerClient& client, int id, int periodMs) = 0;
    // Stops the timer; one that is not running is left alone.
    virtual void KillTimer(ITimerClient& client, int id) = 0;
    // Stops every timer of the client (it is being destroyed).
    virtual void KillTimers(ITimerClient& client) = 0;
};

// The timers in use.
IControlTimers& ControlTimers();
// Qt's timers, in use unless a test has put in others; they live as long as the program.
IControlTimers& DefaultControlTimers();
// Replaces the timers (tests); null restores Qt's.
void SetControlTimers(IControlTimers* timers);
