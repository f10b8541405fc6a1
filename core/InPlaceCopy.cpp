/*
 * Turns a copy into bytes and back, and judges whether a half-written file may be completed from
 * it. The bytes are one header line with device, inode and both lengths, then the new content and
 * the earlier content. Nothing separates the two, so the lengths alone tell where one ends.
 */
#include "core/InPlaceCopy.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace {

constexpr std::string_view kMark = "Varenta in-place copy ";
constexpr const char* kFormat = "Varenta in-place copy 1 %" PRIu64 " %" PRIu64 " %zu %zu\n";
constexpr const char* kScan = "Varenta in-place copy 1 %" SCNu64 " %" SCNu64 " %zu %zu%n";
// Four 20-digit numbers make a header of 108 characters, so Format never gets a truncated one.
constexpr size_t kMaxHeader = 160;

} // namespace

std::string InPlaceCopy::Format() const
{
    char header[kMaxHeader];
    const int length = std::snprintf(header, sizeof header, kFormat, device, inode, after.size(), before.size());
    std::string bytes(header, static_cast<size_t>(length));
    bytes.reserve(bytes.size() + after.size() + before.size());
    return bytes.append(after).append(before);
}

std::optional<InPlaceCopy> InPlaceCopy::Parse(std::string_view bytes)
{
    const size_t end = bytes.find('\n');
    if (end == std::string_view::npos || end >= kMaxHeader)
        return std::nullopt;
    const std::string header(bytes.substr(0, end));
    InPlaceCopy copy;
    size_t afterSize = 0;
    size_t beforeSize = 0;
    int consumed = 0;
    // %n adds nothing to the count of 4; it shows that the numbers reach the line end, so text
    // after them is refused.
    if (std::sscanf(header.c_str(), kScan, &copy.device,
                    &copy.inode, &afterSize, &beforeSize, &consumed)
            != 4
        || static_cast<size_t>(consumed) != end)
        return std::nullopt;
    const std::string_view body = bytes.substr(end + 1);
    // Testing afterSize first keeps the subtraction from wrapping.
    if (afterSize > body.size() || body.size() - afterSize != beforeSize)
        return std::nullopt;
    copy.after = body.substr(0, afterSize);
    copy.before = body.substr(afterSize);
    return copy;
}

bool InPlaceCopy::MadeAsCopy(std::string_view bytes)
{
    return bytes.substr(0, kMark.size()) == kMark.substr(0, std::min(bytes.size(), kMark.size()));
}

bool InPlaceCopy::MayFinish(std::string_view file) const
{
    if (file.size() < std::min(after.size(), before.size()) || file.size() > std::max(after.size(), before.size()))
        return false;
    // Each byte is judged alone: over "xy", a write of "abcd" may leave "ay" plus two zero bytes.
    for (size_t i = 0; i < file.size(); ++i) {
        const char c = file[i];
        const bool written = i < after.size() && c == after[i];
        const bool earlier = i < before.size() && c == before[i];
        const bool reserved = i >= before.size() && c == '\0';
        if (!written && !earlier && !reserved)
            return false;
    }
    return true;
}
