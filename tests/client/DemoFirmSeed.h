#pragma once

#include "tools/testserver/SeedFile.h"

#include <gtest/gtest.h>

#include <string>

// The demonstration firm of res/demo-seed.txt, as varenta-testserver serves it: alice's
// accounts, links and routes, the managers mark and zed, the firm-level manager fiona,
// bob's fills. A seed file that does not read
// fails the test.
inline testserver::Seed DemoFirmSeed()
{
    testserver::Seed seed;
    std::string error;
    EXPECT_TRUE(testserver::LoadSeedFile(VARENTA_DEMO_SEED, seed, error)) << error;
    return seed;
}
