#pragma once

#include "core/Globalization.h"
#include "ui/ColorRef.h"
#include "ui/controls/CColorPickStatic.h"

#include <QString>

// What the market screens' settings dialogs build their controls with.
namespace dialogcontrols {

// The key's language text, or the English one.
inline QString Lang(const char* key, const char* english)
{
    return QString::fromStdString(GetLangTextDef(key, english));
}

// Gives a control its id as object name.
template <class Control>
Control* Named(Control* control, int id)
{
    control->setObjectName(QString::number(id));
    return control;
}

// A colour swatch with its id and colour.
inline CColorPickStatic* Swatch(int id, COLORREF colour)
{
    auto* swatch = Named(new CColorPickStatic, id);
    swatch->SetColor(colour);
    swatch->setMinimumSize(40, 18);
    return swatch;
}

} // namespace dialogcontrols
