#pragma once

#include <iterator>

// The branch list's columns; the tenth has no title.
namespace branchlist {

enum Column
{
    kId,
    kShort,
    kName,
    kStatus,
    kPerson,
    kAddress,
    kNote,
    kCreate,
    kModify,
    kSpare,
    kCount
};

inline constexpr const char* kHeaders[] = {"ID",     "Short", "Branch Name", "Statue", "person",
                                           "Address", "note",  "Create",      "Modify", ""};
static_assert(std::size(kHeaders) == kCount);

} // namespace branchlist
