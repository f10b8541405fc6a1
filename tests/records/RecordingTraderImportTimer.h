#pragma once

#include "records/ITraderImportTimer.h"

// A trader-import timer that keeps the hand-over for the test to run; in force for
// its lifetime.
class RecordingTraderImportTimer final : public ITraderImportTimer
{
public:
    RecordingTraderImportTimer() { SetTraderImportTimer(this); }
    ~RecordingTraderImportTimer() override { SetTraderImportTimer(nullptr); }

    void ContinueLater(std::vector<std::string> lines, int delayMs) override
    {
        pending = std::move(lines);
        delay = delayMs;
        ++starts;
    }

    std::vector<std::string> pending;
    int delay = -1;
    int starts = 0;
};
