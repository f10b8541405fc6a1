#pragma once

#include "client/trading/window/BookSettings.h"

#include <QDialog>
#include <QFrame>

class CColorPickStatic;
class CFontPickStatic;
class QCheckBox;
class QLineEdit;
class MultiLineEdit;

// The eight tier colours painted as bands, band 0 at the top; a click inside a band
// opens the colour dialog on that band's colour.
class Lv2TierBands : public QFrame
{
public:
    explicit Lv2TierBands(std::array<COLORREF, 8>& colours, QWidget* parent = nullptr);

    // The band under a point of the area, -1 outside the bands.
    int BandAt(QPoint point) const;
    QRect BandRect(int band) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::array<COLORREF, 8>& m_colours;
};

// The level-2 display settings of one book pane: tier colours, colour step, grid lines,
// font, the ECN options and two broker monitor sets. The caller fills the fields, runs
// the dialog and, after OK, reads them back; only "Set As Default" (itself or through
// the OK question) writes the defaults.
class dlgCfgLv2Color : public QDialog
{
public:
    dlgCfgLv2Color(const BookSettings& fields, QWidget* parent = nullptr);

    // Asks whether to start from the stored defaults instead of the caller's fields; the
    // caller asks once the dialog is built, before running it.
    void OfferStoredDefaults();

    const BookSettings& Fields() const { return m_fields; }

    void accept() override;

    static constexpr const char* kLoadQuestion =
        "Do you want to load the default for all trading window(yes)?\n or only load current window setup(No)?";
    static constexpr const char* kSaveQuestion =
        "Do you want to save as the default for all trading window, or only for current window";

private:
    void ShowFields();
    // The controls into the fields; false after a number box was refused (nothing changed).
    bool ReadControls();
    void LoadDefault();
    void SetAsDefault();

    BookSettings m_fields;
    Lv2TierBands* m_bands;
    CFontPickStatic* m_font;
    QLineEdit* m_step;
    QCheckBox* m_grid;
    QCheckBox* m_sign;
    QLineEdit* m_isbNum;
    QLineEdit* m_acaNum;
    QCheckBox* m_ignoreOn;
    MultiLineEdit* m_ignoreList;
    QLineEdit* m_monitor1;
    CColorPickStatic* m_monitor1Text;
    CColorPickStatic* m_monitor1Back;
    QLineEdit* m_monitor2;
    CColorPickStatic* m_monitor2Text;
    CColorPickStatic* m_monitor2Back;
};
