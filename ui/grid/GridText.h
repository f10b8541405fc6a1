#pragma once

#include <QStringView>

// Numbers read from the front of a cell's text the program wrote, for sort keys and column
// sums: leading blanks and a sign, then as many characters as form a number; text that does
// not begin with a number reads as 0. Independent of the user's locale. A cell a user edits
// is read whole by core/text/TypedNumber.h when the edit ends, never by these.

// A decimal integer, saturated at the int range.
int CellTextInt(QStringView text);
// A decimal floating-point number with optional fraction and exponent.
double CellTextDouble(QStringView text);
