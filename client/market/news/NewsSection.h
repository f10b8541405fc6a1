#pragma once

// The settings section the news screen keeps its place, columns, look and keywords in.
inline constexpr const char* kNewsSection = "NEWS";
