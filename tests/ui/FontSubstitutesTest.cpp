/*
 * Compares the font substitution table with the fonts installed where the tests run, first by name
 * and then by what Qt resolves.
 */
#include "ui/FontSubstitutes.h"

#include "ui/GdiQt.h"

#include <QFontDatabase>
#include <QFontInfo>

#include <gtest/gtest.h>

namespace {

TEST(FontSubstitutes, EveryLinuxFaceOfTheTableIsInstalled)
{
    const QStringList families = QFontDatabase::families();
    for (const FontSubstitute& s : kFontSubstitutes) {
        for (const char* face : s.linuxFaces)
            EXPECT_TRUE(families.contains(QString::fromLatin1(face))) << face << " for " << s.face;
    }
}

TEST(FontSubstitutes, FacesLinuxLacksAreDrawnWithTheirFirstSubstituteAndKeepTheirName)
{
    for (const FontSubstitute& s : kFontSubstitutes) {
        const QFont font = ToQFont(LogFont{s.face, -12, 0, 400, 0, 0});
        // QFont keeps the name asked for, while QFontInfo tells the face really used, so the two
        // differ here.
        EXPECT_EQ(font.family(), QString::fromLatin1(s.face));
        EXPECT_EQ(QFontInfo(font).family(), QString::fromLatin1(s.linuxFaces[0])) << s.face;
    }
}

} // namespace
