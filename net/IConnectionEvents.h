#pragma once

// What the connections tell the main window. The shell sets its implementation at
// start-up; until then (no main window) nothing happens.
class IConnectionEvents
{
public:
    virtual ~IConnectionEvents() = default;
    // ID_CONNECTION_STATUS (32847): a connection's state changed; called directly and
    // handled before it returns (the status bar repaints its connection pane).
    virtual void ConnectionStatusChanged() = 0;
    // ID_SWITCH_LINE (32978): a connect attempt ended without a logon, so the login
    // dialog may offer another try. Reaches the window through PostSwitchLine.
    virtual void SwitchLine() = 0;
};

inline constexpr int ID_CONNECTION_STATUS = 32847;
inline constexpr int ID_SWITCH_LINE = 32978;

// The implementation in force.
IConnectionEvents& ConnectionEvents();
// Makes `events` the one in force (the caller keeps ownership); null restores the null one.
void SetConnectionEvents(IConnectionEvents* events);
// Queues SwitchLine to run once control is back in the event loop (a posted command).
void PostSwitchLine();
