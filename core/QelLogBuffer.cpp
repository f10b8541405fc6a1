/*
 * Appends text to a fixed buffer and ignores a text that would not leave its last byte zero.
 */
#include "core/QelLogBuffer.h"

#include <cstring>

void CQelLogBuffer::Append(const char* text, size_t length)
{
    if (length >= FreeRoom())
        return;
    std::memcpy(m_data.data() + m_used, text, length);
    m_used += length;
}
