#pragma once

#include <cstddef>
#include <functional>

// Runs `body` on a thread with a small stack and waits for it. Code that recurses once
// per nesting level of its input overflows such a stack at once, so a test of deep
// input fails fast instead of crawling through a large stack.
void RunOnSmallStack(const std::function<void()>& body, size_t stackBytes = 512 * 1024);
