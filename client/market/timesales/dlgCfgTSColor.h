#pragma once

#include "client/market/DisplaySettingsDialog.h"
#include "client/market/timesales/TimeSellSettings.h"

class QCheckBox;
class QLineEdit;

// The time-and-sales view's settings: six colours, the font, grid lines, "Share / 100"
// and the share filter. It writes no settings; the view takes Result() after OK.
class dlgCfgTSColor : public DisplaySettingsDialog
{
public:
    explicit dlgCfgTSColor(const TimeSellSettings& fields, QWidget* parent = nullptr);

    const TimeSellSettings& Result() const { return m_fields; }

    void accept() override;

private:
    TimeSellSettings m_fields;
    QCheckBox* m_horz;
    QCheckBox* m_vert;
    QCheckBox* m_hundreds;
    QCheckBox* m_minOn;
    QCheckBox* m_maxOn;
    QLineEdit* m_min;
    QLineEdit* m_max;
};
