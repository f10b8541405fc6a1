#pragma once

// Puts the market-watch list view into the market-watch frames and their twins.
void RegisterMinderScreens();
