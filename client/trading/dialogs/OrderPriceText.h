#pragma once

#include "core/text/TypedNumber.h"

#include <QString>

// A price of the order dialogs as the price boxes show it: whole, with the decimals it
// carries, no trailing zeros.
inline QString OrderPriceText(double value)
{
    return QString::fromStdString(DecimalText(value, kBoxDigits));
}
