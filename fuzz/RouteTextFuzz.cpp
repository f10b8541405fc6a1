// The route table text as the order server or a file gives it: parsed, written back,
// and the written text must parse to the same table again. The grid rows and the
// order windows' lookups run over whatever was kept.
#include "fuzz/FuzzChecks.h"
#include "records/RouteCfg.h"

#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RouteCfg table;
    table.LoadFromServer(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const std::string written = table.Write();

    RouteCfg again;
    again.LoadFromServer(written.data(), static_cast<int>(written.size()));
    Check(again.Write() == written);
    Check(again.Equity() == table.Equity() && again.Option() == table.Option());

    RouteCfg fromRows;
    fromRows.ReadRows(table.GetRows());
    for (char section : {'E', 'O'}) {
        const RouteCfg::Choices all = table.FillRouteCombos(section);
        Check(all.route < static_cast<int>(all.routes.size()));
        for (const std::string& route : all.routes)
            table.OnRouteSelected(route, section);
        for (const std::string& key : section == 'E' ? table.EquityKeys() : table.OptionKeys()) {
            table.FillTimeForceAndStrategy(key, section);
            table.OnSubRouteSelected(key, section);
        }
    }
    return 0;
}
