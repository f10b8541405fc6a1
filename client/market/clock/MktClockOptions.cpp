/*
 * Converts the clock's options to and from two stored forms: a comma-separated settings text and a
 * 28-byte block of little-endian integers. Loading starts from the defaults and lays the stored
 * numbers over them. The two forms order their fields differently, so a change to one must not be
 * copied blindly to the other.
 */
#include "client/market/clock/MktClockOptions.h"

#include "client/shell/frame/LayoutBytes.h"
#include "core/DBHelper.h"
#include "core/SettingNumber.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

constexpr const char* kClockSection = "MKTCLOCK";
constexpr const char* kClockKey = "INIT";
constexpr size_t kClockInitMax = 50; // 49 characters and the end

} // namespace

MktClockOptions MktClockOptions::FromInit(const std::string& text)
{
    MktClockOptions o;
    if (text.empty())
        return o;
    int v[7] = {o.left, o.top, o.right, o.bottom, o.flags, o.face, o.longFormat};
    // Up to seven numbers, each read whole; a text with one that does not read keeps
    // every default.
    const auto numbers = StoredWholeList(text);
    if (!numbers)
        return o;
    // Numbers beyond the seventh are ignored.
    const size_t read = std::min<size_t>(numbers->size(), std::size(v));
    std::copy_n(numbers->begin(), read, v);
    // The text "10,5,200" gives a bottom of 5 + 40 = 45, not the default 40.
    if (read < 4)
        v[3] = v[1] + kDefaultHeight; // no bottom edge: a default height below the top
    o.left = v[0];
    o.top = v[1];
    o.right = v[2];
    o.bottom = v[3];
    o.flags = v[4];
    o.face = v[5];
    o.longFormat = v[6];
    return o;
}

std::string MktClockOptions::ToInit() const
{
    char text[100];
    // Seven numbers of at most 11 characters, six commas and the end take 84 bytes, which fit.
    std::snprintf(text, sizeof text, "%d,%d,%d,%d,%d,%d,%d", left, top, right, bottom, flags, face, longFormat);
    return text;
}

void MktClockOptions::WriteLayout(uint8_t* b) const
{
    // Flags come last here but fifth in the settings text; ReadLayout must list the same order.
    const int32_t values[] = {left, top, right, bottom, face, longFormat, flags};
    for (int i = 0; i < 7; ++i)
        PutInt32LE(b + 4 * i, values[i]);
}

bool MktClockOptions::ReadLayout(const uint8_t* b, int length)
{
    if (length < kLayoutSize)
        return false;
    int32_t* fields[] = {&left, &top, &right, &bottom, &face, &longFormat, &flags};
    for (int i = 0; i < 7; ++i)
        *fields[i] = GetInt32LE(b + 4 * i);
    return true;
}

void MktClockOptions::SetRect(const QRect& r)
{
    left = r.left();
    top = r.top();
    // QRect's right and bottom are the last pixels inside, while the fields hold the edge after
    // them: left 10 and width 40 give 49, stored as 50. Rect() takes the 1 off again.
    right = r.right() + 1;
    bottom = r.bottom() + 1;
}

MktClockOptions LoadMktClockInit()
{
    const auto text = DBHelper::GetInstance().GetValueBuf(kClockSection, kClockKey, kClockInitMax);
    return MktClockOptions::FromInit(text.value_or(std::string()));
}

void SaveMktClockInit(const MktClockOptions& options)
{
    DBHelper::GetInstance().SetValue(kClockSection, kClockKey, options.ToInit());
}
