#pragma once

#include <cstddef>
#include <cstdint>

// The fuzz targets linked into the replay program, each by its target's name.
struct FuzzTarget
{
    const char* name;
    int (*run)(const uint8_t* data, size_t size);
};

extern const FuzzTarget kFuzzTargets[];
extern const size_t kFuzzTargetCount;
