/*
 * Shows a label in the font described by m_szFont, which is the one record of the choice.
 * ApplyFont parses it into the font shown, and a click parses it again for the dialog, then stores
 * the answer as text. Colours take a similar path from their two fields through ApplyColours into
 * the palette.
 */
#include "ui/controls/CFontPickStatic.h"

#include "ui/GdiQt.h"
#include "ui/controls/IPickDialogs.h"
#include "core/text/strfuncs.h"

#include <QFontInfo>
#include <QMouseEvent>

#include <algorithm>

namespace {

// The font text's characters up to the first zero, at most `limit` of them.
std::string Cut(const std::string& text, std::size_t limit)
{
    // With no zero in the text, find gives the largest size_t, so the length or the limit decides:
    // "Arial" with limit 50 keeps 5.
    return text.substr(0, std::min({text.find('\0'), text.size(), limit}));
}

} // namespace

CFontPickStatic::CFontPickStatic(QWidget* parent)
    : QLabel(parent), m_crBk(ToColorRef(palette().color(QPalette::Button)))
{
    // A label does not fill its background by itself; this makes the palette's Window colour
    // visible.
    setAutoFillBackground(true);
    ApplyColours();
}

void CFontPickStatic::SetFontText(const std::string& text)
{
    m_szFont = Cut(text, kFontTextLimit);
    ApplyFont();
}

void CFontPickStatic::SetShownSizeLimit(int pixels)
{
    m_shownSizeLimit = pixels;
    ApplyFont();
}

void CFontPickStatic::ApplyFont()
{
    LogFont font;
    ParseFontText(font, m_szFont);
    QFont shown = ToQFont(font);
    // Only the shown font shrinks: with limit 20, a 32-pixel font is drawn at 20 while m_szFont,
    // and so the dialog, keeps 32.
    if (m_shownSizeLimit > 0 && QFontInfo(shown).pixelSize() > m_shownSizeLimit)
        shown.setPixelSize(m_shownSizeLimit);
    setFont(shown);
}

std::string CFontPickStatic::GetFontText(std::size_t length) const
{
    return Cut(m_szFont, length);
}

void CFontPickStatic::SetTextColor(COLORREF colour)
{
    m_crText = colour;
    ApplyColours();
}

void CFontPickStatic::SetBkColor(COLORREF colour)
{
    m_crBk = colour;
    ApplyColours();
}

void CFontPickStatic::ApplyColours()
{
    QPalette colours = palette();
    colours.setColor(QPalette::Window, ToQColor(m_crBk));
    colours.setColor(QPalette::WindowText, ToQColor(m_crText));
    setPalette(colours);
}

void CFontPickStatic::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_nPickMode != 1 || event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    LogFont font;
    ParseFontText(font, m_szFont);
    COLORREF colour = m_crText;
    if (PickDialogs().PickFont(font, colour, this)) {
        SetFontText(FormatFontText(font, kFontTextLimit));
        SetTextColor(colour);
    }
    update();
}
