#pragma once

// Registers the level-1 ticker and the high/low screens with the shell.
void RegisterTickerScreens();
