// The account rename file as an administrator picks it: every line is either taken
// or named as skipped, and what is taken fits the account's fields.
#include "fuzz/FuzzChecks.h"
#include "records/backoffice/AccountRenameFile.h"

#include <algorithm>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const AccountRenameList list = ReadAccountRenames(text);
    const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    Check(list.entries.size() + list.skipped.size() <= lines);
    for (const AccountRename& rename : list.entries) {
        Check(!rename.name.empty() && rename.name.size() <= AccountRenameList::kMaxName);
        Check(!rename.newName.empty() && rename.newName.size() <= AccountRenameList::kMaxName);
        Check(rename.newRrno.size() <= AccountRenameList::kMaxRrno);
    }
    return 0;
}
