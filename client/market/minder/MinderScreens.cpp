/*
 * Registers a factory that builds a market-watch view for a given parent and hands it
 * RunMinderConfig for running its configuration dialog.
 */
#include "client/market/minder/MinderScreens.h"

#include "client/market/minder/MinderConfig.h"
#include "client/market/minder/viewMKTMinder.h"

void RegisterMinderScreens()
{
    MarketMinderPanes::Register([](QWidget* parent) -> IMarketMinderPane* {
        auto* view = new viewMKTMinder(parent);
        view->runConfig = [](MinderConfigRequest& request) { return RunMinderConfig(request); };
        return view;
    });
}
