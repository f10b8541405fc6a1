#pragma once

#include "net/ILogonShell.h"

#include <algorithm>
#include <string>
#include <vector>

// Records what the connections tell the login dialog and the application; in force
// for its lifetime. The agreement service answers as scripted (-1 by default).
class RecordingLogonShell final : public ILogonShell
{
public:
    RecordingLogonShell() { SetLogonShell(this); }
    ~RecordingLogonShell() override { SetLogonShell(nullptr); }

    void AddLogonMessage(const std::string& text) override { messages.push_back(text); }
    void SetServerLineState(int value) override { lineStates.push_back(value); }
    void CloseLogonDialog() override { ++dialogCloses; }
    void OnLogonFinish(const std::string& text) override { finishes.push_back(text); }
    int QueryAgreement(uint8_t, uint32_t, uint32_t, int) override
    {
        ++queries;
        return queryAnswer;
    }
    int CheckAgreement(uint8_t, uint32_t, uint32_t, int) override
    {
        ++checks;
        return checkAnswer;
    }

    bool Said(const std::string& text) const
    {
        return std::find(messages.begin(), messages.end(), text) != messages.end();
    }

    std::vector<std::string> messages;
    std::vector<int> lineStates;
    std::vector<std::string> finishes;
    int dialogCloses = 0;
    int queries = 0;
    int checks = 0;
    int queryAnswer = -1;
    int checkAnswer = -1;
};
