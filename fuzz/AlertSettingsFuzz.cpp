// Hand-edited "Alerts" sections of the settings file: the engine loads them, checks
// their conditions against a market record and the clock, and what it saves loads
// back to the same alerts. Elements that did not load stay byte for byte as they were
// through every save; the state saves of firing alerts alone already read back to
// every field of the alerts.
#include "client/alerts/AlertItem.h"
#include "client/alerts/AlertManager.h"
#include "core/DBHelper.h"
#include "fuzz/FuzzProgramDir.h"
#include "records/IssueInfo.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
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

// The raw text of every element of the section that no loaded alert finds as its own.
std::vector<std::string> UnloadedElements(const AlertManager& engine)
{
    std::set<pugi::xml_node> loaded;
    engine.ForEach([&](AlertItem& alert) { loaded.insert(alert.FindElement()); });
    std::vector<std::string> texts;
    for (const pugi::xml_node element : DBHelper::GetInstance().FindSection("Alerts").children("Alert")) {
        if (loaded.count(element))
            continue;
        std::ostringstream text;
        element.print(text, "", pugi::format_raw);
        texts.push_back(text.str());
    }
    return texts;
}

// A new engine over the settings file as it is on disk.
std::unique_ptr<AlertManager> Reload(std::unique_ptr<AlertManager>& engine, long long& seconds)
{
    engine.reset();
    if (DBHelper::GetInstance().Open(FuzzProgramDir()) != 1)
        std::abort();
    return LoadEngine(seconds);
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
    const std::vector<std::string> unloaded = UnloadedElements(*engine);
    std::set<int32_t> ids;
    engine->ForEach([&](AlertItem& alert) {
        // Each loaded alert has an id of its own, however many elements shared it.
        FuzzCheck(ids.insert(alert.id).second);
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
    FuzzCheck(UnloadedElements(*engine) == unloaded);

    // Only the state saves of the passes reached the file: every field reads back.
    const std::vector<std::string> checked = Snapshot(*engine);
    engine = Reload(engine, seconds);
    FuzzCheck(Snapshot(*engine) == checked);

    engine->ForEach([](AlertItem& alert) { alert.Save(); });
    FuzzCheck(UnloadedElements(*engine) == unloaded);
    const std::vector<std::string> saved = Snapshot(*engine);
    engine = Reload(engine, seconds);
    FuzzCheck(Snapshot(*engine) == saved);
    FuzzCheck(UnloadedElements(*engine) == unloaded);
    engine.reset();
    FreeAllIssueInfos();
    return 0;
}
