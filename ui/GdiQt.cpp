/*
 * Converts colours and font records in both directions. ToQFont measures the half-built font to
 * correct its height and width, so the pixel size is set before either measurement and the weight
 * and slant before the width. Without an application object the measurements and the substitutes
 * are skipped.
 */
#include "ui/GdiQt.h"

#include "ui/FontSubstitutes.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

QColor ToQColor(COLORREF colour)
{
    // The high byte is ignored, so CLR_DEFAULT would come out black; resolve it before converting.
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

COLORREF ToColorRef(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return RGB(uint8_t(rgb.red()), uint8_t(rgb.green()), uint8_t(rgb.blue()));
}

namespace {

// A Windows LOGFONT face name has 32 characters including the terminator.
constexpr int kMaxFaceName = 31;

double LogicalDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

} // namespace

QFont ToQFont(const LogFont& font)
{
    if (QGuiApplication::instance())
        InstallFontSubstitutes();
    QFont result;
    if (!font.faceName.empty())
        result.setFamily(QString::fromStdString(font.faceName));
    if (font.height != 0)
        result.setPixelSize(std::abs(font.height));
    if (font.height > 0 && QGuiApplication::instance()) {
        // A positive height is the whole cell, internal leading included: scale the
        // character height down until the face's line height fits it.
        const int line = QFontMetrics(result).height();
        // Height 16 with a measured line of 19 gives 16 * 16 / 19, rounded to 13 pixels.
        if (line > font.height)
            result.setPixelSize(std::max(1, int(std::lround(double(font.height) * font.height / line))));
    }
    result.setWeight(QFont::Weight(std::clamp(font.weight == 0 ? 400 : int(font.weight), 1, 1000)));
    result.setItalic(font.italic != 0);
    result.setUnderline(font.underline != 0);
    if (font.width > 0 && QGuiApplication::instance()) {
        // A record's width is the average character width; stretch the face to it.
        const int natural = QFontMetrics(result).averageCharWidth();
        // Stretch is a percentage: width 8 over a natural 6 gives 133.
        if (natural > 0)
            result.setStretch(std::clamp(font.width * 100 / natural, 1, 4000));
    }
    return result;
}

LogFont ToLogFont(const QFont& font)
{
    LogFont result;
    result.faceName = font.family().toStdString().substr(0, kMaxFaceName);
    int pixels = font.pixelSize();
    // A font sized in points reports no pixel size; 12 points at 96 dpi become 16 pixels.
    if (pixels <= 0)
        pixels = int(std::lround(font.pointSizeF() * LogicalDpi() / 72.0));
    result.height = -pixels;
    result.weight = font.weight();
    result.italic = font.italic() ? 1 : 0;
    result.underline = font.underline() ? 1 : 0;
    return result;
}
