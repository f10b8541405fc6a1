#pragma once

// Faces the screens and settings name that Linux does not have, each with the
// installed faces that take its place (closest first). The font records keep the
// names as written; only the face drawn changes.
struct FontSubstitute
{
    const char* face;
    const char* linuxFaces[2];
};

inline constexpr FontSubstitute kFontSubstitutes[] = {
    {"Arial", {"Liberation Sans", "DejaVu Sans"}},
    // "Aria" is the face name of the shared caption and panel fonts; Windows maps the
    // unknown name to its Arial.
    {"Aria", {"Liberation Sans", "DejaVu Sans"}},
    {"MS Shell Dlg", {"Liberation Sans", "DejaVu Sans"}},
    {"MS Sans Serif", {"Liberation Sans", "DejaVu Sans"}},
    {"MS Reference Sans Serif", {"DejaVu Sans", "Liberation Sans"}},
    {"Tahoma", {"DejaVu Sans", "Liberation Sans"}},
};

// Hands the table to Qt's font matching; the first call does it, later ones nothing.
// Needs the application object.
void InstallFontSubstitutes();
