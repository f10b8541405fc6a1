#pragma once

// Registers the market clock's frame.
void RegisterMarketClockScreens();
