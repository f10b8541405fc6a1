#pragma once

#include "records/backoffice/ClearingPosition.h"

#include <string_view>

// Readers of one position-file line each (the caller has trimmed the line and never
// passes an empty one). Fields of separated layouts count from 0 and a field past the
// last separator is empty; a fixed-width range past the line's end gives what exists.
// Every number a line gives is read from its field's whole text, without groups. An
// empty number field reads as 0; a line whose number fields hold words without a digit
// ("Quantity") and no number is a title line (kLineTitle). A field that holds digits and
// anything else ("6OO", "1e3", a no-break space before it), a whole number past 32 bits,
// a word beside numbers ("nan"), an account over 19 or a symbol over 25 characters give
// kLineRefused; so does a position line of more fields than its layout's width
// (ClearingLayoutWidth), whichever line of the file it is, when read through
// ReadClearingLine. A line of fewer fields reads the fields it lacks as empty.
int ReadCommaLine(std::string_view line, const ClearingReadContext& context, ClearingPosition& out);
int ReadCommaWideLine(std::string_view line, const ClearingReadContext& context, ClearingPosition& out);
int ReadCommaNarrowLine(std::string_view line, const ClearingReadContext& context, ClearingPosition& out);
int ReadBarLine(std::string_view line, const ClearingReadContext& context, ClearingPosition& out);
int ReadFixedWidthLine(std::string_view line, const ClearingReadContext& context, ClearingPosition& out);
int ReadSemicolonOsiLine(std::string_view line, const ClearingReadContext& context, ClearingPosition& out);
int ReadSemicolonLine(std::string_view line, const ClearingReadContext& context, ClearingPosition& out);
int ReadSavedLine(std::string_view line, const ClearingReadContext& context, ClearingPosition& out);

// The fields of a separated line of a clearing layout, empty ones after the last text not
// counted (a trailing separator adds none); 0 for the fixed-width layout.
size_t ClearingFieldCount(ClearingLayout layout, std::string_view line);
// The fields a separated layout reads, up to its last one: North 6, CCLS-MS 11, CCLS-IQ
// 10, Goldman 91, the Penson layouts 11, the saved file 9; 0 for the fixed-width layout.
size_t ClearingLayoutWidth(ClearingLayout layout);

// The reader of a layout; a position line wider than the layout is refused.
int ReadClearingLine(ClearingLayout layout, std::string_view line, const ClearingReadContext& context,
                     ClearingPosition& out);
// The message a layout shows when a line says the file is of another kind.
const char* WrongFileText(ClearingLayout layout);
// The layout of a source letter: G bar, J fixed width, M and I the comma layouts with
// the field-5 test, N comma, P semicolon with options; any other letter the plain
// semicolon layout.
ClearingLayout LayoutOfSource(char letter);
