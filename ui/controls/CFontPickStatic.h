#pragma once

#include "ui/ColorRef.h"

#include <QLabel>

#include <cstddef>
#include <string>

// A label that shows its text in a chosen font and colours. In pick mode 1 a click
// opens the font dialog on its font text and text colour and keeps what is chosen.
// It does not tell its owner; the owner reads GetFontText and GetTextColor.
class CFontPickStatic : public QLabel
{
    Q_OBJECT

public:
    // The longest font text kept.
    static constexpr std::size_t kFontTextLimit = 50;

    explicit CFontPickStatic(QWidget* parent = nullptr);

    // 1: a click opens the font dialog; any other value: clicks do nothing.
    void SetPickMode(int mode) { m_nPickMode = mode; }
    int GetPickMode() const { return m_nPickMode; }

    // Keeps at most 50 characters of the font text (empty: the default font) and
    // shows the label in that font.
    void SetFontText(const std::string& text);
    // A font taller than `pixels` is shown that tall (its face, weight and style as
    // chosen): the sample of a large font stays readable in its box. 0: no limit.
    void SetShownSizeLimit(int pixels);
    // At most `length` characters of the font text.
    std::string GetFontText(std::size_t length = kFontTextLimit) const;

    void SetTextColor(COLORREF colour);
    COLORREF GetTextColor() const { return m_crText; }
    void SetBkColor(COLORREF colour);
    COLORREF GetBkColor() const { return m_crBk; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ApplyColours();

    void ApplyFont();

    int m_nPickMode = 0;
    int m_shownSizeLimit = 0;
    std::string m_szFont;
    COLORREF m_crText = RGB(255, 0, 0);
    COLORREF m_crBk;
};
