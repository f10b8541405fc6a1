#pragma once

struct MinderConfigRequest;

// Runs the configuration dialog of a market-watch list modally over the request;
// true on OK.
bool RunMinderConfig(MinderConfigRequest& request);
