// Varenta: start-up wiring. The screens join here as they are built.
#include "core/ClientConfig.h"

#include <cstdio>

int main()
{
    ClientConfig& config = GetClientConfig();
    if (config.Init() != 0)
        return 1;
    std::printf("Varenta %s\nprogram directory: %s\n", config.versionText.c_str(), config.programDirectory.c_str());
    return 0;
}
