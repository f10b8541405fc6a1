#pragma once

#include <cstddef>
#include <cstring>

// Copies `text` into a record's fixed char field, cut to leave the field's last byte for
// the terminating zero.
template <size_t N>
void PutFixedText(char (&field)[N], const char* text)
{
    std::strncpy(field, text, N - 1);
}
