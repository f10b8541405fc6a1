#pragma once

#include <cstdint>

// The value the tests of the core maps and lists store with a key: a small number
// carried in the pointer, read back with reinterpret_cast<intptr_t>.
inline void* V(intptr_t n)
{
    return reinterpret_cast<void*>(n);
}
