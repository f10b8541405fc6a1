#pragma once

#include "client/market/tickers/frmHiLowTicker.h"

#include <QDialog>

class CColorPickStatic;
class CFontPickStatic;
class QCheckBox;
class QComboBox;
class MultiLineEdit;

// "Hi/Low Ticker Configure": the symbol lists (stored and deleted at once by Save and
// Delete), the list the ticker shows, its colours, font and grid lines. OK writes the
// changed settings; the caller takes the list name and the settings back.
class dlgCfgHiLowTicker : public QDialog
{
public:
    dlgCfgHiLowTicker(const QString& list, const HiLowTickerSettings& settings, QWidget* parent = nullptr);

    // After OK: the chosen list name and the settings.
    const QString& ListName() const { return m_list; }
    const HiLowTickerSettings& Result() const { return m_result; }

    // Fills the combo with every list name and the edit with the symbols of `current`.
    void LoadLists(const QString& current);
    // The Save and Delete buttons.
    void OnSave();
    void OnDelete();

    void accept() override;

private:
    // The combo's name, trimmed; empty (after the message) when it cannot name a list.
    QString CheckedName(const char* emptyText);

    QString m_list;
    HiLowTickerSettings m_old;
    HiLowTickerSettings m_result;
    QComboBox* m_lists;
    MultiLineEdit* m_symbols;
    CFontPickStatic* m_font;
    CColorPickStatic* m_hi;
    CColorPickStatic* m_low;
    CColorPickStatic* m_hi52;
    CColorPickStatic* m_low52;
    CColorPickStatic* m_background;
    QCheckBox* m_horz;
    QCheckBox* m_vert;
};
