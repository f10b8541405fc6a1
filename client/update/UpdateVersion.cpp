/*
 * Reads version texts into lists of numbers, which the comparison and the packing into one int
 * both start from. The two differ on a text that cannot be read: CompareVersions treats it as all
 * zeros, while PackVersion gives nothing. Unpacking and manifest naming go the other way, from the
 * int back to components. No function keeps state.
 */
#include "client/update/UpdateVersion.h"

#include "client/update/UpdateFileNames.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <vector>

namespace {

// The components of a version text; nothing when it holds a character that is not a
// digit, a point or a blank. An empty text has no components. A component too large
// for 64 bits stays at the largest value, which still compares above every other.
std::optional<std::vector<uint64_t>> Components(std::string_view text)
{
    std::vector<uint64_t> parts;
    if (text.find_first_not_of(' ') == std::string_view::npos)
        return parts;
    uint64_t value = 0;
    for (const char c : text) {
        if (c == ' ')
            continue;
        if (c == '.') {
            parts.push_back(value);
            value = 0;
            continue;
        }
        if (c < '0' || c > '9')
            return std::nullopt;
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
        // The limit is tested before multiplying, because value * 10 + digit could wrap round and
        // make a huge component look small. Once at kMax, further digits leave it there.
        value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
    }
    // The last component has no point after it, so it is added here. "3." therefore gives 3 and 0,
    // and "1..2" gives 1, 0 and 2.
    parts.push_back(value);
    return parts;
}

} // namespace

int CompareVersions(std::string_view a, std::string_view b)
{
    const std::vector<uint64_t> left = Components(a).value_or(std::vector<uint64_t>{});
    const std::vector<uint64_t> right = Components(b).value_or(std::vector<uint64_t>{});
    const size_t count = std::max(left.size(), right.size());
    for (size_t i = 0; i < count; ++i) {
        const uint64_t x = i < left.size() ? left[i] : 0;
        const uint64_t y = i < right.size() ? right[i] : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

std::optional<int> PackVersion(std::string_view text)
{
    const std::optional<std::vector<uint64_t>> parts = Components(text);
    if (!parts || parts->empty() || parts->size() > 4)
        return std::nullopt;
    int packed = 0;
    for (size_t i = 0; i < 4; ++i) {
        const uint64_t part = i < parts->size() ? (*parts)[i] : 0;
        if (part > 15)
            return std::nullopt;
        packed = packed * 16 + static_cast<int>(part);
    }
    return packed;
}

std::array<int, 4> UnpackVersion(int packed)
{
    return {(packed / 4096) % 16, (packed / 256) % 16, (packed / 16) % 16, packed % 16};
}

std::string VersionedManifestName(int packed)
{
    const std::array<int, 4> v = UnpackVersion(packed);
    char name[64];
    std::snprintf(name, sizeof name, update_files::kVersionedManifestFormat, v[0], v[1], v[2], v[3]);
    return name;
}

std::string RunningVersionText(std::string_view productVersion)
{
    std::string text(productVersion);
    std::replace(text.begin(), text.end(), ',', '.');
    return text;
}
