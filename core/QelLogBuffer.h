#pragma once

#include <array>
#include <cstddef>

// One buffer of the debug log writer: filled once, written once, then freed. At least
// one zero byte always ends the data, so the content reads as a zero-terminated text.
class CQelLogBuffer
{
public:
    static constexpr size_t kSize = 10000;

    // Copies the text when `length` is less than the free room; otherwise nothing.
    void Append(const char* text, size_t length);
    size_t FreeRoom() const { return kSize - m_used; }
    const char* Data() const { return m_data.data(); }

private:
    std::array<char, kSize> m_data{};
    size_t m_used = 0;
};
