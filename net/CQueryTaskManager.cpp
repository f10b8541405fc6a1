/*
 * Fills one process-wide map keyed by message code, where each new entry starts in state 3.
 */
#include "net/CQueryTaskManager.h"

CQueryTaskManager& CQueryTaskManager::Instance()
{
    static CQueryTaskManager instance;
    return instance;
}

void CQueryTaskManager::Register(int code)
{
    m_tasks.emplace(code, Task{code, 3});
}

void CQueryTaskManager::RegisterInitialDownload(int flag)
{
    // A nonzero flag registers nothing.
    if (flag != 0)
        return;
    for (int code : {1033, 1004, 1000, 1001, 1005, 1006, 1002, 1003, 1020, 1021, 1010, 1011, 2017, 2018})
        Register(code);
}
