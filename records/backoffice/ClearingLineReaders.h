#pragma once

#include "records/backoffice/ClearingPosition.h"

#include <string_view>

// Readers of one position-file line each (the caller has trimmed the line and never
// passes an empty one). Fields of separated layouts count from 0 and a field past the
// last separator is empty; a fixed-width range past the line's end gives what exists.
// Every number a line gives is read from its field's whole text, without groups: a
// field that is empty or holds anything else ("6OO", "1e3", "nan", a no-break space),
// or a whole number past 32 bits, gives kLineRefused, so does an account over 19 or a
// symbol over 25 characters, and a North line of more than six fields.
int ReadCommaLine(std::string_view line, const ClearingReadContext& context, ClearingPosition& out);
int ReadCommaWideLine(std::string_view line, const ClearingReadContext& context, ClearingPosition& out);
int ReadCommaNarrowLine(std::string_view line, const ClearingReadContext& context, ClearingPosition& out);
int ReadBarLine(std::string_view line, const ClearingReadContext& context, ClearingPosition& out);
int ReadFixedWidthLine(std::string_view line, const ClearingReadContext& context, ClearingPosition& out);
int ReadSemicolonOsiLine(std::string_view line, const ClearingReadContext& context, ClearingPosition& out);
int ReadSemicolonLine(std::string_view line, const ClearingReadContext& context, ClearingPosition& out);
int ReadSavedLine(std::string_view line, const ClearingReadContext& context, ClearingPosition& out);

// The reader of a layout.
int ReadClearingLine(ClearingLayout layout, std::string_view line, const ClearingReadContext& context,
                     ClearingPosition& out);
// The message a layout shows when a line says the file is of another kind.
const char* WrongFileText(ClearingLayout layout);
// The layout of a source letter: G bar, J fixed width, M and I the comma layouts with
// the field-5 test, N comma, P semicolon with options; any other letter the plain
// semicolon layout.
ClearingLayout LayoutOfSource(char letter);
