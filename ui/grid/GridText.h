#pragma once

#include <QStringView>

// Numbers read from the front of a cell's text the way the list screens expect: leading
// blanks and a sign, then as many characters as form a number; text that does not begin
// with a number reads as 0. Independent of the user's locale.

// A decimal integer, saturated at the int range.
int LeadingInt(QStringView text);
// A decimal floating-point number with optional fraction and exponent.
double LeadingDouble(QStringView text);
