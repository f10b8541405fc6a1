#pragma once

#include <string>
#include <vector>

// The trader-file import sends 100 note changes at a time and leaves the rest of the
// file to the main frame's timer 108, which calls ImportTraderFile again with them.
// The shell sets its implementation at start-up; the default one runs the rest from a
// single-shot timer of its own, so no line is lost without a shell.
class ITraderImportTimer
{
public:
    virtual ~ITraderImportTimer() = default;
    // Replaces the pending lines with `lines` and starts the timer with `delayMs`.
    virtual void ContinueLater(std::vector<std::string> lines, int delayMs) = 0;
};

ITraderImportTimer& TraderImportTimer();
// Makes `timer` the one in force (the caller keeps ownership); null restores the default.
void SetTraderImportTimer(ITraderImportTimer* timer);
