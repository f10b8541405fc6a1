// The two texts the audit file reads from outside: the changed-token file and the
// bulletin-board symbol list. Whatever the bytes, every token taken is printable, no
// longer than its field allows and breaks no record; every symbol taken is trimmed.
#include "fuzz/FuzzChecks.h"
#include "records/backoffice/ChangeTokenID.h"
#include "records/backoffice/NonReportableSymbols.h"

#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    ChangeTokenID remap;
    remap.LoadText(text);
    for (const auto& [old, entry] : remap.Entries()) {
        Check(!old.empty() && old.size() <= ChangeTokenID::kMaxOldToken);
        Check(entry.token.size() <= ChangeTokenID::kMaxOldToken);
        Check(entry.token.find_first_of("|\r\n") == std::string::npos);
        std::string found;
        remap.Lookup(old, found);
        Check(found == entry.token);
    }
    Check(remap.UnfoundCount() == 0);

    std::vector<std::string> lines;
    for (size_t from = 0; from <= text.size();) {
        const size_t end = text.find('\n', from);
        lines.emplace_back(text.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from));
        if (end == std::string_view::npos)
            break;
        from = end + 1;
    }
    for (const std::string& symbol : NonReportableSymbols(lines)) {
        Check(!symbol.empty());
        Check(symbol.front() != ' ' && symbol.back() != ' ');
    }
    return 0;
}
