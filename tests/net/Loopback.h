#pragma once

#include <cstdint>

// 127.0.0.1 as the servers send an address: the first number in the low byte.
inline constexpr uint32_t kLoopback = 127 | 1u << 24;
