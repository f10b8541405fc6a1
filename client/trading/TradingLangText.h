#pragma once

#include "core/Globalization.h"

#include <QString>

// The texts of the trading screens in the user's language: the key's language text,
// or the English one.
inline QString LangText(const char* key, const char* english)
{
    return QString::fromStdString(GetLangTextDef(key, english));
}
