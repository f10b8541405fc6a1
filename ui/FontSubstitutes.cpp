/*
 * Registers the substitute table inside a static's initialiser, which C++ runs once even when
 * several threads make the first call at the same time.
 */
#include "ui/FontSubstitutes.h"

#include <QFont>
#include <QStringList>

void InstallFontSubstitutes()
{
    static const bool installed = [] {
        for (const FontSubstitute& substitute : kFontSubstitutes)
            QFont::insertSubstitutions(QString::fromLatin1(substitute.face),
                                       {QString::fromLatin1(substitute.linuxFaces[0]),
                                        QString::fromLatin1(substitute.linuxFaces[1])});
        return true;
    }();
    (void)installed;
}
