#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The whole copy kept beside a file while it is written in place: the file it belongs to
// (device and inode), the bytes being written and the bytes the file held before. A save
// cut short leaves the file holding the earlier bytes, the new ones, or the new ones
// over the start of the earlier ones (and zero bytes where the room was taken); only
// then may the copy finish the save. A file that holds anything else was saved again
// since, and the copy is stale.
struct InPlaceCopy
{
    uint64_t device = 0;
    uint64_t inode = 0;
    std::string after;
    std::string before;

    std::string Format() const;
    static std::optional<InPlaceCopy> Parse(std::string_view bytes);
    // Whether `bytes` are what a writer of such a copy left, whole or cut short anywhere
    // (empty included): a file that is not may be a person's own file of that name.
    static bool MadeAsCopy(std::string_view bytes);

    // Whether `file`, the file's present bytes, is what a write of `after` over `before`,
    // cut short anywhere, leaves.
    bool MayFinish(std::string_view file) const;
};
