#pragma once

#include "core/DBHelper.h"
#include "tests/support/TempProgramDir.h"

#include <string>
#include <vector>

// A program directory whose settings file holds the route replace entries R1 to R10
// with the given values (missing ones empty) and, unless `withOats` is false, the
// audit section.
inline void WriteAuditSettings(const TempProgramDir& dir, const std::vector<std::string>& routes, bool withOats = true,
                               int routeKeys = 10)
{
    std::string xml = "<?xml version=\"1.0\"?>\n<QelConfig>\n<RouteChg>";
    for (int r = 0; r < routeKeys; ++r) {
        const std::string key = "R" + std::to_string(r + 1);
        xml += "<" + key + ">" + (r < static_cast<int>(routes.size()) ? routes[r] : std::string()) + "</" + key + ">";
    }
    xml += "</RouteChg>\n";
    if (withOats)
        xml += "<OATS><SERVICE></SERVICE><USER></USER><LISTHOST></LISTHOST></OATS>\n";
    xml += "</QelConfig>\n";
    dir.WriteFile("QelConfig.xml", xml);
    DBHelper::GetInstance().Open(dir.Path());
}
