#pragma once

#include "ui/ColorRef.h"

#include <QMdiArea>

#include <string>

// The main window's MDI area: behind the screens a solid colour with one line of
// text centred in it, in the font and colours of section Frame of the settings.
class CMDIClient : public QMdiArea
{
public:
    static constexpr COLORREF kDefaultBack = 13816530; // RGB(210, 210, 210)
    static constexpr COLORREF kDefaultText = 12632256; // RGB(192, 192, 192)
    static constexpr const char* kDefaultFont = "Calibri,-120,0,400,0,0,1768710467";
    static constexpr const char* kBuiltInText = "Varenta";

    explicit CMDIClient(QWidget* parent = nullptr);

    // The background dialog, modal; on OK the choice is saved and shown.
    void EditBackground();
    // Window > Arrange Icons (ArrangeIconsInside).
    void ArrangeIcons();

    std::string displayText;
    std::string fontText;
    COLORREF backColour = kDefaultBack;
    COLORREF textColour = kDefaultText;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
};
