#pragma once

// The pieces of a screen-layout file as the layout tests write them byte by byte.
#include "core/ScreenLayoutFile.h"

#include <cstdint>
#include <string>

// An int32 as the file stores it (little-endian).
inline std::string LayoutInt(int32_t value)
{
    uint8_t bytes[4];
    screenfile::PutInt(bytes, value);
    return std::string(reinterpret_cast<const char*>(bytes), 4);
}

// One screen's record: the blob's size, the kind, the blob.
inline std::string LayoutRecord(int kind, const std::string& blob)
{
    return LayoutInt(static_cast<int32_t>(blob.size())) + LayoutInt(kind) + blob;
}
