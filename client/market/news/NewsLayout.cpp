/*
 * Turns the news list's settings into a flat byte record and back. Write and Read move a cursor
 * through the same field order, and each helper leaves it just past what it handled. A field added
 * to one therefore has to be added at the same place in the other, and to Size. The buffer given
 * to Write must hold at least Size() bytes.
 */
#include "client/market/news/NewsLayout.h"

#include <algorithm>
#include <cstring>

namespace {

void PutInt(uint8_t*& at, uint32_t value)
{
    // Lowest byte first, whatever the machine's own order: 258 becomes 2, 1, 0, 0.
    for (int i = 0; i < 4; ++i)
        *at++ = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t GetInt(const uint8_t*& at)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= uint32_t{*at++} << (8 * i);
    return value;
}

void PutText(uint8_t*& at, const std::string& text, int bytes, size_t maxLength)
{
    std::memset(at, 0, static_cast<size_t>(bytes));
    std::memcpy(at, text.data(), std::min(text.size(), maxLength));
    at += bytes;
}

std::string GetText(const uint8_t*& at, int bytes)
{
    // strnlen stops at the field's end, because a font text of 50 characters has no zero behind
    // it.
    const char* text = reinterpret_cast<const char*>(at);
    at += bytes;
    return std::string(text, strnlen(text, static_cast<size_t>(bytes)));
}

} // namespace

int NewsLayout::Size() const
{
    return kFilterBytes + 8 + 4 * static_cast<int>(widths.size()) + kLookBytes;
}

int NewsLayout::Write(uint8_t* buffer) const
{
    uint8_t* at = buffer;
    // The limit is one byte less than the field, so at least one zero follows the filter text.
    PutText(at, filterText.empty() ? std::string("ALL") : filterText, kFilterBytes, kFilterBytes - 1);
    PutInt(at, static_cast<uint32_t>(category));
    PutInt(at, static_cast<uint32_t>(widths.size()));
    for (int32_t width : widths)
        PutInt(at, static_cast<uint32_t>(width));
    for (uint32_t colour : {listBack, readText, newText, storyText, storyBack})
        PutInt(at, colour);
    PutText(at, gridFont, kFontBytes, kFontBytes);
    PutText(at, storyFont, kFontBytes, kFontBytes);
    return static_cast<int>(at - buffer);
}

int NewsLayout::Read(const uint8_t* buffer, int length)
{
    if (length < kFilterBytes + 8)
        return 0;
    const uint8_t* at = buffer;
    filterText = GetText(at, kFilterBytes);
    category = static_cast<int32_t>(GetInt(at));
    const auto count = static_cast<int32_t>(GetInt(at));
    const int room = (length - static_cast<int>(at - buffer)) / 4;
    widths.clear();
    for (int i = 0; i < std::min(count, room); ++i)
        widths.push_back(static_cast<int32_t>(GetInt(at)));
    // After a count larger than the record holds, fewer than four bytes are left, so the look is
    // skipped and its fields keep their values.
    hasLook = length - static_cast<int>(at - buffer) >= kLookBytes;
    if (hasLook) {
        for (uint32_t* colour : {&listBack, &readText, &newText, &storyText, &storyBack})
            *colour = GetInt(at);
        gridFont = GetText(at, kFontBytes);
        storyFont = GetText(at, kFontBytes);
    }
    return static_cast<int>(at - buffer);
}

// Widths {80, -1, 60} give 80, 80 for two columns and 80, 80, 60 for five; a short list is not
// filled up.
std::vector<int32_t> NewsLayout::ColumnWidths(int columns) const
{
    std::vector<int32_t> result;
    int32_t previous = 0;
    for (int32_t width : widths) {
        if (static_cast<int>(result.size()) == columns)
            break;
        previous = width < 0 ? previous : width;
        result.push_back(previous);
    }
    return result;
}
