#pragma once

#include "tools/testserver/SeedFile.h"

#include <gtest/gtest.h>

#include <string>

// The smallest seed the test servers start with: the firm DEMO and its one trader,
// alice (101).
inline testserver::Seed AliceSeed()
{
    testserver::Seed seed;
    std::string error;
    EXPECT_TRUE(testserver::ParseSeed("firm DEMO\nuser alice alice1 trader 101 1\n", seed, error)) << error;
    return seed;
}
