#pragma once

#include "client/market/options/ChainSettings.h"
#include "client/market/options/OptionLook.h"

#include <QDialog>

class CColorPickStatic;
class CFontPickStatic;
class QCheckBox;
class QComboBox;
class QLineEdit;

// "Option Configure": the chain's and the level-2 grid's fonts, colours and grid
// lines, the grouping mode and the three filters. OK takes each filter value from its
// box's whole text, or refuses it naming the box and stays open.
class dlgCfgOptions : public QDialog
{
public:
    dlgCfgOptions(const OptionLook& look, const ChainSettings& settings, QWidget* parent = nullptr);

    // The values shown, as OK takes them (the filter values as OK read them).
    OptionLook Look() const;
    ChainSettings Settings() const;

    void accept() override;

private:
    OptionLook m_look;
    ChainSettings m_settings;
    CFontPickStatic* m_level1Font;
    CFontPickStatic* m_level2Font;
    CColorPickStatic* m_background;
    CColorPickStatic* m_shade;
    CColorPickStatic* m_strike;
    CColorPickStatic* m_brands[4];
    QCheckBox* m_lines[4];
    QComboBox* m_grouping;
    QCheckBox* m_volumeOn;
    QLineEdit* m_volume;
    QCheckBox* m_priceOn;
    QLineEdit* m_price;
    QCheckBox* m_expiryOn;
    QLineEdit* m_expiry;
    QCheckBox* m_translate;
};
