#pragma once

#include <QString>

class OptInfo;
class viewOptInfo;

// The option the trading panel shows, as the option window's top pane names it:
// "+symbol " and "underlying expiry strike Call/Puts".
QString OptionSymbolText(const OptInfo& option);
QString OptionDescriptionText(const OptInfo& option);
// A price or strike as the option windows write it (printf's %g).
QString OptionNumberText(double value);
// Writes both into the top pane; null empties them.
void ShowOptionDescription(viewOptInfo& pane, const OptInfo* option);
