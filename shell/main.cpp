// Varenta: start-up wiring. The screens join here as they are built.
#include "VersionInfo.h"
#include "core/ActionLog.h"
#include "core/ProgramDir.h"

#include <cstdio>

int main()
{
    const std::string dir = ProgramDirectory();
    ActionLog& log = GetActionLog();
    log.Open(dir);
    log.Write(1, "Version %s Client Init..", VARENTA_PRODUCT_VERSION);
    std::printf("Varenta %s\nprogram directory: %s\n", VARENTA_PRODUCT_VERSION, dir.c_str());
    log.Close();
    return 0;
}
