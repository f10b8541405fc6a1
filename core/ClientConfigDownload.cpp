// The bookkeeping of the initial download: which record kinds it waits for and how
// the order server's progress reports complete them; the route-id lines.
#include "core/ClientConfig.h"

#include "core/ActionLog.h"
#include "core/SettingNumber.h"

#include <algorithm>

namespace {

constexpr int kRouteFiles = 2018;

// Answer codes of the record kinds of the download, in the order of the queries.
struct DownloadKind
{
    int code;
    bool plainTrader; // also waited for when the user is a plain trader
};

constexpr DownloadKind kDownloadKinds[] = {
    {1033, true},  // route rules
    {1004, true},  // branches
    {1000, true},  // traders
    {1001, true},  // accounts
    {1005, false}, // account risk settings
    {1006, false}, // account loss-control settings
    {1002, true},  // positions
    {1003, true},  // account links
    {1020, true},  // orders
    {1021, true},  // trades
    {1010, false}, // persons
    {1011, false}, // addresses
    {2017, true},  // server-stored screens
    {kRouteFiles, true},
};

bool IsComplete(int code, int value)
{
    return code == kRouteFiles ? value >= 8 : value >= 2;
}

} // namespace

void ClientConfig::ResetQueryFlags(int manager)
{
    downloadProgress.clear();
    for (const DownloadKind& kind : kDownloadKinds) {
        if (manager || kind.plainTrader)
            downloadProgress[kind.code] = 0;
    }
}

int ClientConfig::ApplyDownloadProgress(uint16_t code, uint16_t value)
{
    const auto found = downloadProgress.find(code);
    if (found == downloadProgress.end())
        return -1;
    // Route files are counted: the server reports each file step once.
    if (code == kRouteFiles)
        ++found->second;
    else
        found->second = value;
    actionLog.Write(0, "Package Indicator %d ..", code);
    return IsDownloadComplete() ? 1 : 0;
}

bool ClientConfig::IsDownloadComplete() const
{
    return std::all_of(downloadProgress.begin(), downloadProgress.end(),
                       [](const auto& entry) { return IsComplete(entry.first, entry.second); });
}

int ClientConfig::AddRouteIdLine(const std::string& line)
{
    const std::string_view idText = std::string_view(line).substr(0, line.find(':'));
    const std::optional<int32_t> id = StoredWhole(idText);
    if (!id || *id < 0 || *id > 100)
        return 0;
    return routeIdLines.emplace(*id, line).second ? 1 : 0;
}
