#pragma once

#include <QString>

// A price of the order dialogs as "%g" writes it: six significant digits, no trailing
// zeros.
inline QString OrderPriceText(double value)
{
    return QString::asprintf("%g", value);
}
