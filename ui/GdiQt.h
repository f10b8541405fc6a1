#pragma once

#include "ui/ColorRef.h"
#include "core/text/LogFont.h"

#include <QColor>
#include <QFont>

// The one place where the settings' colour and font records meet Qt's: screens keep
// COLORREF and LogFont values and convert only when they paint.

QColor ToQColor(COLORREF colour);
COLORREF ToColorRef(const QColor& colour);

// Face, pixel height (negative height) or cell height (positive), weight, italic and
// underline. A width of 0 keeps the face's own proportions; other widths stretch it.
// Faces Linux lacks are drawn with their substitutes (FontSubstitutes.h); the QFont
// keeps the record's face name.
QFont ToQFont(const LogFont& font);
// The font's record with a negative (character) pixel height.
LogFont ToLogFont(const QFont& font);
