#pragma once

#include "ui/ColorRef.h"

#include <QDialog>

#include <string>
#include <utility>
#include <vector>

class CColorPickStatic;
class CFontPickStatic;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLayout;
class QPushButton;

// The shared plumbing of the market screens' display-settings dialogs. Each dialog is
// an exchange record: the view fills its fields, runs it and takes the fields back
// after OK. The base binds swatches and font samples to those fields (set up from them,
// read back by TakeBack) and builds the named controls and the OK and Cancel buttons
// with their language texts (the dialogs name their own controls with
// dialogcontrols::Named).
class DisplaySettingsDialog : public QDialog
{
protected:
    // `caption` is shown unless the language has a text for `captionKey`.
    DisplaySettingsDialog(const char* objectName, const char* caption, const char* captionKey, QWidget* parent);

    // A swatch named `id` showing `field`; TakeBack writes its colour to `field`.
    CColorPickStatic* BindSwatch(int id, COLORREF& field);
    // A font sample named `id` in pick mode showing `sample` in the font `field`;
    // TakeBack writes its font text (at most 50 characters) to `field`.
    CFontPickStatic* BindFont(int id, const char* sample, std::string& field);
    // Reads every bound swatch and font sample back into its field.
    void TakeBack();

    // A label or check box named `id` (0: unnamed) with `text`, or the language text
    // of `key` when there is one.
    QLabel* Label(int id, const char* text, const char* key = nullptr);
    QCheckBox* CheckBox(int id, const char* text, const char* key = nullptr);
    QPushButton* Button(int id, const char* text, const char* key = nullptr);
    QGroupBox* Group(int id, const char* title, const char* key = nullptr);
    // The row of the OK (1) and Cancel (2) buttons: OK runs accept(), Cancel reject().
    QLayout* OkCancelRow();

private:
    std::vector<std::pair<CColorPickStatic*, COLORREF*>> m_swatches;
    std::vector<std::pair<CFontPickStatic*, std::string*>> m_fonts;
};
