#pragma once

#include "core/IUserNotify.h"

#include <cstdlib>
#include <cstring>
#include <string>

// What every fuzz target shares: a prompt service that answers OK without showing
// anything, and checks that abort so the fuzzer reports the input.
class SilentNotify final : public IUserNotify
{
public:
    PromptAnswer Prompt(const std::string&, const std::string&, PromptButtons) override { return PromptAnswer::Ok; }
};

inline void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// A fixed-size text field must keep its terminator whatever the reader was fed.
template <size_t N>
void Terminated(const char (&text)[N])
{
    Check(std::memchr(text, 0, N) != nullptr);
}
