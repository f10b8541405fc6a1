#pragma once

#include <string>

// `part` written `count` times over: the long and deep documents of the XML tests.
inline std::string Repeated(const std::string& part, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += part;
    return text;
}
