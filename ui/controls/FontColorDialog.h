#pragma once

#include "ui/ColorRef.h"
#include "core/text/LogFont.h"

#include <QDialog>

class CColorPickStatic;
class QFontDialog;

// The font dialog of the font picker: Qt's font chooser (face, style, size, underline)
// with a text colour swatch below it that opens the colour dialog.
class FontColorDialog : public QDialog
{
    Q_OBJECT

public:
    FontColorDialog(const LogFont& font, COLORREF textColour, QWidget* parent = nullptr);

    // The chosen font. A face that Linux draws with a substitute keeps its own name
    // when the substitute is what was chosen.
    LogFont GetLogFont() const;
    COLORREF GetTextColor() const;

    QFontDialog& FontChooser() const { return *m_fontChooser; }
    CColorPickStatic& ColourSwatch() const { return *m_colour; }

private:
    LogFont m_initial;
    QFontDialog* m_fontChooser;
    CColorPickStatic* m_colour;
};
