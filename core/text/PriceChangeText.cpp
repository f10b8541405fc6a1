/*
 * Chooses the decimals given to FormatFixed; a change of exactly 1 percent still gets two.
 */
#include "core/text/PriceChangeText.h"

#include "core/text/strfuncs.h"

std::string FormatPriceChange(double change)
{
    return FormatFixed(change, 3);
}

std::string FormatPercentChange(double percent)
{
    return FormatFixed(percent, percent > 1 || percent < -1 ? 1 : 2);
}
