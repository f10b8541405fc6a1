#pragma once

#include "client/alerts/AlertClock.h"
#include "client/alerts/IAlertPopups.h"

#include <ctime>
#include <string>
#include <vector>

// A market clock the test sets: seconds after a fixed midnight, which is also the
// market day's start.
struct ScriptedAlertClock
{
    std::time_t midnight = 1772668800; // 2026-03-05 00:00 UTC
    long long seconds = 0;

    void SetTime(int hour, int minute, int second) { seconds = hour * 3600 + minute * 60 + second; }
    AlertClock Clock()
    {
        AlertClock clock;
        clock.now = [this] { return static_cast<std::time_t>(midnight + seconds); };
        clock.dayStart = [this] { return midnight; };
        clock.todayStart = [this] { return midnight; };
        return clock;
    }
};

// Records every popup the engine asks for; in force for its lifetime.
class RecordingAlertPopups final : public IAlertPopups
{
public:
    RecordingAlertPopups() { SetAlertPopups(this); }
    ~RecordingAlertPopups() override { SetAlertPopups(nullptr); }

    void ShowAlertPopup(const AlertPopupInfo& alert) override { shown.push_back(alert); }

    std::vector<AlertPopupInfo> shown;
};

// One "Alert" element of the settings file.
inline std::string AlertXml(int id, const std::string& name, const std::string& sec, const std::string& conditions,
                            const std::string& soundFile = {})
{
    return "<Alert><ID>" + std::to_string(id) + "</ID><ALERTNAME>" + name + "</ALERTNAME><SEC>" + sec + "</SEC><CONDST>"
           + conditions + "</CONDST><SNDFILE>" + soundFile + "</SNDFILE></Alert>";
}
