// Hand-edited "Alerts" sections of the settings file: the engine loads them, checks
// their conditions against a market record and the clock, and what it saves loads
// back to the same alerts.
#include "client/alerts/AlertItem.h"
#include "client/alerts/AlertManager.h"
#include "core/DBHelper.h"
#include "fuzz/FuzzProgramDir.h"
#include "records/IssueInfo.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

std::unique_ptr<AlertManager> LoadEngine(long long& seconds)
{
    AlertManager::Options options;
    options.clock.now = [&seconds] { return static_cast<std::time_t>(1772668800 + seconds); };
    options.clock.dayStart = [] { return static_cast<std::time_t>(1772668800); };
    options.clock.todayStart = options.clock.dayStart;
    options.startTimer = false;
    return std::make_unique<AlertManager>(options);
}

std::vector<std::string> Snapshot(const AlertManager& engine)
{
    std::vector<std::string> alerts;
    engine.ForEach([&](AlertItem& a) {
        alerts.push_back(std::to_string(a.id) + '|' + a.name + '|' + a.symbol + '|' + std::to_string(a.flags) + '|'
                         + std::to_string(a.orderParameter) + '|' + a.conditions + '|' + a.soundFile);
    });
    return alerts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& dir = FuzzProgramDir();
    {
        std::ofstream out(dir + "QelConfig.xml", std::ios::binary | std::ios::trunc);
        out << "<?xml version=\"1.0\"?>\n<QelConfig><Alerts>";
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        out << "</Alerts></QelConfig>\n";
    }
    DBHelper& db = DBHelper::GetInstance();
    if (db.Open(dir) != 1)
        return 0;

    long long seconds = 12 * 3600;
    std::unique_ptr<AlertManager> engine = LoadEngine(seconds);
    std::set<int32_t> ids;
    bool duplicates = false;
    engine->ForEach([&](AlertItem& alert) {
        duplicates |= !ids.insert(alert.id).second;
        if (IssueInfo* info = GetIssueInfo(alert.symbol, 1)) {
            info->SetBid(10);
            info->SetBid(10.5);
            info->ask = 10.75;
            info->last = 10.6;
            info->open = 10.1;
            info->volume = 5000;
        }
        alert.DescribeConditions();
    });
    for (const long long at : {12 * 3600LL, 9 * 3600LL + 1800, 3 * 3600LL, 12 * 3600LL}) {
        seconds = at;
        engine->CheckAll();
    }

    // Alerts sharing an id share one element, so only unique ids can read back alone.
    if (!duplicates) {
        engine->ForEach([](AlertItem& alert) { alert.Save(); });
        const std::vector<std::string> before = Snapshot(*engine);
        engine.reset();
        if (db.Open(dir) != 1)
            std::abort();
        engine = LoadEngine(seconds);
        FuzzCheck(Snapshot(*engine) == before);
    }
    engine.reset();
    FreeAllIssueInfos();
    return 0;
}
