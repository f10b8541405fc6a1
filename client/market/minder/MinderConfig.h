#pragma once

#include <functional>

class dlgMKTMinderCfg;
struct MinderConfigRequest;

// Runs the configuration dialog of a market-watch list over the request: the dialog
// edits the column layout in place and stores the look; on OK the request takes back
// the look and the name. `run` runs the dialog (by default its modal loop) and returns
// its result. True on OK.
bool RunMinderConfig(MinderConfigRequest& request, const std::function<int(dlgMKTMinderCfg&)>& run = {});
