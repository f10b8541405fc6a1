#pragma once

#include <string>
#include <string_view>
#include <vector>

// The account rename file: one account a line, at most 49 characters, fields
// separated by tabs and right-trimmed: the account's present name, a field not used,
// the new name and the new rrno. Lines that do not fit are named in `skipped`.
struct AccountRename
{
    std::string name;
    std::string newName;
    std::string newRrno;
};

struct AccountRenameList
{
    static constexpr size_t kMaxLine = 49;
    // The widths of the account's name and rrno fields, without the end mark.
    static constexpr size_t kMaxName = 12;
    static constexpr size_t kMaxRrno = 7;

    std::vector<AccountRename> entries;
    // "line N: why", one per refused line.
    std::vector<std::string> skipped;
};

AccountRenameList ReadAccountRenames(std::string_view text);
