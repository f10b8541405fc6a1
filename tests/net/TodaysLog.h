#pragma once

#include "core/ActionLog.h"
#include "tests/support/TempProgramDir.h"

#include <string>

// The action log of a test program directory (today's file, and yesterday's too when the
// test ran past midnight), read with the log closed and opened again afterwards.
inline std::string TodaysLog(const TempProgramDir& dir)
{
    GetActionLog().Close();
    const std::string text = dir.ActionLogText();
    GetActionLog().Open(dir.Path());
    return text;
}
