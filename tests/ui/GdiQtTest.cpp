/*
 * Checks the conversions of colours and font records to and from Qt.
 */
#include "ui/GdiQt.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

namespace {

TEST(GdiQt, ColoursKeepTheirBytesInBlueGreenRedOrder)
{
    // Red is the lowest byte: 0x11 red, 0x22 green, 0x33 blue.
    const COLORREF colour = 0x00332211u;
    EXPECT_EQ(ToQColor(colour), QColor(0x11, 0x22, 0x33));
    EXPECT_EQ(ToColorRef(QColor(0x11, 0x22, 0x33)), colour);
    EXPECT_EQ(RGB(0x11, 0x22, 0x33), colour);
}

TEST(GdiQt, ANegativeHeightIsTheCharacterHeightAPositiveOneTheWholeLine)
{
    const struct
    {
        int height;
    } cases[] = {{12}, {20}, {40}};
    for (const auto& c : cases) {
        const QFont characters = ToQFont(LogFont{"DejaVu Sans", -c.height, 0, 400, 0, 0});
        EXPECT_EQ(characters.pixelSize(), c.height);

        const QFont line = ToQFont(LogFont{"DejaVu Sans", c.height, 0, 400, 0, 0});
        // A line's height includes ascent and descent, so its pixel size must be smaller;
        // whole-pixel sizes leave a pixel of tolerance.
        EXPECT_LT(line.pixelSize(), c.height) << c.height;
        EXPECT_NEAR(QFontMetrics(line).height(), c.height, 1) << c.height;
    }
}

TEST(GdiQt, AFontRecordSurvivesTheRoundTrip)
{
    const LogFont record{"DejaVu Sans", -15, 0, 700, 1, 1};
    EXPECT_EQ(ToLogFont(ToQFont(record)), record);
}

} // namespace
