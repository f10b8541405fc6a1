#pragma once

#include "client/market/tickers/L1TickerSettings.h"

#include <QDialog>

class CColorPickStatic;
class CFontPickStatic;
class QCheckBox;
class QLineEdit;
class QRadioButton;
class SymbolGroupEditor;

// The level-1 ticker's settings: the group (with the group editor), font, colours,
// grid lines, mode and share filter. OK writes the changed settings.
class dlgCfgL1TickerNew : public QDialog
{
public:
    dlgCfgL1TickerNew(const QString& group, const L1TickerSettings& settings, QWidget* parent = nullptr);

    SymbolGroupEditor* Groups() const { return m_groups; }
    // After OK: the chosen group (at most 9 characters) and the settings.
    const QString& Group() const { return m_group; }
    const L1TickerSettings& Result() const { return m_result; }

    void accept() override;

private:
    QString m_group;
    L1TickerSettings m_old;
    L1TickerSettings m_result;
    SymbolGroupEditor* m_groups;
    CFontPickStatic* m_font;
    CColorPickStatic* m_background;
    CColorPickStatic* m_up;
    CColorPickStatic* m_down;
    CColorPickStatic* m_atAsk;
    CColorPickStatic* m_inside;
    CColorPickStatic* m_atBid;
    QRadioButton* m_bestPrice;
    QRadioButton* m_timeSales;
    QCheckBox* m_minOn;
    QCheckBox* m_maxOn;
    QLineEdit* m_min;
    QLineEdit* m_max;
    QCheckBox* m_horz;
    QCheckBox* m_vert;
};
