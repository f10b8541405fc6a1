#pragma once

// Registers the frames of the market screens (top list, option strategy).
void RegisterMarketScreens();
