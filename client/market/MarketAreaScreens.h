#pragma once

// Registers the frames of the market screens (top list, option strategy, news, time
// and sales, market watch).
void RegisterMarketScreens();
