#pragma once

#include "client/market/quoteinfo/QuoteInfoSettings.h"

#include <QDialog>

class CColorPickStatic;
class CFontPickStatic;
class QCheckBox;
class QComboBox;
class QListWidget;

// "Quote Info Config": the fields shown (Remain and Using lists with their move
// buttons), one or two column pairs, the colours, the font and the grid lines. OK
// writes the field positions itself; the caller takes the look back.
class dlgcfgQuoteInfo : public QDialog
{
public:
    explicit dlgcfgQuoteInfo(const QuoteInfoLook& look, QWidget* parent = nullptr);

    const QuoteInfoLook& Result() const { return m_result; }

    // The move buttons: ">>", "<<", "Up" and "Down".
    void OnAdd();
    void OnRemove();
    void OnUp();
    void OnDown();

    void accept() override;

private:
    // Moves the current line of `from` to the end of `to`; false without a selection.
    bool MoveAcross(QListWidget* from, QListWidget* to);
    void MoveUsed(int step);

    QuoteInfoLook m_result;
    CColorPickStatic* m_background;
    CColorPickStatic* m_up;
    CColorPickStatic* m_down;
    CColorPickStatic* m_item;
    CColorPickStatic* m_value;
    CFontPickStatic* m_font;
    QCheckBox* m_horz;
    QCheckBox* m_vert;
    QComboBox* m_layout;
    QListWidget* m_remain;
    QListWidget* m_using;
};

// Runs the dialog over `look`; on OK the look takes the chosen values and writes
// them to section QInfo. True on OK.
bool RunQuoteInfoConfig(QWidget* parent, QuoteInfoLook& look);
