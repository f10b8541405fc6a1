#pragma once

#include "tools/testserver/SeedFile.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

// The test servers as the record tests start them: the server time the order server
// reports (2026-03-05 14:07:03 UTC) and the demo seed shipped with the program.
inline constexpr std::time_t kServerTime = 1772719623;

inline testserver::Seed ShippedSeed()
{
    testserver::Seed seed;
    std::string error;
    EXPECT_TRUE(testserver::LoadSeedFile(VARENTA_DEMO_SEED, seed, error)) << error;
    return seed;
}
