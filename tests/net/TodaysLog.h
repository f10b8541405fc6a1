#pragma once

#include "core/ActionLog.h"
#include "tests/support/TempProgramDir.h"

#include <ctime>
#include <string>

// Today's action log of a test program directory, read with the log closed and
// opened again afterwards.
inline std::string TodaysLog(const TempProgramDir& dir)
{
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    GetActionLog().Close();
    const std::string text = dir.ReadFile(ActionLog::FileName("", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday));
    GetActionLog().Open(dir.Path());
    return text;
}
