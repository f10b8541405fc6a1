#pragma once

#include <string>

// How every screen writes a price's change from its previous close, one rule per figure.
// A change that rounds to zero reads "0", never "-0".

// The change: three decimals, trailing zeros removed ("-0.125", "1.5").
std::string FormatPriceChange(double change);
// The change in percent, without the sign '%': one decimal beyond +-1, else two,
// trailing zeros removed ("7.5", "-0.25").
std::string FormatPercentChange(double percent);
