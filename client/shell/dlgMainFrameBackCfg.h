#pragma once

#include "ui/ColorRef.h"

#include <QDialog>

#include <string>

class CColorPickStatic;
class CFontPickStatic;
class QLineEdit;

// "Config": the background colour, text colour and font of the MDI area.
class dlgMainFrameBackCfg : public QDialog
{
public:
    explicit dlgMainFrameBackCfg(QWidget* parent);
    ~dlgMainFrameBackCfg() override;

    // Shows the members, runs modally and takes the choice back on OK.
    int Run();
    // "Reset To Default": the default colours and font, saved only on OK.
    void OnResetDefault();

    COLORREF backColour = 0;
    COLORREF textColour = 0;
    std::string displayText;
    std::string fontText;

    CFontPickStatic* fontSample;
    CColorPickStatic* backSwatch;
    CColorPickStatic* textSwatch;
    QLineEdit* textEdit;

private:
    void OnOK();
};
