// The dummy-account file as an administrator edits it: every entry kept is an account
// and a replacement that can stand in every upload layout, and no line gives more than
// one entry or is both kept and skipped.
#include "fuzz/FuzzChecks.h"
#include "records/backoffice/DummyAccountMap.h"

#include <algorithm>
#include <string_view>

namespace {
bool Usable(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte <= 0x7E && c != ',';
    });
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    DummyAccountMap map;
    const std::vector<int> skipped = map.Parse(text);
    const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    Check(map.Size() + skipped.size() <= lines);
    Check(std::is_sorted(skipped.begin(), skipped.end()));
    for (const auto& [account, replacement] : map.Entries()) {
        Check(!account.empty() && account.size() <= DummyAccountMap::kMaxAccount && Usable(account));
        Check(replacement.size() <= DummyAccountMap::kMaxReplacement && Usable(replacement));
        Check(account.front() != '#' && account.front() != ' ' && account.back() != ' ');
    }
    return 0;
}
