#pragma once

#include <map>

// The registry of the message codes of the initial download, filled when it starts.
// Nothing reads it back but tests and diagnostics.
class CQueryTaskManager
{
public:
    struct Task
    {
        int code = 0;
        int state = 3;
    };

    static CQueryTaskManager& Instance();
    virtual ~CQueryTaskManager() = default;

    // Enters the code; a code already there stays as it is.
    void Register(int code);
    // With flag 0 enters the fourteen answer codes of the initial download.
    void RegisterInitialDownload(int flag);
    const std::map<int, Task>& Tasks() const { return m_tasks; }

private:
    CQueryTaskManager() = default;
    std::map<int, Task> m_tasks;
};
