#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

// The status bits 0-1 that traders, branches and accounts share: 0 Close, 1 Open,
// bit 1 set Deleted.
namespace statustext {

inline const char* Get(uint32_t flags)
{
    if (flags & 2)
        return "Deleted";
    return (flags & 3) == 1 ? "Open" : "Close";
}

// "Close" clears bits 0-1, "Open" sets them to 1, "Deleted" sets bit 1 and keeps bit 0.
// 1 when the word changed; 0 when it was already so, or for another text.
inline int Set(uint32_t& flags, std::string_view text)
{
    uint32_t next = flags;
    if (text == "Close")
        next = flags & ~3u;
    else if (text == "Open")
        next = (flags & ~3u) | 1;
    else if (text == "Deleted")
        next = flags | 2;
    else
        return 0;
    const int changed = next != flags ? 1 : 0;
    flags = next;
    return changed;
}

// The texts in combo order, ended by an empty text.
inline constexpr const char* kTexts[] = {"Close", "Open", "Deleted", ""};

} // namespace statustext

// Copies a text into a buffer of `size` bytes: at most size - 1 characters, always ended.
inline void CopyText(char* to, size_t size, std::string_view text)
{
    const size_t length = std::min(text.size(), size - 1);
    std::memcpy(to, text.data(), length);
    to[length] = 0;
}

// Copies a text into a fixed buffer of N bytes: at most N - 1 characters, always ended.
template <size_t N>
void CopyText(char (&to)[N], std::string_view text)
{
    const size_t length = text.size() < N - 1 ? text.size() : N - 1;
    for (size_t i = 0; i < length; ++i)
        to[i] = text[i];
    to[length] = 0;
}

// The text of a fixed buffer, up to its terminator.
template <size_t N>
std::string_view TextOf(const char (&text)[N])
{
    size_t length = 0;
    while (length < N && text[length])
        ++length;
    return std::string_view(text, length);
}
