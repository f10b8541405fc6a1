#pragma once

#include "net/IConnectionEvents.h"

// Counts what the connections tell the main window; in force for its lifetime.
class RecordingConnectionEvents final : public IConnectionEvents
{
public:
    RecordingConnectionEvents() { SetConnectionEvents(this); }
    ~RecordingConnectionEvents() override { SetConnectionEvents(nullptr); }

    void ConnectionStatusChanged() override { ++statusChanges; }
    void SwitchLine() override { ++switchLines; }

    int statusChanges = 0;
    int switchLines = 0;
};
