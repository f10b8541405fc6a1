#pragma once

#include <QString>

// The name and number rules the updater applies to what the manifest and the journal say.
namespace update_names {

// Leading blanks, then decimal digits; anything else (no digits, too large) reads as 0.
qint64 ParseSize(const char* text);
// A relative name of plain components: no "..", ".", empty part, backslash or control character.
bool IsPlainRelativeName(const QString& name);
// A bare file name: one plain component.
bool IsBareFileName(const QString& name);

} // namespace update_names
