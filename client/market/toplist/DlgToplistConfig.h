#pragma once

#include "client/market/toplist/TopListSettings.h"

#include <QDialog>

#include <functional>

class CColorPickStatic;
class CFontPickStatic;
class QCheckBox;
class QComboBox;

// "Top List Config": background and text colours, font, grid lines and price band.
class DlgToplistConfig : public QDialog
{
public:
    explicit DlgToplistConfig(QWidget* parent);

    // Shows `values`, runs modally and, on OK, gives the choice back in `values`.
    // Returns QDialog::Accepted or Rejected.
    int Run(TopListSettings& values);

    // Runs the dialog; by default its modal loop. Tests put their own in its place.
    static std::function<int(DlgToplistConfig&)>& Runner();

    CColorPickStatic* backColour;
    CColorPickStatic* textColour;
    CFontPickStatic* font;
    QCheckBox* horizontalLines;
    QCheckBox* verticalLines;
    QComboBox* level;
};
