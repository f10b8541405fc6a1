#pragma once

// Registers the frames of the market-data screens.
void RegisterMarketScreens();
